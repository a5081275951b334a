#pragma once

// The fixed tables from control indices to engine codes. The main window
// builds its controls from these same rows, so captions and places live
// here too, and so does every rule that a row decides: the panel it
// opens, the pickers it reads, its region on the states panel's map.
// Lengths are twips (1/1440 inch) inside the enclosing frame; a width or
// height of 0 means "as wide or high as the caption needs".

#include <optional>
#include <span>
#include <string_view>

// Where a control stands inside its frame, in twips.
struct TwipsPlace
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The categories a report kind lists, and so the picker it opens.
enum class CategoryListKind { None, Tier1, Tier2 };

// Option1: the report kinds.
struct ReportKindRow
{
    int index;
    std::string_view groupHeading;
    std::string_view columnHeading;
    std::string_view caption;
    int queryCode;
    CategoryListKind listKind;
    TwipsPlace place;
};

// Step 1 stands its report kinds in columns under group headings. These
// count the distinct headings of the rows: the code tables do not compile
// when the rows have more or fewer, nor the main window's design when it
// has no place for each one.
inline constexpr int kReportGroupCount = 2;
inline constexpr int kReportColumnCount = 5;

// The panel a geography mode opens: the states panel to pick states in;
// none for the list prepared beforehand in a GIS, which also puts the
// states panel away.
enum class GeographyPanel { None, States };

// Option8: the two geography modes.
struct GeographyModeRow
{
    int index;
    std::string_view caption;
    int modeCode;
    GeographyPanel panel;
    TwipsPlace place;
};

// Option2: the inventory families.
enum class InventoryPicker { Vistas, Sami, Cair, First, Second };

struct InventoryFamilyRow
{
    int index;
    std::string_view caption;
    std::string_view viewButtonCaption; // caption of EmissBut once chosen
    std::string_view frameName; // frame opened inside Frame4
    InventoryPicker picker; // its choice gives the Calc code
    std::optional<InventoryPicker> subtractedPicker; // its choice gives the CalcDiff code
    TwipsPlace place;
};

// Option3 .. Option7: one row per option of an inventory picker. The two
// difference pickers, Option6 and Option7, list the options of the VISTAS,
// SAMI and CAIR pickers in that order, so each of their rows is an
// inventory of a family picker and has its code.
struct InventoryRow
{
    int index;
    std::string_view caption;
    int code; // Table of inventory codes, 1 to 23
    bool enabled; // the 2008 and 2009 VISTAS base cases cannot be chosen
    TwipsPlace place;
};

// CheckT1: the fourteen tier 1 categories.
struct Tier1Row
{
    int index;
    std::string_view code; // two digits, never a number
    std::string_view caption;
    TwipsPlace place;
};

// The fourteen group frames of the tier 2 categories.
struct Tier2GroupRow
{
    std::string_view code; // the tier 1 code of the group
    std::string_view frameName;
    std::string_view caption;
    int firstIndex;
    int lastIndex;
    int page; // 0: fraTier2a, 1: fraTier2b
    TwipsPlace place; // of the group frame inside its page
};

// Check2: the 84 tier 2 categories. row/column give the box's place in
// the rows of its group frame, top row first, left to right.
struct Tier2Row
{
    int index;
    std::string_view code; // four digits
    std::string_view caption;
    int row;
    int column;
    bool wraps; // the caption wraps onto two lines
};

// Check1: the 52 state boxes, indices 1 to 57 without 3, 7, 14, 43, 52.
struct StateRow
{
    int index;
    std::string_view caption;
    int code; // written to getstate.txt; box 57 (the visible Iowa) gives 19
    TwipsPlace place;
};

// A colour as its red, green and blue parts, 0 to 255; the windows make
// their own colours of it.
struct Rgb
{
    int red;
    int green;
    int blue;

    bool operator==(const Rgb&) const = default;
};

// How a planning region stands on the states panel's map.
struct MapRegion
{
    Rgb fill; // of its states and of its swatch in the legend
    std::optional<Rgb> hatch; // drawn over the fill
    int legendPlace; // 0 for the first entry of the legend, which reads west to east
};

// Option9: the planning-organisation presets.
struct PresetRow
{
    int index;
    std::string_view caption;
    std::span<const int> boxes; // Check1 indices the preset checks
    TwipsPlace place;
    // A regional haze planning organisation: its states are coloured on the
    // map. The regions together hold every visible box once.
    std::optional<MapRegion> region = std::nullopt;
};

std::span<const ReportKindRow> ReportKinds();
// The distinct headings of the report kinds, in the order of the rows.
std::span<const std::string_view, kReportGroupCount> ReportGroupHeadings();
std::span<const std::string_view, kReportColumnCount> ReportColumnHeadings();
std::span<const GeographyModeRow> GeographyModes();
std::span<const InventoryFamilyRow> InventoryFamilies();
std::span<const InventoryRow> Inventories(InventoryPicker picker);
std::span<const Tier1Row> Tier1Categories();
std::span<const Tier2GroupRow> Tier2Groups();
std::span<const Tier2Row> Tier2Categories();
std::span<const StateRow> States();
std::span<const PresetRow> Presets();

// Lookups by control index; nullptr when the array has no such member.
const StateRow* FindState(int index);
const InventoryRow* FindInventory(InventoryPicker picker, int index);
// The row of a table at a chosen index (each row stands at its own
// index); nullptr when none is chosen or the table has no such row.
template<class Row> const Row* RowAt(std::span<const Row> rows, std::optional<int> index)
{
    if (!index || *index < 0 || *index >= static_cast<int>(rows.size()))
        return nullptr;
    return &rows[*index];
}

// Lookups by engine code, for reading the engine files back; nullptr when
// no row has the code. A state code 19 finds box 19 (both boxes read "Iowa").
const ReportKindRow* FindReportKindByQueryCode(int queryCode);
const GeographyModeRow* FindGeographyModeByCode(int modeCode);
const InventoryRow* FindInventoryByCode(InventoryPicker picker, int code);
const Tier1Row* FindTier1ByCode(std::string_view code);
const Tier2Row* FindTier2ByCode(std::string_view code);
const StateRow* FindStateByCode(int code);

// The group frame that holds Check2(index); nullptr outside 0 to 83.
const Tier2GroupRow* Tier2GroupOf(int index);

// How many boxes each check-box array has; Check1, which has no member at
// 3, 7, 14, 43 and 52, runs from index 1 to 57.
inline constexpr int kTier1Count = 14;
inline constexpr int kTier2Count = 84;
inline constexpr int kStateBoxCount = 52;
inline constexpr int kFirstStateIndex = 1;
inline constexpr int kLastStateIndex = 57;
inline constexpr int kHiddenIowaBox = 19; // lies outside the visible frame
inline constexpr int kVisibleIowaBox = 57; // written as 19

// True for the indices 1 to 57 that have a state box.
bool HasStateBox(int index);
