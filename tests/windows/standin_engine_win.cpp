// A console stand-in for the Windows query engine, which finds its files
// as the real one does: by the literal paths c:\ventorium\variable.txt and
// c:\ventorium\getstate.txt, wherever it was started from. It notes how it
// was started (its command line, current directory and requested window
// state) and the console window it got, and copies the two engine files,
// all into c:\ventorium\engine-run\, which it makes last so that a watcher
// sees it complete.

#include <windows.h>

#include <string>

namespace {

const wchar_t kFolder[] = L"c:\\ventorium";

std::string Utf8(const std::wstring& wide)
{
    const int n = WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(
        CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
        && written == bytes.size();
    return CloseHandle(file) && ok;
}

std::string ReadFileBytes(const std::wstring& path)
{
    const HANDLE file
        = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// "none", or whether the console window is shown and maximized, waiting
// a few seconds for the window manager to carry both out.
std::string ConsoleWindow()
{
    const HWND window = GetConsoleWindow();
    if (!window)
        return "none";
    bool visible = false;
    bool maximized = false;
    for (int tries = 0; tries < 100 && !(visible && maximized); ++tries) {
        if (tries > 0)
            Sleep(100);
        visible = IsWindowVisible(window);
        maximized = IsZoomed(window);
    }
    return std::string(visible ? "visible" : "hidden") + (maximized ? " maximized" : " not maximized");
}

} // namespace

int wmain()
{
    const std::wstring folder = kFolder;
    wchar_t current[MAX_PATH];
    const DWORD currentLength = GetCurrentDirectoryW(MAX_PATH, current);
    STARTUPINFOW startup {};
    GetStartupInfoW(&startup);
    const std::string show
        = (startup.dwFlags & STARTF_USESHOWWINDOW) ? std::to_string(startup.wShowWindow) : "none";

    const std::wstring staging = folder + L"\\engine-run.partial";
    CreateDirectoryW(staging.c_str(), nullptr);
    const bool ok = WriteFileBytes(staging + L"\\command-line.txt", Utf8(GetCommandLineW()))
        && WriteFileBytes(staging + L"\\current-directory.txt", Utf8(std::wstring(current, currentLength)))
        && WriteFileBytes(staging + L"\\show-window.txt", show)
        && WriteFileBytes(staging + L"\\variable.txt", ReadFileBytes(folder + L"\\variable.txt"))
        && WriteFileBytes(staging + L"\\getstate.txt", ReadFileBytes(folder + L"\\getstate.txt"))
        && WriteFileBytes(staging + L"\\console-window.txt", ConsoleWindow());
    if (!ok || !MoveFileW(staging.c_str(), (folder + L"\\engine-run").c_str()))
        return 1;
    return 0;
}
