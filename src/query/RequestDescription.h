#pragma once

// The request held by the two engine files, told back in the wizard's own
// captions. Used by the stand-in engine, which shows these lines.

#include "query/EngineFileReader.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One line of UTF-8 text per part of the request: report kind (group,
// column heading, caption), inventory or the two inventories of a
// difference, geographic area, categories, states, title (from the engine's
// code page).
std::vector<std::string> DescribeRequest(const ParameterFile& parameters, const std::vector<int>& stateCodes);

struct EngineFolderDescription
{
    bool ok = false; // both files were read and are well formed
    // The request's lines, or one line per file that is missing or
    // malformed, naming the file (and the line) and what is wrong.
    std::vector<std::string> lines;
};

// Both files of a folder as read, or a line for each one that is missing
// or malformed, naming the file (and the line) and what is wrong.
struct EngineFolder
{
    std::optional<ParameterFile> parameters;
    std::optional<std::vector<int>> stateCodes;
    std::vector<std::string> problems;

    bool ok() const { return parameters && stateCodes; }
};
EngineFolder ReadEngineFolder(const std::filesystem::path& folder);

// Reads variable.txt and getstate.txt from folder and describes them.
EngineFolderDescription DescribeEngineFolder(const std::filesystem::path& folder);
