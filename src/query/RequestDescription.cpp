/*
 * Puts the parameter file and state list of an engine folder back into readable lines.
 * DescribeEngineFolder has ReadEngineFolder load and parse both files, then returns either the
 * lines from DescribeRequest or the problems met while reading. The codes are looked up in the
 * code tables in the reverse direction, from code to caption. A report kind, inventory, category
 * or state code without a row is shown as unknown and does not stop the description.
 */
#include "query/RequestDescription.h"

#include "query/CodePage.h"
#include "query/EngineFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string Str(std::string_view text)
{
    return std::string(text);
}

// The leading space lets the note be appended straight to a caption: name Calc and code 12 give "
// (Calc code 12)".
std::string CodeNote(std::string_view name, int code)
{
    return " (" + Str(name) + " code " + std::to_string(code) + ")";
}

std::string InventoryCaption(InventoryPicker picker, int code)
{
    const InventoryRow* row = FindInventoryByCode(picker, code);
    return row ? Str(row->caption) : "unknown inventory";
}

void DescribeInventory(const ParameterFile& file, std::vector<std::string>& lines)
{
    // A CalcDiff code other than 0 marks a subtraction of two inventories. The heading then comes
    // from the first family in the table that has a subtracted picker, and each code is looked up
    // in its own picker of that family.
    if (file.calcDiffCode != 0) {
        for (const InventoryFamilyRow& family : InventoryFamilies()) {
            if (!family.subtractedPicker)
                continue;
            lines.push_back("Inventory: " + Str(family.caption));
            lines.push_back("First inventory: "
                + (file.calcCode
                        ? InventoryCaption(family.picker, *file.calcCode) + CodeNote("Calc", *file.calcCode)
                        : std::string("none chosen")));
            lines.push_back(
                "Second inventory: " + InventoryCaption(*family.subtractedPicker, file.calcDiffCode)
                + CodeNote("CalcDiff", file.calcDiffCode));
            return;
        }
    }
    if (!file.calcCode) {
        lines.push_back("Inventory: none chosen");
        return;
    }
    // Each code belongs to one family's picker.
    for (const InventoryFamilyRow& family : InventoryFamilies()) {
        // Without a CalcDiff code there is no second inventory, so a family that subtracts is not
        // considered here.
        if (family.subtractedPicker)
            continue;
        if (const InventoryRow* row = FindInventoryByCode(family.picker, *file.calcCode)) {
            lines.push_back("Inventory: " + Str(family.caption) + ", " + Str(row->caption)
                + CodeNote("Calc", *file.calcCode));
            return;
        }
    }
    lines.push_back("Inventory: unknown" + CodeNote("Calc", *file.calcCode));
}

void DescribeCategories(const ParameterFile& file, std::vector<std::string>& lines)
{
    // A list that is present but empty means that nothing was checked, while an absent list means
    // the report kind takes none. Tier 1 is tested first, so it would win if both were present.
    if (file.tier1Codes) {
        if (file.tier1Codes->empty())
            lines.push_back("Tier 1 categories: none checked");
        else
            lines.push_back("Tier 1 categories (" + std::to_string(file.tier1Codes->size()) + "):");
        for (const std::string& code : *file.tier1Codes) {
            const Tier1Row* row = FindTier1ByCode(code);
            lines.push_back("    " + code + " " + (row ? Str(row->caption) : std::string("unknown")));
        }
    } else if (file.tier2Codes) {
        if (file.tier2Codes->empty())
            lines.push_back("Tier 2 categories: none checked");
        else
            lines.push_back("Tier 2 categories (" + std::to_string(file.tier2Codes->size()) + "):");
        for (const std::string& code : *file.tier2Codes) {
            const Tier2Row* row = FindTier2ByCode(code);
            // The group is found through the row's index, so it can be asked for only once the
            // code has matched a row.
            const Tier2GroupRow* group = row ? Tier2GroupOf(row->index) : nullptr;
            lines.push_back("    " + code + " "
                + (row && group ? Str(group->caption) + ": " + Str(row->caption) : std::string("unknown")));
        }
    } else {
        lines.push_back("Categories: no list for this report kind");
    }
}

