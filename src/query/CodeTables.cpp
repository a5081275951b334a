/*
 * Holds the fixed choices the wizard offers, each row joining a caption to the code used in a
 * request and, for most tables, a place on the form. Tables written out by hand are constants
 * checked at compile time; those that follow a rule are built on first use and kept in
 * function-local statics. The difference pickers are derived from the three family pickers, so
 * codes and enabled states are set in one place. The lookups at the end search these same tables
 * and return a pointer into them, or nullptr when nothing matches.
 */
#include "query/CodeTables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

// Rows of one group share these constants, because DistinctHeadings compares the texts character
// by character: a changed space in one row would count as a new heading.
constexpr std::string_view kTabularOnly = "Tabular  Report Only";
constexpr std::string_view kTabularSpatial = "Tabular  Report and Spatial Database";
constexpr std::string_view kEveryTier1 = "Report for every Tier 1 Category";
constexpr std::string_view kEveryTier2 = "Report for every Tier 2 Category";
constexpr std::string_view kTotal = "Total for All Categories";
constexpr std::string_view kSelectTier1 = "Select One or more Tier 1 Categories";
constexpr std::string_view kSelectTier2 = "Select One or more Tier 2 Categories";

// The places of the rows made by rule rather than written out, inside
// the frame that holds them.
constexpr int kRowPitch = 360; // option buttons and check boxes stand 360 apart
// A row numbered r from 0 stands at 360 + 360 * r, so the third row is at 1080.
constexpr int kFirstRowTop = 360; // the first row, below the frame's caption
constexpr int kEdgeColumn = 120; // a column at the frame's left edge
constexpr int kIndentedColumn = 240; // a column a little further in
constexpr int kSamiColumn = 3000; // SAMI's 2040 scenarios; SAMI in the difference pickers

// Owns the texts of generated codes such as "01" or "0912", so that rows
// can hold views of them; a deque never moves what it holds.
class CodeStore
{
public:
    // Pads with zeros to the given number of digits and returns a view that is valid as long as
    // the store: keep(1, 2) gives "01". Short strings usually hold their characters inside the
    // string object, so a container that moved its elements while growing would leave earlier
    // views dangling.
    std::string_view keep(int value, int digits)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%0*d", digits, value);
        return m_codes.emplace_back(text);
    }

private:
    std::deque<std::string> m_codes;
};

// The control index of every row is its place in its table, which is how
// the request finds the row of a chosen option.
template<class Row, std::size_t N> constexpr bool IndexedInOrder(const Row (&rows)[N])
{
    // Being constexpr, this can run inside a static_assert, so a row inserted without renumbering
    // the ones after it stops the build.
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].index != static_cast<int>(i))
            return false;
    }
    return true;
}

// The query codes follow no rule: every-tier-2 kinds take the odd codes,
// every-tier-1 kinds the even ones, the selected kinds 10 to 13.
constexpr ReportKindRow kReportKinds[] = {
    { 0, kTabularOnly, kEveryTier1, "County", 2, CategoryListKind::None, { 360, 1320 } },
    { 1, kTabularOnly, kEveryTier1, "State", 4, CategoryListKind::None, { 360, 1680 } },
    { 2, kTabularOnly, kEveryTier1, "Emissions Domain", 6, CategoryListKind::None, { 360, 1920 } },
    { 3, kTabularOnly, kEveryTier2, "County", 1, CategoryListKind::None, { 2160, 1320 } },
    { 4, kTabularOnly, kEveryTier2, "State", 3, CategoryListKind::None, { 2160, 1680 } },
    { 5, kTabularOnly, kEveryTier2, "Emissions Domain", 5, CategoryListKind::None, { 2160, 1920 } },
    { 6, kTabularSpatial, kTotal, "County", 7, CategoryListKind::None, { 4200, 1320 } },
    { 7, kTabularSpatial, kTotal, "State", 8, CategoryListKind::None, { 4200, 1680 } },
    { 8, kTabularSpatial, kTotal, "Facility", 9, CategoryListKind::None, { 4200, 2040 } },
    { 9, kTabularSpatial, kSelectTier1, "County", 11, CategoryListKind::Tier1, { 5640, 1320 } },
    { 10, kTabularSpatial, kSelectTier1, "State", 13, CategoryListKind::Tier1, { 5640, 1680 } },
    { 11, kTabularSpatial, kSelectTier2, "County", 10, CategoryListKind::Tier2, { 7440, 1320 } },
    { 12, kTabularSpatial, kSelectTier2, "State", 12, CategoryListKind::Tier2, { 7440, 1680 } },
};

// The distinct values of a heading in the order of the rows: the first N
// of them, and how many there are.
template<std::size_t N> struct Headings
{
    std::array<std::string_view, N> distinct {};
    // May end up larger than N; the assertions on the two heading tables rely on that to notice a
    // heading too many.
    std::size_t count = 0;
};

