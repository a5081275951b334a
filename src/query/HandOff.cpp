#include "query/HandOff.h"

#include "query/EngineFiles.h"
#include "query/HandOffError.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include "query/WineLoader.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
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

std::error_code LastError()
{
    // Some C libraries leave errno alone on a failing close; a reason is
    // still owed to the user.
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Six letters or digits, different at every call and in every process.
std::string UniqueSuffix()
{
    static std::atomic<std::uint64_t> counter { 0 };
    std::uint64_t x = counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL
        ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
#ifdef _WIN32
        ^ (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40);
#else
        ^ (static_cast<std::uint64_t>(getpid()) << 40);
#endif
    // splitmix64's finaliser spreads every input bit over the result.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, '0');
    for (char& c : suffix) {
        c = kLetters[x % (sizeof kLetters - 1)];
        x /= sizeof kLetters - 1;
    }
    return suffix;
}

// A file made new beside its fixed name, under a name no one else uses:
// created exclusively (so never through a link someone planted), written,
// closed, and only then renamed over the fixed name. Until it has been
// renamed it is removed when this goes, whatever failed.
class NewFile
{
public:
    NewFile(const std::string& workingDirectory, const char* fixedName)
        : m_prefix(workingDirectory + kSeparator + '.' + fixedName + '.')
        , m_fixedPath(workingDirectory + kSeparator + fixedName)
    { }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    ~NewFile()
    {
        if (m_stream)
            std::fclose(m_stream);
        if (!m_path.empty())
            Remove(m_path);
    }

    std::error_code create()
    {
        for (int tries = 0; tries < 100; ++tries) {
            const std::string path = m_prefix + UniqueSuffix();
            errno = 0;
#ifdef _WIN32
            const int fd = _wopen(Wide(path).c_str(),
                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
            // The same permissions fopen would have given the file.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return LastError();
            }
            m_path = path;
#ifdef _WIN32
            m_stream = _fdopen(fd, "wb");
#else
            m_stream = ::fdopen(fd, "wb");
#endif
            if (!m_stream) {
                const std::error_code error = LastError();
#ifdef _WIN32
                _close(fd);
#else
                ::close(fd);
#endif
                return error;
            }
            return {};
        }
        return std::make_error_code(std::errc::file_exists);
    }

    std::FILE* stream() const
    {
        return m_stream;
    }

    // A full disk may show only here, when stdio hands over its buffer.
    std::error_code close()
    {
        errno = 0;
        std::FILE* stream = m_stream;
        m_stream = nullptr;
        if (std::fclose(stream) != 0)
            return LastError();
        return {};
    }

    // Refused before anything is renamed: a rename over a folder fails,
    // and it must not fail after the other file has been replaced.
    std::error_code checkFixedName() const
    {
#ifdef _WIN32
        const DWORD attributes = GetFileAttributesW(Wide(m_fixedPath).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return std::make_error_code(std::errc::is_a_directory);
#else
        struct stat status = {};
        if (::lstat(m_fixedPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            return std::make_error_code(std::errc::is_a_directory);
#endif
        return {};
    }

    // A link at the fixed name is replaced like any file.
    std::error_code replaceFixedName()
    {
#ifdef _WIN32
        if (!MoveFileExW(Wide(m_path).c_str(), Wide(m_fixedPath).c_str(), MOVEFILE_REPLACE_EXISTING))
            return { static_cast<int>(GetLastError()), std::system_category() };
#else
        if (std::rename(m_path.c_str(), m_fixedPath.c_str()) != 0)
            return LastError();
#endif
        m_path.clear();
        return {};
    }

private:
    static void Remove(const std::string& path)
    {
#ifdef _WIN32
        _wunlink(Wide(path).c_str());
#else
        ::unlink(path.c_str());
#endif
    }

    std::string m_prefix;
    std::string m_fixedPath;
    std::string m_path; // while it is ours to remove
    std::FILE* m_stream = nullptr;
};

#ifndef _WIN32
// The engine gets a session of its own: a Ctrl+C or hang-up meant for
// this program (its terminal's foreground group) does not end a query.
int PrepareEngineAttributes(posix_spawnattr_t& attributes)
{
    if (const int error = posix_spawnattr_init(&attributes))
        return error;
    if (const int error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID)) {
        posix_spawnattr_destroy(&attributes);
        return error;
    }
    return 0;
}

// environ with the given variables set or left out.
std::vector<std::string> EnvironmentWith(const std::vector<EngineVariable>& variables)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const size_t nameLength = equals ? static_cast<size_t>(equals - *entry) : std::strlen(*entry);
        bool changed = false;
        for (const EngineVariable& variable : variables)
            changed = changed
                || (variable.name.size() == nameLength
                    && variable.name.compare(0, nameLength, *entry, nameLength) == 0);
        if (!changed)
            result.emplace_back(*entry);
    }
    for (const EngineVariable& variable : variables) {
        if (variable.value)
            result.push_back(variable.name + '=' + *variable.value);
    }
    return result;
}
#endif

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

    NewFile parameterFile(workingDirectory, kParameterFileName);
    if (const std::error_code error = parameterFile.create())
        return HandOffFailure { HandOffStep::OpenParameterFile, paths.parameterFile, error };
    NewFile stateListFile(workingDirectory, kStateListFileName);
    if (const std::error_code error = stateListFile.create())
        return HandOffFailure { HandOffStep::OpenStateListFile, paths.stateListFile, error };

    const QueryRequest request = readRequest();

    if (const std::error_code error = WriteParameterFile(parameterFile.stream(), request))
        return HandOffFailure { HandOffStep::WriteParameterFile, paths.parameterFile, error };
    if (const std::error_code error = parameterFile.close())
        return HandOffFailure { HandOffStep::CloseParameterFile, paths.parameterFile, error };

    if (const std::error_code error = WriteStateListFile(stateListFile.stream(), request))
        return HandOffFailure { HandOffStep::WriteStateListFile, paths.stateListFile, error };
    if (const std::error_code error = stateListFile.close())
        return HandOffFailure { HandOffStep::CloseStateListFile, paths.stateListFile, error };

    if (const std::error_code error = parameterFile.checkFixedName())
        return HandOffFailure { HandOffStep::ReplaceParameterFile, paths.parameterFile, error };
    if (const std::error_code error = stateListFile.checkFixedName())
        return HandOffFailure { HandOffStep::ReplaceStateListFile, paths.stateListFile, error };
    // Between these two renames a reader may find the new variable.txt
    // beside the earlier getstate.txt; the engine starts only after both.
    if (const std::error_code error = parameterFile.replaceFixedName())
        return HandOffFailure { HandOffStep::ReplaceParameterFile, paths.parameterFile, error };
    if (const std::error_code error = stateListFile.replaceFixedName())
        return HandOffFailure { HandOffStep::ReplaceStateListFile, paths.stateListFile, error };
    return std::nullopt;
}

