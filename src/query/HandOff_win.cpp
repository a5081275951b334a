#include "query/HandOffPlatform.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

} // namespace

namespace handoff_platform {

const char kPathSeparator = '\\';

std::uint64_t ProcessId()
{
    return static_cast<std::uint64_t>(GetCurrentProcessId());
}

CreatedFile CreateNewFile(const std::string& path)
{
    CreatedFile file;
    errno = 0;
    const int fd = _wopen(
        Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        file.error = LastError();
        return file;
    }
    file.created = true;
    file.stream = _fdopen(fd, "wb");
    if (!file.stream) {
        file.error = LastError();
        _close(fd);
    }
    return file;
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::error_code RenameOver(const std::string& from, const std::string& to)
{
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING))
        return { static_cast<int>(GetLastError()), std::system_category() };
    return {};
}

void RemoveFile(const std::string& path)
{
    _wunlink(Wide(path).c_str());
}

ProgramStart StartProgram(const std::string& engine, const std::vector<EngineVariable>& variables)
{
    // This program changes no variable of its own environment on Windows.
    (void)variables;
    // The path quoted as the only word of the command line: no arguments,
    // and lpApplicationName keeps the system from searching or splitting.
    const std::wstring application = Wide(engine);
    std::wstring commandLine = application;
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &process)) {
        const auto error = static_cast<int>(GetLastError());
        return { { error, std::system_category() }, 0 };
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return { {}, static_cast<long long>(process.dwProcessId) };
}

} // namespace handoff_platform