// Walks the report kinds and keeps a heading only at its first appearance, so the result follows
// table order. The thirteen rows yield two distinct values for one heading and five for the other.
template<std::size_t N> constexpr Headings<N> DistinctHeadings(std::string_view ReportKindRow::*heading)
{
    Headings<N> headings;
    for (const ReportKindRow& row : kReportKinds) {
        // The search stops at the filled part of the array. Once N headings are stored, a further
        // new one is counted but not written, so the count no longer equals N and the build fails
        // with the message below rather than on an array overrun.
        const auto known = headings.distinct.begin() + std::min(headings.count, N);
        if (std::find(headings.distinct.begin(), known, row.*heading) != known)
            continue;
        if (headings.count < N)
            headings.distinct[headings.count] = row.*heading;
        ++headings.count;
    }
    return headings;
}

constexpr auto kReportGroupHeadings = DistinctHeadings<kReportGroupCount>(&ReportKindRow::groupHeading);
constexpr auto kReportColumnHeadings = DistinctHeadings<kReportColumnCount>(&ReportKindRow::columnHeading);

static_assert(IndexedInOrder(kReportKinds), "each row's index is its place in the table");
static_assert(kReportGroupHeadings.count == kReportGroupCount,
    "a report kind under a new group heading: count it in kReportGroupCount and place the heading in the "
    "main window's design");
static_assert(kReportColumnHeadings.count == kReportColumnCount,
    "a report kind under a new column heading: count it in kReportColumnCount and place the heading in the "
    "main window's design");

// The code of a mode is one more than its index, so a lookup by code 1 finds row 0.
constexpr GeographyModeRow kGeographyModes[] = {
    { 0, "Use the list of counties and states selected with ArcView or ArcMap. ", 1, GeographyPanel::None,
        { 480, 240, 4095, 735 } },
    { 1, "Select Individual States", 2, GeographyPanel::States, { 5400, 240 } },
};
static_assert(IndexedInOrder(kGeographyModes), "each row's index is its place in the table");

// On screen the families stand in the order 0, 2, 1, 3.
constexpr InventoryFamilyRow kInventoryFamilies[] = {
    { 0, "VISTAS", "View VISTAS Selection", "Frame7", InventoryPicker::Vistas, std::nullopt, { 120, 360 } },
    { 1, "SAMI", "View SAMI Selection", "Frame6", InventoryPicker::Sami, std::nullopt, { 4320, 360 } },
    { 2, "Clean Air Interstate Rule (CAIR)", "View CAIR Selection", "Frame13", InventoryPicker::Cair,
        std::nullopt, { 1320, 360 } },
    { 3, "Calculate the difference between two inventories", "View Difference Calculation Selections",
        "Frame8", InventoryPicker::First, InventoryPicker::Second, { 6000, 240, 2535, 375 } },
};
static_assert(IndexedInOrder(kInventoryFamilies), "each row's index is its place in the table");

} // namespace

std::span<const ReportKindRow> ReportKinds()
{
    return kReportKinds;
}

std::span<const std::string_view, kReportGroupCount> ReportGroupHeadings()
{
    // The assertions above prove that the array is exactly full, so a caller of this fixed-size
    // span meets no blank heading.
    return kReportGroupHeadings.distinct;
}

std::span<const std::string_view, kReportColumnCount> ReportColumnHeadings()
{
    return kReportColumnHeadings.distinct;
}

std::span<const GeographyModeRow> GeographyModes()
{
    return kGeographyModes;
}

std::span<const InventoryFamilyRow> InventoryFamilies()
{
    return kInventoryFamilies;
}

