#pragma once

// Reads the two engine files back into their codes: the inverse of the
// writers in EngineFiles.h. A file that the writers could not have produced
// is rejected with the (1-based) line and what is wrong there.

#include "query/QueryRequest.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The seven lines of variable.txt as codes.
struct ParameterFile
{
    std::optional<int> queryCode;
    std::optional<int> modeCode;
    std::optional<int> calcCode;
    int calcDiffCode = 0;
    // nullopt: the bare key line; otherwise the codes of the list line,
    // which may be empty.
    std::optional<std::vector<std::string>> tier1Codes;
    std::optional<std::vector<std::string>> tier2Codes;
    std::string title; // the 8-bit bytes as written, not decoded

    bool operator==(const ParameterFile&) const = default;
};

struct EngineFileError
{
    int line = 0; // 1-based
    std::string message;

    // "variable.txt, line 3: ..." for a message naming the file.
    std::string describe(std::string_view fileName) const;
};

template<class T> struct EngineFileResult
{
    std::optional<T> value; // set when the file is well formed
    EngineFileError error; // otherwise what is wrong, and where

    explicit operator bool() const { return value.has_value(); }
};

EngineFileResult<ParameterFile> ReadParameterFile(std::string_view bytes);

// The state codes of getstate.txt in file order; an empty file is an empty list.
EngineFileResult<std::vector<int>> ReadStateListFile(std::string_view bytes);
