/*
 * Parses the bytes of the two engine files back into codes and a title, or stops at the first
 * problem and gives its line number. The bytes are split into lines first; for variable.txt a
 * table of readers then takes the lines in order, each filling its part of a ParameterFile, while
 * the state list goes line by line through the same integer parser. A LineParser lives for one
 * line and holds its first error, which is checked before the next line is read. The Query line
 * must come before the two tier lines, because its code decides which of them carries a list.
 */
#include "query/EngineFileReader.h"

#include "query/EngineFileFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>

namespace {

using engine_file::kValueColumn;
using engine_file::ParameterLine;

// Text from a file, quoted and cut short, safe to show in a message.
std::string Shown(std::string_view text)
{
    // Counts input bytes, before escaping: forty control bytes grow to 160 characters, so a
    // message stays bounded whatever the file holds.
    constexpr std::size_t kLimit = 40;
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size() && i < kLimit; ++i) {
        // Unsigned, so that a byte such as 0xE9 is 233 here. As a negative signed char it would
        // reach %02X as an int and print eight digits instead of two.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    shown += text.size() > kLimit ? "\"..." : "\"";
    return shown;
}

// The views point into the bytes given to SplitLines, so those bytes must outlive them.
struct Lines
{
    std::vector<std::string_view> lines;
    std::optional<EngineFileError> framingError; // about the line after the last good one
};

Lines SplitLines(std::string_view bytes)
{
    Lines result;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const int lineNumber = static_cast<int>(result.lines.size()) + 1;
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            result.framingError = EngineFileError { lineNumber, "the line has no line end (CR LF)" };
            break;
        }
        if (bytes[end] == '\n') {
            result.framingError
                = EngineFileError { lineNumber, "the line ends in a bare line feed, not CR LF" };
            break;
        }
        // The length test comes first, so a carriage return as the very last byte is reported
        // without reading past the end.
        if (end + 1 >= bytes.size() || bytes[end + 1] != '\n') {
            result.framingError
                = EngineFileError { lineNumber, "a carriage return is not followed by a line feed" };
            break;
        }
        result.lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return result;
}

// Parses a line of a fixed format; the first problem is kept in error.
class LineParser
{
public:
    LineParser(int lineNumber, std::string_view line)
        : m_lineNumber(lineNumber)
        , m_line(line)
    { }

    // Once set, the line is rejected. The read functions below return an empty optional both for
    // an absent code and for a bad line, so only this member tells the two apart.
    std::optional<EngineFileError> error;

    // Returns false so that a failing check can report and return in one statement.
    bool fail(std::string message)
    {
        if (!error)
            error = EngineFileError { m_lineNumber, std::move(message) };
        return false;
    }

    // The line starts with the key; what follows it is paddedValue's concern.
    bool hasKey(std::string_view key)
    {
        // Only a prefix test: a "CalcDiff" line passes for the key "Calc", and paddedValue then
        // rejects it because "Diff" stands where spaces belong. In the message, a line without a
        // space is shown from its start to its end, since find gives npos and max picks that.
        if (m_line.substr(0, key.size()) != key)
            return fail("expected the key \"" + std::string(key) + "\", found "
                + Shown(m_line.substr(0, std::max(key.size(), m_line.find(' ')))));
        return true;
    }

    // True only when nothing follows the key, not even padding.
    bool isBare(std::string_view key) const { return m_line == key; }

    // Spaces from the key up to the value column; value is what follows.
    bool paddedValue(std::string_view key, std::string_view& value)
    {
        // Call this only after hasKey has succeeded, as substr throws when it starts past the end
        // of the line. After "Calc" ten spaces must follow, 14 less 4. A line that ends sooner
        // gives a shorter padding, and the size test then stops it before the second substr could
        // throw. A line of exactly 14 characters gives an empty value.
        const std::string_view padding = m_line.substr(key.size(), kValueColumn - key.size());
        if (padding.size() != kValueColumn - key.size()
            || padding.find_first_not_of(' ') != std::string_view::npos)
            return fail("the key \"" + std::string(key) + "\" must be padded with spaces to column "
                + std::to_string(kValueColumn));
        value = m_line.substr(kValueColumn);
        return true;
    }

