/*
 * Hands the arguments, without the program's name, straight to RunChecks.
 */
#include "EngineFileChecks.h"

int main(int argc, char** argv)
{
    return RunChecks(std::vector<std::string>(argv + 1, argv + argc));
}
