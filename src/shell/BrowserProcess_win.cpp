#include "shell/BrowserProcessPlatform.h"

// Windows has no parent-death signal; the browser process ends at the end
// of its standard input, which comes when this process ends.
void TieToThisProcess(QProcess&) { }