    // A sign position, the digits without leading zeros, one space.
    bool readInteger(std::string_view field, int& value)
    {
        const auto bad = [&] {
            return fail("bad integer " + Shown(field) + ": expected a sign position, digits and one space");
        };
        // The shortest valid field is three characters, such as " 0 "; the size test also guards
        // the reads of the first and last character.
        if (field.size() < 3 || (field[0] != ' ' && field[0] != '-') || field.back() != ' ')
            return bad();
        const std::string_view digits = field.substr(1, field.size() - 2);
        // from_chars would accept a minus sign itself, so "--5 " has to be stopped here. Leading
        // zeros and "-0" go too, which leaves one spelling for each number.
        if (digits.find_first_not_of("0123456789") != std::string_view::npos
            || (digits.size() > 1 && digits[0] == '0') || (field[0] == '-' && digits == "0"))
            return bad();
        // Digits that overflow an int come back as an error in ec; those that fit are still held
        // to 32767, so 32768 fails. The value may already be changed when this returns false, so
        // callers must look at the result.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc() || end != digits.data() + digits.size() || value > 32767)
            return bad();
        if (field[0] == '-')
            value = -value;
        return true;
    }

private:
    int m_lineNumber;
    std::string_view m_line;
};

// One lookup serves both Calc and CalcDiff, because the difference pickers list the options of the
// VISTAS, SAMI and CAIR pickers together.
bool IsInventoryCode(int code)
{
    return FindInventoryByCode(InventoryPicker::First, code) != nullptr;
}

// Checks in the order key, padding, number form, table, so a message names the first thing wrong.
// An empty field is an error only for a line that must have a value; otherwise it means that no
// code was chosen.
std::optional<int> ReadCodeLine(
    LineParser& parser, const ParameterLine& line, bool (*valid)(int), std::string_view what)
{
    const std::string_view key = line.key;
    std::string_view field;
    if (!parser.hasKey(key) || !parser.paddedValue(key, field))
        return std::nullopt;
    if (field.empty()) {
        if (!line.mayBeEmpty)
            parser.fail("\"" + std::string(key) + "\" needs a value");
        return std::nullopt;
    }
    int value = 0;
    if (!parser.readInteger(field, value))
        return std::nullopt;
    if (!valid(value)) {
        parser.fail(std::string(key) + " code " + std::to_string(value) + " is not " + std::string(what));
        return std::nullopt;
    }
    return value;
}

// The list form: the key padded to the value column, then "code.code." in
// quotes.
std::optional<std::vector<std::string>> ReadListLine(LineParser& parser, const ParameterLine& line,
    bool (*known)(std::string_view), std::string_view tableName)
{
    const std::string_view key = line.key;
    const std::size_t digits = line.codeDigits;
    std::string_view field;
    if (!parser.hasKey(key) || !parser.paddedValue(key, field))
        return std::nullopt;
    // The size test rejects a lone quotation mark, which would otherwise count as both the opening
    // and the closing one. A pair with nothing between gives an empty list, not an error.
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') {
        parser.fail("the code list " + Shown(field) + " must stand in quotation marks");
        return std::nullopt;
    }
    std::string_view inner = field.substr(1, field.size() - 2);
    std::vector<std::string> codes;
    while (!inner.empty()) {
        // With two digits, "01.03." yields "01", drops three characters and goes on with "03.".
        // substr shortens itself at the end of the text, so the size test must come before
        // inner[digits] is read.
        const std::string_view code = inner.substr(0, digits);
        if (inner.size() < digits + 1 || code.find_first_not_of("0123456789") != std::string_view::npos
            || inner[digits] != '.') {
            parser.fail("bad code list " + Shown(field) + ": expected " + std::to_string(digits)
                + "-digit codes, each followed by a full stop");
            return std::nullopt;
        }
        // The code is known to be plain digits by now, so it can go into the message without
        // Shown.
        if (!known(code)) {
            parser.fail(std::string(tableName) + " code \"" + std::string(code) + "\" is not in the "
                + std::string(tableName) + " table");
            return std::nullopt;
        }
        // Codes of one list have equal length, so comparing them as text gives their numeric
        // order. Equal codes fail as well, which rules out duplicates.
        if (!codes.empty() && codes.back() >= code) {
            parser.fail("the " + std::string(tableName) + " codes are not in rising order at \""
                + std::string(code) + "\"");
            return std::nullopt;
        }
        codes.emplace_back(code);
        inner.remove_prefix(digits + 1);
    }
    return codes;
}