namespace {

// Position matters here: the row index, the code and the place on the form are all computed from
// it, so inserting a caption in the middle would change the codes of those after it.
constexpr std::string_view kVistasCaptions[] = {
    "1999 Base Case",
    "2002 Base Case",
    "2008 Base Case",
    "2009 Base Case",
    "2018 Base Case",
};
// The order is relied on by SamiInventories: first the base year, then five scenarios for 2010,
// then the same five for 2040.
constexpr std::string_view kSamiCaptions[] = {
    "1990 Base Year",
    "2010 A1 (On the Books)",
    "2010 A2 (On the Way)",
    "2010 B1 (Bold with Constraint)",
    "2010 B2 (Bold)",
    "2010 B3 (Beyond Bold)",
    "2040 A1 (On the Books)",
    "2040 A2 (On the Way)",
    "2040 B1 (Bold with Constraint)",
    "2040 B2 (Bold)",
    "2040 B3 (Beyond Bold)",
};
constexpr std::string_view kCairCaptions[] = { "CAIR 2001", "CAIR 2010", "CAIR 2015", "CAIR 2020" };
// The difference pickers name each inventory with its family; only the
// second picker writes "VISTAS" in capitals, and CAIR's read as in its
// own picker.
constexpr std::string_view kFirstVistasCaptions[] = {
    "Vistas 1999 Base Case",
    "Vistas 2002 Base Case",
    "Vistas 2008 Base Case",
    "Vistas 2009 Base Case",
    "Vistas 2018 Base Case",
};
constexpr std::string_view kSecondVistasCaptions[] = {
    "VISTAS 1999 Base Case",
    "VISTAS 2002 Base Case",
    "VISTAS 2008 Base Case",
    "VISTAS 2009 Base Case",
    "VISTAS 2018 Base Case",
};
constexpr std::string_view kDifferenceSamiCaptions[] = {
    "SAMI 1990 Base Case",
    "SAMI 2010 A1 (On the Books)",
    "SAMI 2010 A2 (On the Way)",
    "SAMI 2010 B1 (Bold with Constraint)",
    "SAMI 2010 B2 (Bold)",
    "SAMI 2010 B3 (Beyond Bold)",
    "SAMI 2040 A1 (On the Books)",
    "SAMI 2040 A2 (On the Way)",
    "SAMI 2040 B1 (Bold with Constraint)",
    "SAMI 2040 B2 (Bold)",
    "SAMI 2040 B3 (Beyond Bold)",
};
// DifferenceRows takes the caption at the same position as the inventory without checking the
// range, so a shorter list would be read past its end.
static_assert(std::size(kFirstVistasCaptions) == std::size(kVistasCaptions)
    && std::size(kSecondVistasCaptions) == std::size(kVistasCaptions)
    && std::size(kDifferenceSamiCaptions) == std::size(kSamiCaptions));

// The 2008 and 2009 VISTAS base cases cannot be chosen in any picker.
constexpr bool VistasEnabled(int vistasIndex)
{
    // The numbers are positions in kVistasCaptions, so they have to follow any reordering of that
    // list.
    return vistasIndex != 2 && vistasIndex != 3;
}

const std::vector<InventoryRow>& VistasInventories()
{
    // Built by the first call and shared by later ones, so spans and row pointers taken from it
    // stay valid. The codes run from 15 to 19: the last row, "2018 Base Case", has code 19 and
    // stands at 360 + 360 * 4 = 1800.
    static const std::vector<InventoryRow> rows = [] {
        std::vector<InventoryRow> built;
        for (int i = 0; i < static_cast<int>(std::size(kVistasCaptions)); ++i)
            built.push_back({ i, kVistasCaptions[i], 15 + i, VistasEnabled(i),
                { kIndentedColumn, kFirstRowTop + kRowPitch * i } });
        return built;
    }();
    return rows;
}

const std::vector<InventoryRow>& SamiInventories()
{
    static const std::vector<InventoryRow> rows = [] {
        // 1990 alone on top, then the 2010 and the 2040 scenarios side by side.
        constexpr int kBaseYearColumn = 1800;
        constexpr int kScenariosPerYear = 5;
        std::vector<InventoryRow> built { { 0, kSamiCaptions[0], 1, true,
            { kBaseYearColumn, kFirstRowTop } } };
        for (int i = 1; i < static_cast<int>(std::size(kSamiCaptions)); ++i) {
            // Scenarios 1 to 5 go in the left column and 6 to 10 in the right, both starting one
            // row below the base year. Index 7, "2040 A2", gets left 3000, top 360 + 360 * (1 + 6
            // % 5) = 1080 and code 8.
            const int left = i <= kScenariosPerYear ? kIndentedColumn : kSamiColumn;
            const int top = kFirstRowTop + kRowPitch * (1 + (i - 1) % kScenariosPerYear);
            built.push_back({ i, kSamiCaptions[i], i + 1, true, { left, top } });
        }
        return built;
    }();
    return rows;
}

const std::vector<InventoryRow>& CairInventories()
{
    static const std::vector<InventoryRow> rows = [] {
        std::vector<InventoryRow> built;
        // Codes run from 20 to 23 here, from 1 to 11 for SAMI and from 15 to 19 for VISTAS.
        // Because the ranges do not overlap, one code still names one inventory when a difference
        // picker lists the three families together.
        for (int i = 0; i < static_cast<int>(std::size(kCairCaptions)); ++i)
            built.push_back(
                { i, kCairCaptions[i], 20 + i, true, { kEdgeColumn, kFirstRowTop + kRowPitch * i } });
        return built;
    }();
    return rows;
}

// A difference picker lists the inventories of the VISTAS, SAMI and CAIR
// pickers, in that order and in a column each. Each entry is the same
// inventory as in its family's picker, so it has that inventory's code and
// can be chosen only where it can be chosen there.
std::vector<InventoryRow> DifferenceRows(std::span<const std::string_view> vistasCaptions, int cairColumn)
{
    struct Column
    {
        // A reference is enough, as the family tables are statics that outlive this function.
        const std::vector<InventoryRow>& inventories;
        std::span<const std::string_view> captions;
        int left;
    };
    const Column columns[] = {
        { VistasInventories(), vistasCaptions, kEdgeColumn },
        { SamiInventories(), kDifferenceSamiCaptions, kSamiColumn },
        { CairInventories(), kCairCaptions, cairColumn },
    };
    std::vector<InventoryRow> rows;
    for (const Column& column : columns) {
        for (std::size_t i = 0; i < column.inventories.size(); ++i) {
            const InventoryRow& same = column.inventories[i];
            // The index runs on across the columns: VISTAS takes 0 to 4, SAMI 5 to 15 and CAIR 16
            // to 19, while the top starts afresh in each. Row 7 is therefore the third SAMI entry,
            // "SAMI 2010 A2", with code 3 at top 1080; here SAMI is one long column, unlike in its
            // own picker.
            rows.push_back({ static_cast<int>(rows.size()), column.captions[i], same.code, same.enabled,
                { column.left, kFirstRowTop + kRowPitch * static_cast<int>(i) } });
        }
    }
    return rows;
}

} // namespace

