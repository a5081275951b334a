#pragma once

// Routines shared by the windows: the start-up routine and LoadWindowTexts.
// LoadWindowTexts is defined with the window texts it applies, below every
// window, so that a window's load step needs nothing from this module.

#include "shell/WindowTexts.h"

class frmMain;

// The program's window: creates the application object, runs StartUp and
// the event loop. Takes no arguments of its own; main() gives those to the
// command line (CommandLine.h) first.
int RunProgram(int argc, char* argv[]);
// The same, with whenStarted called once StartUp has shown the main window
// (the start-up benchmark quits from there).
int RunProgram(int argc, char* argv[], void (*whenStarted)());

// Creates the main window, holds it in the global reference and shows it,
// not modal. Returns the window.
frmMain* StartUp();

// The main window held by StartUp, or nullptr.
frmMain* MainWindow();
