#pragma once

// The program's command line. With no argument of its own the window
// starts as it always has, and Qt's own options (-platform, -style, ...)
// are left to the application object. Anything else is read here, before
// any QGuiApplication exists, so it works without a display: --help,
// --version, and the history of presses (--history, --run, --export) and
// the engine files of a folder (--describe).

// True when the arguments are not Qt's alone (nor none at all).
bool AsksForCommandLine(int argc, char* argv[]);

// Runs what the arguments ask. Returns the exit code: 0 on success, 1 on
// a failure (its reason on standard error), 2 on a wrong option (with
// the usage, on standard error).
int RunCommandLine(int argc, char* argv[]);