std::span<const InventoryRow> Inventories(InventoryPicker picker)
{
    // The CAIR column stands further left in the second frame.
    constexpr int kFirstCairColumn = 6960;
    constexpr int kSecondCairColumn = 6600;
    // Both lists are built on the first call, whichever picker is asked for, and building them
    // also builds the three family tables.
    static const std::vector<InventoryRow> first = DifferenceRows(kFirstVistasCaptions, kFirstCairColumn);
    static const std::vector<InventoryRow> second = DifferenceRows(kSecondVistasCaptions, kSecondCairColumn);

    switch (picker) {
    case InventoryPicker::Vistas:
        return VistasInventories();
    case InventoryPicker::Sami:
        return SamiInventories();
    case InventoryPicker::Cair:
        return CairInventories();
    case InventoryPicker::First:
        return first;
    case InventoryPicker::Second:
        return second;
    }
    // Reached only by a value that is none of the enumerators; the empty span makes the lookups
    // answer nullptr.
    return {};
}

std::span<const Tier1Row> Tier1Categories()
{
    static constexpr std::string_view captions[] = {
        "Fuel Combustion  Electrical  Utility",
        "Fuel Combustion Industrial",
        "Fuel Combustion Other",
        "Chemical and Allied Product Manufacturing",
        "Metals Processing",
        "Petroleum and Related Industries",
        "Other Industrial Processes",
        "Solvent Utilization",
        "Storage & Transport",
        "Waste Disposal and Recycling",
        "Highway Vehicles",
        "Off - Highway",
        "Natural Sources",
        "Miscellaneous",
    };
    static_assert(std::size(captions) == kTier1Count);
    // Declared before the rows because they hold views into it: it has to exist when they are
    // built, and statics are destroyed in reverse order, so it also outlasts them.
    static CodeStore codes;
    static const std::vector<Tier1Row> rows = [] {
        std::vector<Tier1Row> built;
        for (int i = 0; i < kTier1Count; ++i) {
            // Two columns of seven.
            constexpr int kLeftColumn = 720;
            constexpr int kRightColumn = 5280;
            // Index 9, "Waste Disposal and Recycling", is the third row of the right column: left
            // 5280, top 360 + 360 * 2 = 1080, with code "10".
            const int left = i < 7 ? kLeftColumn : kRightColumn;
            const int top = kFirstRowTop + kRowPitch * (i % 7);
            built.push_back({ i, codes.keep(i + 1, 2), captions[i], { left, top } });
        }
        return built;
    }();
    return rows;
}