// The whole file, or the reason it could not be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& reason)
{
    // Cleared so that the value saved after the read loop is not left over from some earlier call.
    errno = 0;
    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    std::size_t got = 0;
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart
    // afterwards. The bytes are appended, so the caller must pass in an empty string, and after a
    // failure it may hold part of the file.
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(in) != 0;
    // Saved before fclose, which may change errno itself.
    const int error = errno;
    std::fclose(in);
    if (failed) {
        // A failed read need not set errno; EIO then still gives the user a reason.
        reason = std::strerror(error != 0 ? error : EIO);
        return false;
    }
    return true;
}

} // namespace

std::vector<std::string> DescribeRequest(const ParameterFile& file, const std::vector<int>& stateCodes)
{
    std::vector<std::string> lines;

    if (!file.queryCode) {
        lines.push_back("Report kind: none chosen");
    } else if (const ReportKindRow* kind = FindReportKindByQueryCode(*file.queryCode)) {
        lines.push_back("Report kind: " + Str(kind->groupHeading) + " / " + Str(kind->columnHeading) + " / "
            + Str(kind->caption) + CodeNote("Query", kind->queryCode));
    } else {
        lines.push_back("Report kind: unknown" + CodeNote("Query", *file.queryCode));
    }

    DescribeInventory(file, lines);

    const GeographyModeRow* mode = file.modeCode ? FindGeographyModeByCode(*file.modeCode) : nullptr;
    lines.push_back("Geographic area: " + (mode ? Str(mode->caption) : std::string("none chosen")));

    DescribeCategories(file, lines);

    if (stateCodes.empty()) {
        lines.push_back("States: none checked");
    } else {
        std::string states = "States (" + std::to_string(stateCodes.size()) + "): ";
        for (std::size_t i = 0; i < stateCodes.size(); ++i) {
            const StateRow* row = FindStateByCode(stateCodes[i]);
            // The separator goes before each state but the first. A single code 99 without a row
            // would give "States (1): unknown 99".
            states
                += (i ? ", " : "") + (row ? Str(row->caption) : "unknown " + std::to_string(stateCodes[i]));
        }
        lines.push_back(states);
    }

    // The title is held in the engine's code page and has to be converted before it joins the
    // other text.
    lines.push_back("Title: " + FromEngineCodePage(file.title));
    return lines;
}

EngineFolder ReadEngineFolder(const std::filesystem::path& folder)
{
    EngineFolder read;
    // Generic because the two readers return different result types. The target is assigned only
    // when both reading and parsing succeed; otherwise one problem is added and the target stays
    // as it was. A failure in the first file does not keep the second from being tried, so the
    // user sees the problems of both at once.
    const auto readFile = [&](const char* name, auto reader, auto& target) {
        const std::filesystem::path path = folder / name;
        std::string bytes, reason;
        if (!ReadWholeFile(path, bytes, reason)) {
            read.problems.push_back(Str(name) + ": cannot be read: " + path.string() + " (" + reason + ")");
            return;
        }
        auto result = reader(bytes);
        if (result)
            target = std::move(result.value);
        else
            read.problems.push_back(result.error.describe(name));
    };
    readFile(kParameterFileName, ReadParameterFile, read.parameters);
    readFile(kStateListFileName, ReadStateListFile, read.stateCodes);
    return read;
}

EngineFolderDescription DescribeEngineFolder(const std::filesystem::path& folder)
{
    EngineFolder read = ReadEngineFolder(folder);
    EngineFolderDescription description;
    description.ok = read.ok();
    // Both optionals are dereferenced without a check of their own, which relies on ok() being
    // true only when both files were read. The problems are moved out last, after ok() has been
    // asked.
    description.lines
        = read.ok() ? DescribeRequest(*read.parameters, *read.stateCodes) : std::move(read.problems);
    return description;
}
