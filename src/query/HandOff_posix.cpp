#include "query/HandOffPlatform.h"

#include "query/EngineFiles.h"
#include "query/HandOffError.h"
#include "query/WineLoader.h"

#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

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

std::optional<std::string> Lookup(const std::vector<std::string>& environment, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (const std::string& entry : environment) {
        if (entry.size() > length && entry[length] == '=' && entry.compare(0, length, name) == 0)
            return entry.substr(length + 1);
    }
    return std::nullopt;
}

// What stands there, in words, where it is no file (or a link, which is
// looked at only where it is not followed).
std::error_code KindFault(mode_t mode)
{
    if (S_ISDIR(mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (S_ISFIFO(mode))
        return HandOffError::NamedPipe;
    if (S_ISSOCK(mode))
        return HandOffError::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return HandOffError::Device;
    if (S_ISLNK(mode))
        return HandOffError::Link;
    return {};
}

// What the engine file that the system would not run is, read without
// waiting: opened without blocking, and only once it is known to be a file.
WindowsMark EngineWindowsMark(const std::string& engine, std::error_code& fault)
{
    const int fd = ::open(engine.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return WindowsMark::None;
    struct stat status = {};
    WindowsMark mark = WindowsMark::None;
    if (::fstat(fd, &status) != 0)
        fault = handoff_platform::LastError();
    else if (!S_ISREG(status.st_mode))
        fault = KindFault(status.st_mode); // it changed since the engine was looked at
    else
        mark = ReadWindowsMark(fd);
    ::close(fd);
    return mark;
}

handoff_platform::ProgramStart Failed(std::error_code error)
{
    return { error, 0, {}, {} };
}

// As Windows starts it: `start /max` opens a console engine's console
// window maximized and hands every engine STARTF_USESHOWWINDOW with the
// show state 3; `start` returns at once. The engine is named by its path
// inside Wine, c:\ventorium\vistas_query.exe, since `start /unix <path>`
// would make the engine's folder its current directory, where Windows
// lets it inherit this program's. Wine's own diagnostics are silenced
// unless the user asked for them with WINEDEBUG (then they go to this
// program's standard error); nothing else reaches its terminal.
handoff_platform::ProgramStart StartThroughWine(const std::string& workingDirectory,
    const std::vector<EngineVariable>& variables, posix_spawnattr_t& attributes)
{
    const std::string loader = FindWineLoader();
    if (loader.empty())
        return Failed(HandOffError::WindowsProgramWithoutWine);
    std::vector<std::string> environment = EnvironmentWith(variables);
    const bool diagnosticsAsked = Lookup(environment, "WINEDEBUG").has_value();
    if (!diagnosticsAsked)
        environment.emplace_back("WINEDEBUG=-all");
    // Unset, as WinePrefixFor counts it, so that Wine takes the same prefix.
    std::erase(environment, std::string("WINEPREFIX="));
    const WinePrefix prefix = WinePrefixFor([&](const char* name) { return Lookup(environment, name); });
    const bool preparing = WineHasYetToPrepare(prefix);
    if (const std::optional<HandOffFailure> failure = ShowWorkingDirectoryToWine(prefix, workingDirectory))
        return { failure->error, 0, failure->path, failure->workingDirectory };

    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    posix_spawn_file_actions_t files;
    if (const int error = posix_spawn_file_actions_init(&files))
        return Failed({ error, std::generic_category() });
    int error = posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (!error)
        error = posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    if (!error && !diagnosticsAsked)
        error = posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::string start = "start", maximized = "/max";
    std::string inWine = std::string(kWineWorkingDirectory) + "\\" + kEngineFileName;
    char* argv[]
        = { const_cast<char*>(loader.c_str()), start.data(), maximized.data(), inWine.data(), nullptr };
    pid_t pid = 0;
    if (!error)
        error = posix_spawn(&pid, loader.c_str(), &files, &attributes, argv, environmentPointers.data());
    posix_spawn_file_actions_destroy(&files);
    if (error)
        return Failed({ error, std::generic_category() });
    return { {}, static_cast<long long>(pid), {}, {}, WineStart { prefix.path, preparing } };
}

} // namespace

namespace handoff_platform {

const char kPathSeparator = '/';

std::uint64_t ProcessId()
{
    return static_cast<std::uint64_t>(getpid());
}

CreatedFile CreateNewFile(const std::string& path)
{
    CreatedFile file;
    errno = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        file.error = LastError();
        return file;
    }
    file.created = true;
    file.stream = ::fdopen(fd, "wb");
    if (!file.stream) {
        file.error = LastError();
        ::close(fd);
    }
    return file;
}

std::error_code FixedNameFault(const std::string& path)
{
    struct stat status = {};
    if (::lstat(path.c_str(), &status) != 0)
        return {};
    if (S_ISDIR(status.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    // The rename would replace it; Windows refuses to replace a read-only
    // file, and so does this. Root may write anything.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT)
        return LastError();
    return {};
}

std::error_code RenameOver(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return LastError();
    return {};
}

void RemoveFile(const std::string& path)
{
    ::unlink(path.c_str());
}

LockFile OpenLockFile(const std::string& path)
{
    struct stat status = {};
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return { -1, KindFault(status.st_mode) };
    // Not blocking: something put there since the look must not hold us.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    // Another user's lock file in a shared folder: reading is enough.
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0)
        return { -1, errno == ELOOP ? std::error_code(HandOffError::Link) : LastError() };
    std::error_code error;
    if (::fstat(fd, &status) != 0)
        error = LastError();
    else if (!S_ISREG(status.st_mode))
        error = KindFault(status.st_mode);
    if (error) {
        ::close(fd);
        return { -1, error };
    }
    return { fd, {} };
}

LockTry TryLock(long long handle, std::error_code& error)
{
    if (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0)
        return LockTry::Held;
    switch (errno) {
    case EWOULDBLOCK:
    case EINTR:
        return LockTry::HeldElsewhere;
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL:
    case EBADF: // NFS wants a file open for writing; a shared folder's lock file may not be
        return LockTry::NoLocks;
    default:
        error = LastError();
        return LockTry::Failed;
    }
}

void CloseLockFile(long long handle)
{
    // Closing the only descriptor of it releases the lock.
    ::close(static_cast<int>(handle));
}

ProgramStart StartProgram(const std::string& workingDirectory, const std::string& engine,
    const std::vector<EngineVariable>& variables)
{
    // Looked at first, without opening it: a named pipe or a device must
    // fail the start, not hold it.
    struct stat status = {};
    if (::stat(engine.c_str(), &status) != 0)
        return Failed(LastError());
    if (const std::error_code fault = KindFault(status.st_mode))
        return Failed(fault);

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
        return Failed({ error, std::generic_category() });
    // glibc's posix_spawn waits for the exec, so a missing or unexecutable
    // engine comes back here as the result instead of as a child exiting 127.
    char* argv[] = { const_cast<char*>(engine.c_str()), nullptr };
    pid_t pid = 0;
    const int error = posix_spawn(&pid, engine.c_str(), nullptr, &attributes, argv, environment);
    ProgramStart start = { {}, static_cast<long long>(pid), {}, {} };
    if (error)
        start = Failed({ error, std::generic_category() });
    // A Windows engine that the system cannot run itself goes to Wine, even
    // without its execute bit (as it comes from a Windows share): Wine
    // does not need one. It starts as the engine would have.
    if (error == ENOEXEC || error == EACCES) {
        std::error_code fault;
        switch (EngineWindowsMark(engine, fault)) {
        case WindowsMark::Program:
            start = StartThroughWine(workingDirectory, variables, attributes);
            break;
        case WindowsMark::NotAProgram:
            start = Failed(HandOffError::NotAWindowsProgram);
            break;
        case WindowsMark::None:
            if (fault)
                start = Failed(fault);
            break;
        }
    }
    posix_spawnattr_destroy(&attributes);
    return start;
}

} // namespace handoff_platform