namespace {

// One Tier 2 group as written by hand. Its index range is not stored: BuildTier2 derives it from
// the number of captions in this group and those before it, so adding a caption or reordering
// groups shifts the indexes that follow, and the layout strings must be changed to match.
struct Tier2GroupSource
{
    std::string_view frameName;
    std::string_view caption;
    int page;
    int top;
    int height;
    // The boxes row by row, rows split by ";"; a "*" marks a caption that
    // wraps onto two lines.
    std::string_view layout;
    std::vector<std::string_view> captions; // in index order
};

const std::vector<Tier2GroupSource>& Tier2Sources()
{
    // The layout numbers are box indexes counted over the whole table, not within the group, and
    // must stay inside the group's own range. They may leave index order: the storage group shows
    // boxes 56 and 57 in its third row, ahead of 54 and 55.
    static const std::vector<Tier2GroupSource> groups = {
        { "fraT2Elec", "Fuel Combustion Electrical Utility", 0, 360, 615, "0 1 2 3 4",
            { "Coal", "Oil", "Gas", "Other", "Internal Combustion" } },
        { "fraT2Indust", "Fuel Combustion Industrial", 0, 1080, 615, "5 6 7 8 9",
            { "Coal", "Oil", "Gas", "Other", "Internal Combustion" } },
        { "fraT2Other", "Fuel Combustion Other", 0, 1800, 855, "10 11 12; 13 14 15",
            { "Commercial/Institutional Coal", "Commercial/Institutional Oil", "Commercial/Institutional Gas",
                "Miscellaneous Fuel Combustion", "Residential Wood", "Residential Other" } },
        { "fraT2Chem", "Chemical and Allied Product Manufacturing", 0, 2760, 855, "16 17 18 19; 20 21 22",
            { "Organic Chemical", "Inorganic Chemical", "Polymer and Resin", "Agriculture and Chemical",
                "Paint, Varnish, Lacquer, and Enamel", "Pharmaceutical", "Other Chemical Manufacturing" } },
        { "fraT2Metal", "Metals Processing", 0, 3720, 615, "23 24 25",
            { "Non-ferous ", "Ferrous", "Metals Processing NEC" } },
        { "fraT2Pet", "Petroleum and Related Industries", 0, 4440, 615, "26 27 28",
            { "Oil and Gas Production", "Petroleum and Refineries and Related", "Asphalt Manufacturing" } },
        { "fraT2OtInd", "Other Industrial Processes", 0, 5160, 1335, "29* 30* 31* 32*; 33 34 35; 36 37 38",
            { "Agriculture, Food and Kindred Products", "Textiles, Leather, and Apparel Products",
                "Wood, Pulp, Paper and Publishing Products", "Rubber and Miscellaneous Plastic Products",
                "Mineral Products", "Machinery Products", "Electronic Equipment", "Transportation Equipment",
                "Construction", "Miscellaneous Industrial Processes" } },
        { "fraT2Sol", "Solvent Utilization", 0, 6600, 1095, "39 40 41 42; 43 44 45",
            { "Degreasing", "Graphic Arts", "Dry Cleaning", "Surface Coating", "Other Industrial",
                "Nonindustrial", "Solvent Utilization NEC" } },
        { "fraT2Stor", "Storage and Transport", 1, 360, 1815, "46 47 48; 49 50 51; 52 53 56 57*; 54 55",
            { "Bulk Terminals and Plants", "Petroleum an Betroleum Product Storage",
                "Petroleum an Betroleum Product Transport", "Service Stations:  Stage I",
                "Service Stations:  Stage II", "Service Stations:  Breathing and Emptying",
                "Organic Chemical Storage", "Organic Chemical Transport", "Inorganic Chemical Storage",
                "Inorganic Chemical Transport", "Bulk Materials Storage", "Bulk Materials Transport" } },
        { "fraT2Waste", "Waste Disposal and Recycling", 1, 2280, 1095, "58 59 60* 61; 62* 63 64",
            { "Incineration", "Open Burning", "Publicly Owned Treatment Works", "Industrial Waste Water",
                "Treatment Storage and Disposal Facility", "Landfills", "Other" } },
        { "fraT2High", "Highway Vehicles", 1, 3480, 735, "65* 66 67 68",
            { "Light-Duty Gas Vehicles and Motorcycles", "Light-Duty Gas Trucks", "Heavy-Duty Gas Vehicles",
                "Diesels" } },
        { "fraT2Off", "Off-highway", 1, 4320, 855, "69 70 71 72 73",
            { "Non-Road Gasoline", "Non-Road Disesel", "Aircraft", "Marine Vessels", "Railroads" } },
        { "fraT2Nat", "Natural Sources", 1, 5280, 735, "74 75 76",
            { "Biogenic", "Geogenic", "Miscellaneous" } },
        { "fraT2Misc", "Miscellaneous", 1, 6120, 1455, "77 78 79; 80 81 82; 83",
            { "Agriculture and Forestry", "Other Combustion", "Catastrophic/Accidental Releases",
                "Repair Shops", "Health Services", "Cooling Towers", "Fugitive Dust" } },
    };
    return groups;
}

struct Tier2Tables
{
    // Kept beside the rows because their code texts are views into this store; the three members
    // must live and die together.
    CodeStore codes;
    std::vector<Tier2GroupRow> groups;
    std::vector<Tier2Row> boxes;
};

// Every group frame spans its page.
constexpr int kTier2GroupWidth = 9255;

// Turns the group sources into finished rows once, numbering groups from 1 and boxes from 0 in
// source order. Both public accessors read from this one result.
const Tier2Tables& BuildTier2()
{
    static const Tier2Tables tables = [] {
        Tier2Tables built;
        // Sized beforehand because the layouts visit boxes out of order. Each box is written at
        // its own index, so an index can also serve as the position in the list.
        built.boxes.resize(kTier2Count);
        int firstIndex = 0;
        int groupNumber = 1;
        for (const Tier2GroupSource& source : Tier2Sources()) {
            // The range includes both ends: the first group has five captions and covers 0 to 4,
            // so the next one starts at 5.
            const int lastIndex = firstIndex + static_cast<int>(source.captions.size()) - 1;
            built.groups.push_back(
                { built.codes.keep(groupNumber, 2), source.frameName, source.caption, firstIndex, lastIndex,
                    source.page, { kEdgeColumn, source.top, kTier2GroupWidth, source.height } });
            int row = 0, column = 0;
            std::size_t pos = 0;
            while (pos < source.layout.size()) {
                // Reads the layout one character at a time. Only digits, spaces, semicolons and a
                // star directly after a number may appear, because the number branch does not step
                // past anything else.
                const char c = source.layout[pos];
                if (c == ';') {
                    ++row;
                    column = 0;
                    ++pos;
                } else if (c == ' ') {
                    ++pos;
                } else {
                    // Gathers the digits into a number, so "57" is read as 5 and then 5 * 10 + 7.
                    int index = 0;
                    while (
                        pos < source.layout.size() && source.layout[pos] >= '0' && source.layout[pos] <= '9')
                        index = index * 10 + (source.layout[pos++] - '0');
                    const bool wraps = pos < source.layout.size() && source.layout[pos] == '*';
                    if (wraps)
                        ++pos;
                    // The code is the group number followed by the two-digit position. Box 33 in
                    // group 7, which starts at 29, has position 5 and gets "0705"; a group of a
                    // hundred boxes would run into the next group's codes.
                    const int position = index - firstIndex + 1; // counted from 01 within the group
                    built.boxes[index] = { index, built.codes.keep(groupNumber * 100 + position, 4),
                        source.captions[index - firstIndex], row, column++, wraps };
                }
            }
            firstIndex = lastIndex + 1;
            ++groupNumber;
        }
        // The store may be moved out with the rows: moving a deque hands over its storage, so the
        // views stay valid, whereas a copy would leave them pointing into the old one.
        return built;
    }();
    return tables;
}

} // namespace

