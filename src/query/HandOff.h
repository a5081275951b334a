#pragma once

// What one press of "Execute Database Query" does to the file system and
// the process table: both engine files opened (created or emptied) before
// anything is written, the request read, variable.txt written and closed,
// getstate.txt written and closed, then the engine started in the working
// directory without waiting for it. Paths are plain byte strings (UTF-8 on
// Windows); nothing here interprets any character of them.

#include "query/QueryRequest.h"

#include <functional>
#include <optional>
#include <string>
#include <system_error>

enum class HandOffStep {
    OpenParameterFile,
    OpenStateListFile,
    WriteParameterFile,
    CloseParameterFile,
    WriteStateListFile,
    CloseStateListFile,
    StartEngine,
};

// The step that failed, the full path it worked on and the system's reason.
struct HandOffFailure {
    HandOffStep step = HandOffStep::OpenParameterFile;
    std::string path;
    std::error_code error;

    bool operator==(const HandOffFailure&) const = default;
};

// After a failed file step the files are incomplete: a further attempt has
// to start again from opening both.
bool IsFileStep(HandOffStep step);

// Called once per attempt, after both files are open.
using QueryRequestSource = std::function<QueryRequest()>;

struct HandOffPaths {
    std::string parameterFile;
    std::string stateListFile;
    std::string engine;
};
HandOffPaths PathsIn(const std::string& workingDirectory);

// The seven file steps. On failure every file the attempt opened has been
// closed; files already closed stay as they are.
std::optional<HandOffFailure> WriteEngineFiles(const std::string& workingDirectory,
                                               const QueryRequestSource& readRequest);

struct EngineStart {
    std::optional<HandOffFailure> failure; // empty: the engine is running
    long long processId = 0;               // for whoever reaps it; 0 on failure
};

// <workingDirectory>/vistas_query.exe with no arguments and no shell, the
// current directory inherited, not waited for. A missing engine, one that
// cannot be executed, or a folder in its place is a failure of the start.
EngineStart StartEngine(const std::string& workingDirectory);

// All eight steps: the files, then the engine when they are complete.
EngineStart RunHandOffSteps(const std::string& workingDirectory, const QueryRequestSource& readRequest);

// One sentence in plain words: what could not be done, to which full path,
// and the system's reason, e.g. The file "/x/variable.txt" could not be
// created: No such file or directory.
std::string DescribeHandOffFailure(const HandOffFailure& failure);
