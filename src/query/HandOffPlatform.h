#pragma once

// What the hand-off asks of the system, in a file per system
// (HandOff_posix.cpp, HandOff_win.cpp); HandOff.cpp holds the rest.

#include "query/EngineVariable.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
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

// A folder stands at path (on POSIX systems, not a link to one).
bool IsFolder(const std::string& path);
// from renamed over to; whatever stood at to, a link included, is replaced.
std::error_code RenameOver(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

struct ProgramStart
{
    std::error_code error; // none: the program is running
    long long processId = 0;
};
// program started with no arguments, as StartEngine (HandOff.h) describes.
ProgramStart StartProgram(const std::string& program, const std::vector<EngineVariable>& variables);

} // namespace handoff_platform
