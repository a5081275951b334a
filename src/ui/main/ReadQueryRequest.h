#pragma once

#include "query/QueryRequest.h"

class frmMain;
struct MainWindowControls;

// Reads every selection of the wizard from the main window's controls.
// Changes nothing in the window.
QueryRequest ReadQueryRequest(const MainWindowControls& controls);
// The same for the window's own controls (defined with frmMain).
QueryRequest ReadQueryRequest(const frmMain& window);
