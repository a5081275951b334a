#pragma once

// What the hand-off asks of the system, in a file per system
// (HandOff_posix.cpp, HandOff_win.cpp); HandOff.cpp holds the rest.

#include "query/EngineVariable.h"
#include "query/WineStart.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace handoff_platform {

// Between the working directory and a file name.
extern const char kPathSeparator;

inline std::error_code LastError()
{
    // Some C libraries leave errno alone on a failing close; a reason is
    // still owed to the user.
    return { errno != 0 ? errno : EIO, std::generic_category() };
}

// This process's id, so that names made here differ from another
// process's.
std::uint64_t ProcessId();

struct CreatedFile
{
    std::FILE* stream = nullptr; // open for writing bytes as they are
    bool created = false; // the file is there now, to be removed on failure
    std::error_code error; // std::errc::file_exists: the name is taken
};
// path made new, exclusively (never through a link someone planted), with
// the permissions fopen would give it, not inherited by other programs.
CreatedFile CreateNewFile(const std::string& path);

// Why a file at path must not be replaced, looked at without opening
// it: a folder stands there (on POSIX systems, not a link to one), or a
// file this user may not write (a link counts as writable: it is replaced,
// never followed). None where nothing stands there.
std::error_code FixedNameFault(const std::string& path);
// from renamed over to; whatever stood at to, a link included, is replaced.
std::error_code RenameOver(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

// The lock file, open (handle >= 0), or why it could not be opened; what
// stands there is looked at before it is opened, never waited on.
struct LockFile
{
    long long handle = -1;
    std::error_code error;
};
LockFile OpenLockFile(const std::string& path);

enum class LockTry {
    Held, // now ours
    HeldElsewhere, // another process has it; try again later
    NoLocks, // the file system offers none
    Failed, // error says why
};
// Without waiting.
LockTry TryLock(long long handle, std::error_code& error);
// Releases the lock, if held, and closes the file.
void CloseLockFile(long long handle);

struct ProgramStart
{
    std::error_code error; // none: the program is running
    long long processId = 0;
    // Where it was Wine's c:\ventorium that failed, not the engine: its
    // path, and the working directory it was to lead to.
    std::string wineFolder;
    std::string wineFolderTarget;
    std::optional<WineStart> wine = {}; // started through Wine
};
// The engine started, as StartEngine (HandOff.h) describes.
ProgramStart StartProgram(const std::string& workingDirectory, const std::string& engine,
    const std::vector<EngineVariable>& variables);

} // namespace handoff_platform
