#pragma once

// What one press of "Execute Database Query" does to the file system and
// the process table: both engine files made new under names of their own
// in the working directory before anything is written, the request read,
// variable.txt written and closed, getstate.txt written and closed, each
// renamed over its fixed name (variable.txt first), then the engine
// started in the working directory without waiting for it. A reader of
// either fixed name finds the earlier complete file or the new complete
// one, never an empty or half-written one. The two renames of one press
// are ordered against every other instance's by a lock on a file of the
// working directory, so no mixed pair is left there. No step waits on a
// file that another process controls, but for that lock, and for half a
// second at most. Paths are plain byte strings
// (UTF-8 on Windows); nothing here interprets any character of them.

#include "query/EngineVariable.h"
#include "query/QueryRequest.h"
#include "query/WineStart.h"

#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

enum class HandOffStep {
    OpenParameterFile,
    OpenStateListFile,
    WriteParameterFile,
    CloseParameterFile,
    WriteStateListFile,
    CloseStateListFile,
    ReplaceParameterFile,
    ReplaceStateListFile,
    StartEngine,
    // Added later, so that the numbers above stay as they were.
    LockEngineFiles, // the lock around the two renames
    ShowWorkingDirectoryToWine, // c:\ventorium inside Wine's prefix, before a start through Wine
};

// The step that failed, the full path it worked on (a file's fixed name,
// also while it is being made under another) and the system's reason.
struct HandOffFailure
{
    HandOffFailure() = default;
    HandOffFailure(
        HandOffStep step, std::string path, std::error_code error, std::string workingDirectory = {})
        : step(step)
        , path(std::move(path))
        , error(error)
        , workingDirectory(std::move(workingDirectory))
    { }

    HandOffStep step = HandOffStep::OpenParameterFile;
    std::string path;
    std::error_code error;
    // Where the reason concerns it (Wine's c:\ventorium): the working
    // directory; otherwise empty.
    std::string workingDirectory;

    bool operator==(const HandOffFailure&) const = default;
};

// After a failed file step the files are incomplete: a further attempt has
// to start again from opening both.
bool IsFileStep(HandOffStep step);

// The file of the working directory whose lock orders the renames of one
// press against another instance's. It stays there, empty.
inline constexpr char kEngineFilesLockName[] = ".engine-files.lock";
// How long a press waits for a lock that another process holds before it
// fails at LockEngineFiles.
inline constexpr int kEngineFilesLockWaitMs = 500;

// Called once per attempt, after both new files are open.
using QueryRequestSource = std::function<QueryRequest()>;

// The bytes of both engine files, as a press wrote them.
struct EngineFileBytes
{
    std::string parameterFile;
    std::string stateListFile;

    bool operator==(const EngineFileBytes&) const = default;
};

struct HandOffPaths
{
    std::string parameterFile;
    std::string stateListFile;
    std::string engine;
};
HandOffPaths PathsIn(const std::string& workingDirectory);

// The file steps. A failure before the renames leaves both fixed names as
// they were; whatever the attempt made under other names is removed on
// every failure. A link at a fixed name is replaced, never followed; a
// folder there, or a file this user may not write (as on Windows, where
// a read-only file cannot be replaced), fails the press before either is
// renamed.
std::optional<HandOffFailure> WriteEngineFiles(
    const std::string& workingDirectory, const QueryRequestSource& readRequest);
// The same steps, with the same lock, checks and failures, for files whose
// bytes are known beforehand (a press made again): written byte for byte.
std::optional<HandOffFailure> WriteEngineFiles(
    const std::string& workingDirectory, const EngineFileBytes& files);

struct EngineStart
{
    std::optional<HandOffFailure> failure; // empty: the engine is running
    long long processId = 0; // for whoever reaps it; 0 on failure
    // Through Wine: processId is Wine's start of the engine, which ends
    // once it has handed over to the engine.
    std::optional<WineStart> wine = {};
};

// <workingDirectory>/vistas_query.exe with no arguments and no shell, in a
// session of its own, the current directory and environment inherited
// (but for the variables given), not waited for. A missing engine, one
// that cannot be executed, or anything but a file in its place (a folder,
// a named pipe, a device) is a failure of the start, found without
// opening it. Off Windows, a Windows engine the system cannot run itself
// is started through Wine as Windows starts it (WineLoader.h), after
// c:\ventorium in Wine's prefix has been made the working directory;
// without Wine that is a failure with
// HandOffError::WindowsProgramWithoutWine.
EngineStart StartEngine(
    const std::string& workingDirectory, const std::vector<EngineVariable>& variables = {});

// All the steps, as a press and the command line run them: the files,
// then the engine when they are in place.
EngineStart RunHandOffSteps(const std::string& workingDirectory, const QueryRequestSource& readRequest,
    const std::vector<EngineVariable>& variables = {});
EngineStart RunHandOffSteps(const std::string& workingDirectory, const EngineFileBytes& files,
    const std::vector<EngineVariable>& variables = {});

// One sentence in plain words: what could not be done, to which full path,
// and the system's reason, e.g. The file "/x/variable.txt" could not be
// created: No such file or directory.
std::string DescribeHandOffFailure(const HandOffFailure& failure);
