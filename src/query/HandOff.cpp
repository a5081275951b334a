#include "query/HandOff.h"

#include "query/EngineFiles.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/types.h>
extern char** environ;
#endif

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}
#else
constexpr char kSeparator = '/';
#endif

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::error_code LastError()
{
    // Some C libraries leave errno alone on a failing close; a reason is
    // still owed to the user.
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

File OpenForWriting(const std::string& path)
{
    errno = 0;
#ifdef _WIN32
    return File(_wfopen(Wide(path).c_str(), L"wb"));
#else
    return File(std::fopen(path.c_str(), "wb"));
#endif
}

// A full disk may show only here, when stdio hands over its buffer.
std::error_code Close(File& file)
{
    errno = 0;
    if (std::fclose(file.release()) != 0)
        return LastError();
    return {};
}

} // namespace

bool IsFileStep(HandOffStep step)
{
    return step != HandOffStep::StartEngine;
}

HandOffPaths PathsIn(const std::string& workingDirectory)
{
    const std::string prefix = workingDirectory + kSeparator;
    return {prefix + kParameterFileName, prefix + kStateListFileName, prefix + kEngineFileName};
}

std::optional<HandOffFailure> WriteEngineFiles(const std::string& workingDirectory,
                                               const QueryRequestSource& readRequest)
{
    const HandOffPaths paths = PathsIn(workingDirectory);

    File parameterFile = OpenForWriting(paths.parameterFile);
    if (!parameterFile)
        return HandOffFailure {HandOffStep::OpenParameterFile, paths.parameterFile, LastError()};
    File stateListFile = OpenForWriting(paths.stateListFile);
    if (!stateListFile)
        return HandOffFailure {HandOffStep::OpenStateListFile, paths.stateListFile, LastError()};

    const QueryRequest request = readRequest();

    if (const std::error_code error = WriteParameterFile(parameterFile.get(), request))
        return HandOffFailure {HandOffStep::WriteParameterFile, paths.parameterFile, error};
    if (const std::error_code error = Close(parameterFile))
        return HandOffFailure {HandOffStep::CloseParameterFile, paths.parameterFile, error};

    if (const std::error_code error = WriteStateListFile(stateListFile.get(), request))
        return HandOffFailure {HandOffStep::WriteStateListFile, paths.stateListFile, error};
    if (const std::error_code error = Close(stateListFile))
        return HandOffFailure {HandOffStep::CloseStateListFile, paths.stateListFile, error};
    return std::nullopt;
}

EngineStart StartEngine(const std::string& workingDirectory)
{
    const std::string engine = PathsIn(workingDirectory).engine;
#ifdef _WIN32
    // The path quoted as the only word of the command line: no arguments,
    // and lpApplicationName keeps the system from searching or splitting.
    const std::wstring application = Wide(engine);
    std::wstring commandLine = L"\"" + application + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        const auto error = static_cast<int>(GetLastError());
        return {HandOffFailure {HandOffStep::StartEngine, engine, {error, std::system_category()}}, 0};
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {std::nullopt, static_cast<long long>(process.dwProcessId)};
#else
    // glibc's posix_spawn waits for the exec, so a missing or unexecutable
    // engine comes back here as the result instead of as a child exiting 127.
    char* argv[] = {const_cast<char*>(engine.c_str()), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, engine.c_str(), nullptr, nullptr, argv, environ))
        return {HandOffFailure {HandOffStep::StartEngine, engine, {error, std::generic_category()}}, 0};
    return {std::nullopt, static_cast<long long>(pid)};
#endif
}

EngineStart RunHandOffSteps(const std::string& workingDirectory, const QueryRequestSource& readRequest)
{
    if (std::optional<HandOffFailure> failure = WriteEngineFiles(workingDirectory, readRequest))
        return {std::move(failure), 0};
    return StartEngine(workingDirectory);
}

std::string DescribeHandOffFailure(const HandOffFailure& failure)
{
    std::string what;
    switch (failure.step) {
    case HandOffStep::OpenParameterFile:
    case HandOffStep::OpenStateListFile:
        what = "The file \"" + failure.path + "\" could not be created";
        break;
    case HandOffStep::WriteParameterFile:
    case HandOffStep::CloseParameterFile:
    case HandOffStep::WriteStateListFile:
    case HandOffStep::CloseStateListFile:
        what = "The file \"" + failure.path + "\" could not be written";
        break;
    case HandOffStep::StartEngine:
        what = "The program \"" + failure.path + "\" could not be started";
        break;
    }
    return what + ": " + failure.error.message() + ".";
}
