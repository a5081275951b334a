// A console stand-in for the Windows query engine. It notes how it was
// started (its command line, current directory and requested window state)
// and copies the two engine files it finds beside itself, all into
// engine-run\ beside itself, which it makes last so that a watcher sees
// it complete.

#include <windows.h>

#include <string>

namespace {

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

} // namespace

int wmain()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, length);
    folder.resize(folder.find_last_of(L'\\'));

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
        && WriteFileBytes(staging + L"\\getstate.txt", ReadFileBytes(folder + L"\\getstate.txt"));
    if (!ok || !MoveFileW(staging.c_str(), (folder + L"\\engine-run").c_str()))
        return 1;
    return 0;
}
