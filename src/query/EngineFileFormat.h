#pragma once

// The layout of the two engine files, kept once for their writers
// (EngineFiles.cpp) and their reader (EngineFileReader.cpp).

#include <array>
#include <cstddef>
#include <string_view>

namespace engine_file {

// Both files end every line so.
inline constexpr std::string_view kLineEnd = "\r\n";

// variable.txt: seven lines, each its key, spaces up to the value column,
// the value, the line end. Values start in the second print zone, column
// 15. The four code lines hold a sign position, the digits and one space,
// or nothing after the padding when there is no code; the two list lines
// hold "code.code." in quotation marks, or only the bare key when the
// report kind takes no list of that tier; the last line holds the title.
inline constexpr std::size_t kValueColumn = 14;

struct ParameterLine
{
    std::string_view key;
    bool mayBeEmpty; // a code line: the padding may end the line
    std::size_t codeDigits; // a list line: digits of each code
};

enum ParameterLineIndex : std::size_t { kQuery, kMode, kCalc, kCalcDiff, kMt1select, kMt2select, kText1 };

inline constexpr std::array<ParameterLine, 7> kParameterLines { {
    { "Query", true, 0 },
    { "Mode", true, 0 },
    { "Calc", true, 0 },
    { "CalcDiff", false, 0 },
    { "Mt1select", true, 2 },
    { "Mt2select", true, 4 },
    { "Text1", true, 0 },
} };

} // namespace engine_file