EngineStart StartEngine(const std::string& workingDirectory, const std::vector<EngineVariable>& variables)
{
    const std::string engine = PathsIn(workingDirectory).engine;
#ifdef _WIN32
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
        return {HandOffFailure {HandOffStep::StartEngine, engine, {error, std::system_category()}}, 0};
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {std::nullopt, static_cast<long long>(process.dwProcessId)};
#else
    char** environment = environ;
    std::vector<std::string> changed;
    std::vector<char*> changedPointers;
    if (!variables.empty()) {
        changed = EnvironmentWith(variables);
        for (std::string& entry : changed)
            changedPointers.push_back(entry.data());
        changedPointers.push_back(nullptr);
        environment = changedPointers.data();
    }
    posix_spawnattr_t attributes;
    if (const int error = PrepareEngineAttributes(attributes))
        return { HandOffFailure { HandOffStep::StartEngine, engine, { error, std::generic_category() } }, 0 };
    // glibc's posix_spawn waits for the exec, so a missing or unexecutable
    // engine comes back here as the result instead of as a child exiting 127.
    char* argv[] = {const_cast<char*>(engine.c_str()), nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, engine.c_str(), nullptr, &attributes, argv, environment);
    // A Windows engine that the system cannot run itself goes to Wine, even
    // without its execute bit (as it comes from a Windows share): Wine
    // does not need one. It starts as the engine would have.
    if ((error == ENOEXEC || error == EACCES) && IsWindowsProgram(engine)) {
        const std::string loader = FindWineLoader();
        if (loader.empty()) {
            posix_spawnattr_destroy(&attributes);
            return { HandOffFailure { HandOffStep::StartEngine, engine, HandOffError::WindowsProgramWithoutWine }, 0 };
        }
        char* wineArgv[] = { const_cast<char*>(loader.c_str()), const_cast<char*>(engine.c_str()), nullptr };
        error = posix_spawn(&pid, loader.c_str(), nullptr, &attributes, wineArgv, environment);
    }
    posix_spawnattr_destroy(&attributes);
    if (error)
        return { HandOffFailure { HandOffStep::StartEngine, engine, { error, std::generic_category() } }, 0 };
    return { std::nullopt, static_cast<long long>(pid) };
#endif
}

EngineStart RunHandOffSteps(const std::string& workingDirectory, const QueryRequestSource& readRequest,
    const std::vector<EngineVariable>& variables)
{
    if (std::optional<HandOffFailure> failure = WriteEngineFiles(workingDirectory, readRequest))
        return { std::move(failure), 0 };
    return StartEngine(workingDirectory, variables);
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
    case HandOffStep::ReplaceParameterFile:
    case HandOffStep::ReplaceStateListFile:
        what = "The file \"" + failure.path + "\" could not be written";
        break;
    case HandOffStep::StartEngine:
        what = "The program \"" + failure.path + "\" could not be started";
        break;
    }
    return what + ": " + failure.error.message() + ".";
}