bool KnownTier1(std::string_view code)
{
    return FindTier1ByCode(code) != nullptr;
}
bool KnownTier2(std::string_view code)
{
    return FindTier2ByCode(code) != nullptr;
}

// A list line: the code list when the report kind lists categories of
// this line's tier, otherwise the bare key.
void ReadTierLine(LineParser& parser, const ParameterLine& line, ParameterFile& file, CategoryListKind tier)
{
    // Without a Query code the tier 1 line is the one that must carry a list. A report kind that
    // lists nothing matches neither tier, so both lines must then be bare.
    const ReportKindRow* kind = file.queryCode ? FindReportKindByQueryCode(*file.queryCode) : nullptr;
    const CategoryListKind listKind = kind ? kind->listKind : CategoryListKind::Tier1;
    const std::string_view key = line.key;
    const bool wantsList = listKind == tier;
    const std::string queryText
        = file.queryCode ? "Query code " + std::to_string(*file.queryCode) : std::string("no Query code");
    if (parser.isBare(key)) {
        if (wantsList)
            parser.fail("with " + queryText + " this line must carry the code list");
    } else if (!wantsList) {
        // When the key itself is wrong, hasKey has already reported that, and the complaint about
        // the bare key is left out.
        if (parser.hasKey(key))
            parser.fail("with " + queryText + " this line must be the bare key \"" + std::string(key) + "\"");
    } else if (tier == CategoryListKind::Tier1) {
        file.tier1Codes = ReadListLine(parser, line, KnownTier1, "tier 1");
    } else {
        file.tier2Codes = ReadListLine(parser, line, KnownTier2, "tier 2");
    }
}

// What each line of variable.txt fills, in the file's order; its key and
// form are the writers' (engine_file::kParameterLines).
struct LineReader
{
    engine_file::ParameterLineIndex line;
    void (*read)(LineParser& parser, const ParameterLine& line, ParameterFile& file);
};

constexpr LineReader kLineReaders[] = {
    { engine_file::kQuery,
        [](LineParser& parser, const ParameterLine& line, ParameterFile& file) {
            file.queryCode = ReadCodeLine(
                parser, line, [](int code) { return FindReportKindByQueryCode(code) != nullptr; },
                "the code of a report kind");
        } },
    { engine_file::kMode,
        [](LineParser& parser, const ParameterLine& line, ParameterFile& file) {
            file.modeCode = ReadCodeLine(
                parser, line, [](int code) { return FindGeographyModeByCode(code) != nullptr; },
                "the code of a geographic area");
        } },
    { engine_file::kCalc,
        [](LineParser& parser, const ParameterLine& line, ParameterFile& file) {
            file.calcCode = ReadCodeLine(parser, line, IsInventoryCode, "an inventory code");
        } },
    { engine_file::kCalcDiff,
        [](LineParser& parser, const ParameterLine& line, ParameterFile& file) {
            // A bad line also ends up as 0 here, but its error is set in the parser and the file
            // is then rejected, so that 0 does not reach the caller.
            file.calcDiffCode = ReadCodeLine(
                parser, line, [](int code) { return code == 0 || IsInventoryCode(code); },
                "0 or an inventory code")
                                    .value_or(0);
        } },
    { engine_file::kMt1select,
        [](LineParser& parser, const ParameterLine& line, ParameterFile& file) {
            ReadTierLine(parser, line, file, CategoryListKind::Tier1);
        } },
    { engine_file::kMt2select,
        [](LineParser& parser, const ParameterLine& line, ParameterFile& file) {
            ReadTierLine(parser, line, file, CategoryListKind::Tier2);
        } },
    { engine_file::kText1,
        [](LineParser& parser, const ParameterLine& line, ParameterFile& file) {
            std::string_view title;
            if (parser.hasKey(line.key) && parser.paddedValue(line.key, title))
                file.title = std::string(title);
        } },
};

