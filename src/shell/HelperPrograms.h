#pragma once

#include <QString>

// Where this program's own installation keeps the programs it starts:
// beside the program when it runs from the build tree, else where the
// install put them, found from the program's folder (so an install to any
// prefix names its own copies).

// The stand-in engine.
QString StandInEnginePath();
// The browser program, in which the browser windows live
// (shell/BrowserProcess.h).
QString BrowserProgramPath();
