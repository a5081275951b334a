#pragma once

class frmMain;

// What "Execute Database Query" does: both engine files written into the
// window's working directory, then the engine started there. On failure
// the "Default Values" dialog is shown; closing it tries the failed step
// once more.
void RunQueryHandOff(frmMain& window);