// Runs at compile time. ReadParameterFile picks a reader by line position, so a reader added,
// dropped or moved without the same change in kParameterLines stops the build.
constexpr bool EveryLineReadInOrder()
{
    if (std::size(kLineReaders) != engine_file::kParameterLines.size())
        return false;
    for (std::size_t i = 0; i < std::size(kLineReaders); ++i) {
        if (kLineReaders[i].line != i)
            return false;
    }
    return true;
}
static_assert(EveryLineReadInOrder(), "one reader for each line of variable.txt, in the file's order");

} // namespace

std::string EngineFileError::describe(std::string_view fileName) const
{
    return std::string(fileName) + ", line " + std::to_string(line) + ": " + message;
}

EngineFileResult<ParameterFile> ReadParameterFile(std::string_view bytes)
{
    const Lines split = SplitLines(bytes);
    const auto& lines = split.lines;
    ParameterFile file;
    EngineFileResult<ParameterFile> result;
    const auto failed = [&](const LineParser& parser) {
        if (!parser.error)
            return false;
        result.error = *parser.error;
        return true;
    };
    using namespace engine_file;
    const int lineCount = static_cast<int>(kParameterLines.size());
    // Lines beyond the seventh have no reader; they are reported after the loop.
    const int available = std::min(static_cast<int>(lines.size()), lineCount);

    for (int i = 0; i < available; ++i) {
        LineParser parser(i + 1, lines[i]);
        const LineReader& reader = kLineReaders[i];
        reader.read(parser, kParameterLines[reader.line], file);
        if (failed(parser))
            return result;
    }
    // Framing is reported only after the lines before it have parsed, so the earliest problem in
    // the file wins. It also goes before the line count: a last line without its CR LF is named as
    // such, not as a missing line.
    if (split.framingError) {
        result.error = *split.framingError;
        return result;
    }
    if (static_cast<int>(lines.size()) < lineCount) {
        result.error = { static_cast<int>(lines.size()) + 1,
            "the file ends after " + std::to_string(lines.size()) + " lines; " + std::to_string(lineCount)
                + " expected" };
        return result;
    }
    if (static_cast<int>(lines.size()) > lineCount) {
        result.error = { lineCount + 1,
            "a line after the title; the file has " + std::to_string(lineCount) + " lines" };
        return result;
    }
    result.value = std::move(file);
    return result;
}

// Each line is one integer field with no key, such as " 19 ". An empty file gives an empty list,
// while an empty line is a bad integer.
EngineFileResult<std::vector<int>> ReadStateListFile(std::string_view bytes)
{
    const Lines split = SplitLines(bytes);
    EngineFileResult<std::vector<int>> result;
    std::vector<int> codes;
    for (std::size_t i = 0; i < split.lines.size(); ++i) {
        LineParser parser(static_cast<int>(i) + 1, split.lines[i]);
        int code = 0;
        if (parser.readInteger(split.lines[i], code)) {
            // Unlike the tier lists, equal neighbours pass: boxes 19 and 57 both stand for code
            // 19, so 19 may come twice. 21 followed by 19 fails.
            if (!FindStateByCode(code))
                parser.fail("state code " + std::to_string(code) + " is not in the state table");
            else if (!codes.empty() && code < codes.back())
                parser.fail("state code " + std::to_string(code) + " is not in rising order");
        }
        if (parser.error) {
            result.error = *parser.error;
            return result;
        }
        codes.push_back(code);
    }
    if (split.framingError) {
        result.error = *split.framingError;
        return result;
    }
    result.value = std::move(codes);
    return result;
}