std::span<const Tier2GroupRow> Tier2Groups()
{
    return BuildTier2().groups;
}

std::span<const Tier2Row> Tier2Categories()
{
    return BuildTier2().boxes;
}

namespace {

// Captions by box index; an empty caption means the index has no box.
constexpr std::array<std::string_view, kLastStateIndex + 1> kStateCaptions = {
    "",
    "Alabama",
    "Alaska",
    "",
    "Arizona",
    "Arkansas",
    "California",
    "",
    "Colorado",
    "Connecticut",
    "Delaware",
    "District of Columbia",
    "Florida",
    "Georgia",
    "",
    "Hawaii",
    "Idaho",
    "Illinois",
    "Indiana",
    "Iowa",
    "Kansas",
    "Kentucky",
    "Louisiana",
    "Maine",
    "Maryland",
    "Massachusetts",
    "Michigan",
    "Minnesota",
    "Mississippi",
    "Missouri",
    "Montana",
    "Nebraska",
    "Nevada",
    "New Hampshire",
    "New Jersey",
    "New Mexico",
    "New York",
    "North Carolina",
    "Norh Dakota",
    "Ohio",
    "Oklahoma",
    "Oregon",
    "Pennsylvania",
    "",
    "Rhode Island",
    "South Carolina",
    "South Dakota",
    "Tennessee",
    "Texas",
    "Utah",
    "Vermont",
    "Virginia",
    "",
    "Washington",
    "West Virginia",
    "Wisconsin",
    "Wyoming",
    "Iowa",
};

// An index into kStateCaptions; it selects the taller box, the two-line width and the extra gap
// below it.
constexpr int kTallStateBox = 11; // "District of Columbia" wraps onto two lines
constexpr int kStateBoxHeight = 255;
constexpr int kTallStateBoxHeight = 495;

// Width that fits the caption, in 1095 to 1695: about 75 twips a character
// after the box itself; a two-line caption needs its longer half.
int StateBoxWidth(std::string_view caption, bool twoLines)
{
    std::size_t chars = caption.size();
    if (twoLines) {
        // Tries a line break at each space and keeps the one whose longer line is shortest.
        // "District of Columbia" comes to 11 characters either way, giving 480 + 75 * 11 = 1305. A
        // caption without a space keeps its full length.
        std::size_t best = chars;
        for (std::size_t i = 0; i < caption.size(); ++i)
            if (caption[i] == ' ')
                best = std::min(best, std::max(i, caption.size() - i - 1));
        chars = best;
    }
    constexpr int kBoxAndGap = 480;
    constexpr int kPerCharacter = 75;
    constexpr int kNarrowest = 1095;
    constexpr int kWidest = 1695;
    // The limits matter for short names: "Alabama" would come to 480 + 75 * 7 = 1005 and is raised
    // to 1095.
    return std::clamp(kBoxAndGap + kPerCharacter * static_cast<int>(chars), kNarrowest, kWidest);
}

std::vector<StateRow> BuildStates()
{
    std::array<TwipsPlace, kLastStateIndex + 1> places {};
    // Column 1 is alphabetical with the visible Iowa box 57 in place; the
    // other two columns run in index order.
    constexpr int column1[] = { 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 57, 20 };
    constexpr int kSecondColumn = 1680;
    constexpr int kThirdColumn = 3360;
    int top = kFirstRowTop;
    for (int index : column1) {
        places[index] = { kEdgeColumn, top };
        // The tall box pushes what follows down by a further 495 - 255 = 240: it stands at 3240
        // and Florida comes at 3840 instead of 3600.
        top += kRowPitch + (index == kTallStateBox ? kTallStateBoxHeight - kStateBoxHeight : 0);
    }
    // Fills a column from a range of indexes. An index without a box takes no row, so in the third
    // column box 44 follows directly below box 42.
    const auto placeRun = [&](int from, int to, int left) {
        int y = kFirstRowTop;
        for (int index = from; index <= to; ++index)
            if (HasStateBox(index)) {
                places[index] = { left, y };
                y += kRowPitch;
            }
    };
    placeRun(21, 37, kSecondColumn);
    placeRun(38, 56, kThirdColumn);
    // Below the frame's bottom edge, never seen.
    constexpr int kBelowTheFrame = 7200;
    // The hidden box still gets a row and a place, so code that goes through the states meets it
    // like the others.
    places[kHiddenIowaBox] = { kEdgeColumn, kBelowTheFrame };

    std::vector<StateRow> rows;
    for (int index = kFirstStateIndex; index <= kLastStateIndex; ++index) {
        if (!HasStateBox(index))
            continue;
        const bool tall = index == kTallStateBox;
        TwipsPlace place = places[index];
        place.height = tall ? kTallStateBoxHeight : kStateBoxHeight;
        place.width = StateBoxWidth(kStateCaptions[index], tall);
        // The code is the box index except for the visible Iowa box, which carries the hidden
        // one's number. Both Iowa rows therefore have code 19.
        rows.push_back(
            { index, kStateCaptions[index], index == kVisibleIowaBox ? kHiddenIowaBox : index, place });
    }
    return rows;
}

} // namespace

