// The program's own start-up; the process ends as soon as the event loop
// is idle after the main window is shown, without tearing anything down
// (what is measured ends there), like the bare window it is set against.
#include "app/Module1.h"

#include <QCoreApplication>
#include <QTimer>

#include <unistd.h>

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv, [] { QTimer::singleShot(0, qApp, [] { _exit(0); }); });
}
