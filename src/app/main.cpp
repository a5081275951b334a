/*
 * Hands the command line to RunProgram and returns its exit code.
 */
#include "app/Module1.h"

int main(int argc, char* argv[])
{
    return ventorium::RunProgram(argc, argv);
}
