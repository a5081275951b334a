#pragma once

#include "query/QueryRequest.h"

class QWidget;

namespace wizard {

struct MainWindowControls;

// Sets every control of the wizard as the request has it, through the
// events a user's clicks make: each option and box that differs is
// clicked, each panel is reached as a user reaches it and left by its own
// button, so the state table shows and hides what it would for those
// clicks; it ends on the steps panel. A choice no click can take back (an
// inventory the request leaves empty) is let go of as "Clear Selections"
// lets go of a preset; a disabled option is never chosen.
// controls are the window's own, made as the panels are shown.
void LoadIntoWizard(QWidget& window, const MainWindowControls& controls, const QueryRequest& request);

} // namespace wizard
