// The program's own start-up, measured like the bare window it is set
// against: up to the main window's first paint and the event loop idle.
#include "app/Module1.h"
#include "bench/EndWhenPainted.h"

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv, [] { new EndWhenPainted(); });
}
