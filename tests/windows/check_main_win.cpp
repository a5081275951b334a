/*
 * Converts the wide arguments to UTF-8 for RunChecks.
 */
#include "windows/EngineFileChecks.h"

#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // The length -1 makes n count the closing NUL, which the resize drops: "ab" gives 3, then
        // 2.
        const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8.data(), n, nullptr, nullptr);
        utf8.resize(utf8.size() - 1);
        arguments.push_back(utf8);
    }
    return test_support::RunChecks(arguments);
}
