/*
 * Passes the arguments on as they come, without the program's name.
 */
#include "windows/EngineFileChecks.h"

int main(int argc, char** argv)
{
    return test_support::RunChecks(std::vector<std::string>(argv + 1, argv + argc));
}
