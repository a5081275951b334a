#pragma once

#include "query/QueryRequest.h"

namespace wizard {

struct MainWindowControls;

// Reads every selection of the wizard from the main window's controls.
// Changes nothing in the window.
QueryRequest ReadQueryRequest(const MainWindowControls& controls);

} // namespace wizard
