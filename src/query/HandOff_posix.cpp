#include "query/HandOffPlatform.h"

#include "query/HandOffError.h"
#include "query/WineLoader.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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

bool IsFolder(const std::string& path)
{
    struct stat status = {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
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

ProgramStart StartProgram(const std::string& engine, const std::vector<EngineVariable>& variables)
{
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
        return { { error, std::generic_category() }, 0 };
    // glibc's posix_spawn waits for the exec, so a missing or unexecutable
    // engine comes back here as the result instead of as a child exiting 127.
    char* argv[] = { const_cast<char*>(engine.c_str()), nullptr };
    pid_t pid = 0;
    int error = posix_spawn(&pid, engine.c_str(), nullptr, &attributes, argv, environment);
    // A Windows engine that the system cannot run itself goes to Wine, even
    // without its execute bit (as it comes from a Windows share): Wine
    // does not need one. It starts as the engine would have.
    if ((error == ENOEXEC || error == EACCES) && IsWindowsProgram(engine)) {
        const std::string loader = FindWineLoader();
        if (loader.empty()) {
            posix_spawnattr_destroy(&attributes);
            return { HandOffError::WindowsProgramWithoutWine, 0 };
        }
        char* wineArgv[] = { const_cast<char*>(loader.c_str()), const_cast<char*>(engine.c_str()), nullptr };
        error = posix_spawn(&pid, loader.c_str(), nullptr, &attributes, wineArgv, environment);
    }
    posix_spawnattr_destroy(&attributes);
    if (error)
        return { { error, std::generic_category() }, 0 };
    return { {}, static_cast<long long>(pid) };
}

} // namespace handoff_platform
