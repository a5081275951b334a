#include "app/CommandLine.h"
#include "app/Module1.h"

int main(int argc, char* argv[])
{
    // An option of the program's own runs without a window, and so
    // without a display: read before any application object exists.
    if (AsksForCommandLine(argc, argv))
        return RunCommandLine(argc, argv);
    return RunProgram(argc, argv);
}
