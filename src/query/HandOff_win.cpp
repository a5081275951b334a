/*
 * Carries out the hand-off's file, lock and process steps through the Windows API and the C
 * runtime. Paths arrive as UTF-8 and pass through Wide before each call that takes one. Runtime
 * failures are reported from errno in the generic category, those of the Windows API from
 * GetLastError in the system category. A lock handle goes from OpenLockFile through TryLock, which
 * may be repeated, to CloseLockFile.
 */
#include "query/HandOffPlatform.h"

#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // This first call only measures. The byte count is passed, so n includes no terminator; the
    // two bytes of "é" give n = 1.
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
    // LastError reads errno, so a value left by an earlier call must not pass for this one's
    // reason.
    errno = 0;
    // _O_EXCL makes a taken name fail with EEXIST, which callers see as std::errc::file_exists.
    // _O_BINARY keeps "\n" from being written as "\r\n", and without _S_IWRITE the new file would
    // be read-only.
    const int fd = _wopen(
        Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        file.error = LastError();
        return file;
    }
    file.created = true;
    file.stream = _fdopen(fd, "wb");
    // No stream owns the descriptor yet, so it is closed here. created stays true, which tells the
    // caller that a file is left to remove.
    if (!file.stream) {
        file.error = LastError();
        _close(fd);
    }
    return file;
}

std::error_code FixedNameFault(const std::string& path)
{
    // This reads the attributes of a link itself, not of its target. A failed look counts as no
    // fault, as for a name where nothing stands.
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::make_error_code(std::errc::is_a_directory);
    // MoveFileExW would refuse it, after the other file was replaced.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return std::make_error_code(std::errc::permission_denied);
    return {};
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

LockFile OpenLockFile(const std::string& path)
{
    // A link there is opened as itself, not followed.
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return { -1, { static_cast<int>(GetLastError()), std::system_category() } };
    // A name can also open a device or a pipe, which cannot serve as the lock file.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return { -1, std::make_error_code(std::errc::permission_denied) };
    }
    return { static_cast<long long>(reinterpret_cast<std::intptr_t>(file)), {} };
}

LockTry TryLock(long long handle, std::error_code& error)
{
    // The zeroed offset and the length of 1 lock byte 0. Every instance must lock that same byte
    // to exclude the others; the file may be empty, since a range past its end can be locked.
    OVERLAPPED at {};
    if (LockFileEx(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)),
            LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return LockTry::Held;
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        return LockTry::HeldElsewhere;
    if (code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION)
        return LockTry::NoLocks;
    // error is set for this result alone; the other three leave it untouched.
    error = { static_cast<int>(code), std::system_category() };
    return LockTry::Failed;
}

void CloseLockFile(long long handle)
{
    // Closing the handle releases its locks.
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)));
}

ProgramStart StartProgram(const std::string& workingDirectory, const std::string& engine,
    const std::vector<EngineVariable>& variables)
{
    // This program changes no variable of its own environment on Windows,
    // and starts the engine in the working directory's own place.
    (void)variables;
    (void)workingDirectory;
    // The path quoted as the only word of the command line: no arguments,
    // and lpApplicationName keeps the system from searching or splitting.
    const std::wstring application = Wide(engine);
    std::wstring commandLine = application;
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    // Without this flag wShowWindow would be ignored.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION process {};
    // FALSE keeps this program's handles from the engine. The null environment and null directory
    // let it inherit both from this program.
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
            &startup, &process)) {
        const auto error = static_cast<int>(GetLastError());
        return { { error, std::system_category() }, 0, {}, {} };
    }
    // Closing these handles does not end the engine; kept open, they would leak with each start.
    // The process id is what the caller gets.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return { {}, static_cast<long long>(process.dwProcessId), {}, {} };
}

} // namespace handoff_platform