bool HasStateBox(int index)
{
    // The range is tested before the caption is read, so a number outside the table is answered
    // with false rather than read out of bounds.
    return index >= kFirstStateIndex && index <= kLastStateIndex && !kStateCaptions[index].empty();
}

std::span<const StateRow> States()
{
    static const std::vector<StateRow> rows = BuildStates();
    return rows;
}

namespace {

constexpr int CountStateBoxes()
{
    int count = 0;
    // Counts both Iowa boxes, which makes 52. The size of kEveryVisibleBox below depends on this
    // number being right.
    for (std::string_view caption : kStateCaptions)
        count += caption.empty() ? 0 : 1;
    return count;
}
static_assert(CountStateBoxes() == kStateBoxCount);

// These lists hold box indexes, not state codes, so Iowa appears as 57. The five regional lists
// together name each of the 51 visible boxes exactly once; no assertion checks this, so a state
// taken out of one list has to be added to another.
constexpr int kVistasBoxes[] = { 1, 12, 13, 21, 28, 37, 45, 47, 51, 54 };
constexpr int kCenrapBoxes[] = { 5, 20, 22, 27, 29, 31, 40, 48, 57 };
constexpr int kMidwestBoxes[] = { 17, 18, 26, 39, 55 };
constexpr int kManeVuBoxes[] = { 9, 10, 11, 23, 24, 25, 33, 34, 36, 42, 44, 50 };
constexpr int kWrapBoxes[] = { 2, 4, 6, 8, 15, 16, 30, 32, 35, 38, 41, 46, 49, 53, 56 };
// The VISTAS list without boxes 12 and 28, Florida and Mississippi.
constexpr int kSamiBoxes[] = { 1, 13, 21, 37, 45, 47, 51, 54 };
// Every visible box: the hidden Iowa box 19 is left to box 57.
constexpr auto kEveryVisibleBox = [] {
    // One place fewer than the number of boxes, for the hidden Iowa box. The District of Columbia
    // is included, so there are 51 entries.
    std::array<int, kStateBoxCount - 1> boxes {};
    std::size_t count = 0;
    for (int index = kFirstStateIndex; index <= kLastStateIndex; ++index) {
        if (!kStateCaptions[index].empty() && index != kHiddenIowaBox)
            boxes[count++] = index;
    }
    return boxes;
}();

// The five regional haze planning organisations are regions on the map,
// the legend reading west to east.
constexpr PresetRow kPresets[] = {
    // The south-east.
    { 0, "VISTAS", kVistasBoxes, { 240, 4320, 2295, 255 },
        MapRegion { { 212, 212, 212 }, Rgb { 150, 150, 150 }, 4 } },
    // The central states.
    { 1, "CENRAP", kCenrapBoxes, { 240, 4680, 2295, 255 }, MapRegion { { 255, 255, 255 }, std::nullopt, 1 } },
    { 2, "Midwest RPO", kMidwestBoxes, { 240, 5040, 2295, 255 },
        MapRegion { { 128, 48, 160 }, std::nullopt, 2 } },
    // The north-east.
    { 3, "MANE - VU", kManeVuBoxes, { 1680, 4320, 2295, 255 },
        MapRegion { { 255, 230, 0 }, std::nullopt, 3 } },
    // The western states.
    { 4, "WRAP", kWrapBoxes, { 1680, 4680, 2295, 255 }, MapRegion { { 215, 30, 30 }, std::nullopt, 0 } },
    { 5, "Southern Appalachian Mountains Initiative (SAMI)", kSamiBoxes, { 240, 5880, 2415, 495 } },
    { 6, "Select all 50 United States", kEveryVisibleBox, { 240, 3480, 2295, 255 } },
};
static_assert(IndexedInOrder(kPresets), "each row's index is its place in the table");

// The regions take the places of the legend one each, from 0 on.
constexpr bool LegendPlacesOneEach()
{
    // Counts the presets that have a region, then requires exactly one of them at each place from
    // 0 up to that count. With as many places as regions, this rules out gaps, duplicates and
    // places beyond the end. The two presets without a region are passed over.
    int regions = 0;
    for (const PresetRow& row : kPresets)
        regions += row.region ? 1 : 0;
    for (int place = 0; place < regions; ++place) {
        int taking = 0;
        for (const PresetRow& row : kPresets)
            taking += row.region && row.region->legendPlace == place ? 1 : 0;
        if (taking != 1)
            return false;
    }
    return true;
}
static_assert(LegendPlacesOneEach(), "each region takes its own place in the legend, counted from 0");

} // namespace

std::span<const PresetRow> Presets()
{
    return kPresets;
}

namespace {

// Returns a pointer to the first matching row, or nullptr. The rows are passed by value, which is
// right for a span, since the pointer leads to the table behind it; a vector passed this way would
// be destroyed on return and leave the pointer dangling.
template<class Rows, class Match> auto FindRow(Rows rows, Match match) -> decltype(&rows[0])
{
    const auto it = std::find_if(rows.begin(), rows.end(), match);
    return it == rows.end() ? nullptr : &*it;
}

} // namespace

const StateRow* FindState(int index)
{
    // Searches rather than subscripts, because numbers without a box are left out of States() and
    // a row's position falls behind its index.
    return FindRow(States(), [index](const StateRow& row) { return row.index == index; });
}

const InventoryRow* FindInventory(InventoryPicker picker, int index)
{
    // An index has meaning only together with its picker: 0 is the 1999 base case for VISTAS but
    // the 1990 base year for SAMI.
    return FindRow(Inventories(picker), [index](const InventoryRow& row) { return row.index == index; });
}

const ReportKindRow* FindReportKindByQueryCode(int queryCode)
{
    // Query codes differ from row indexes, so they have to be searched for: code 10 belongs to the
    // row with index 11.
    return FindRow(
        ReportKinds(), [queryCode](const ReportKindRow& row) { return row.queryCode == queryCode; });
}

const GeographyModeRow* FindGeographyModeByCode(int modeCode)
{
    return FindRow(
        GeographyModes(), [modeCode](const GeographyModeRow& row) { return row.modeCode == modeCode; });
}

const InventoryRow* FindInventoryByCode(InventoryPicker picker, int code)
{
    // Rows that cannot be chosen are found as well, so a caller that cares has to look at the
    // enabled flag. For code 17 the VISTAS picker gives the disabled 2008 base case.
    return FindRow(Inventories(picker), [code](const InventoryRow& row) { return row.code == code; });
}

const Tier1Row* FindTier1ByCode(std::string_view code)
{
    // The code is compared as text, leading zero included: "01" matches the first category and "1"
    // matches none.
    return FindRow(Tier1Categories(), [code](const Tier1Row& row) { return row.code == code; });
}

const Tier2Row* FindTier2ByCode(std::string_view code)
{
    // The four digits are needed in full: "0912" is the twelfth box of the ninth group, which has
    // index 57.
    return FindRow(Tier2Categories(), [code](const Tier2Row& row) { return row.code == code; });
}

const StateRow* FindStateByCode(int code)
{
    // For code 19 two rows qualify, and the first in index order is returned: that of the hidden
    // Iowa box, not the visible one.
    return FindRow(States(), [code](const StateRow& row) { return row.code == code; });
}

const Tier2GroupRow* Tier2GroupOf(int index)
{
    // The ranges follow one another without gaps or overlap, so an index has at most one group: 60
    // lies in 58 to 64, the waste group. A negative index or one past the last box gives nullptr.
    return FindRow(Tier2Groups(),
        [index](const Tier2GroupRow& row) { return index >= row.firstIndex && index <= row.lastIndex; });
}
