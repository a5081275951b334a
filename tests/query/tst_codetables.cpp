// The code tables and the codes derived from a request: every row against
// the engine's codes, and the rules that pick which selections count.

#include "query/QueryRequest.h"
#include "support/EngineFileFixtures.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <set>

// Holds the code tables, and the codes worked out from a request, against values written out by
// hand. Slots ending in _data build rows, Qt Test runs the slot of the matching name once per row,
// and QFETCH and QTEST take the columns from the current row. Many row tests first look at the
// table entry and then tick the same entry in a fresh QueryRequest, so a table and the rule that
// reads it are checked together. The metatypes are declared because Qt Test stores column values
// by their registered type.
Q_DECLARE_METATYPE(InventoryPicker)
Q_DECLARE_METATYPE(std::optional<InventoryPicker>)
Q_DECLARE_METATYPE(CategoryListKind)
Q_DECLARE_METATYPE(std::optional<int>)

using test_support::Q;
using test_support::UnusedQueryCode;

namespace {

// The numbers are box indices, not state codes, and they subscript stateBoxes directly, so they
// must lie within that array. For 57 the request has Iowa's visible box ticked, while its code is
// 19.
QueryRequest WithStates(std::initializer_list<int> boxes)
{
    QueryRequest request;
    for (int box : boxes)
        request.stateBoxes[box] = true;
    return request;
}

} // namespace

// Qt Test finds the private slots by name and runs them in the order declared. A test and its
// _data slot must keep matching names: without its rows, a test that calls QFETCH has nothing to
// fetch. A slot without such a partner runs once.
class CodeTablesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, ahead of the other slots, so this takes effect before any
    // table is read.
    void initTestCase() { test_support::IsolateSettings(); }

    void reportKinds_data();
    void reportKinds();
    void reportHeadings();
    void geographyModes();
    void inventoryFamilies();
    void inventories_data();
    void inventories();
    void inventoryPlaces_data();
    void inventoryPlaces();
    void tier1Categories_data();
    void tier1Categories();
    void tier2Categories_data();
    void tier2Categories();
    void tier2Groups_data();
    void tier2Groups();
    void states_data();
    void states();
    void statePlaces_data();
    void statePlaces();
    void presets_data();
    void presets();
    void regionalPresetsCoverEveryVisibleBoxOnce();
    void inventoryRule_data();
    void inventoryRule();
    void listKindAndCodeLists();
    void stateRule_data();
    void stateRule();
    void lookupsByCode();
};

namespace {

// The rows below are brace initialised, so the order of these fields decides what each value
// means. Swapping two int fields would still compile and would compare the wrong numbers. The
// index is not a field, because it comes from the position of the row.
struct ExpectedReportKind
{
    const char* group;
    const char* column;
    const char* caption;
    int queryCode;
    CategoryListKind listKind;
    int left;
    int top;
};

// The two spaces after "Tabular" belong to the expected text. Headings are compared letter for
// letter, so tidying them here would fail the rows that use them.
const char* const kOnly = "Tabular  Report Only";
const char* const kSpatial = "Tabular  Report and Spatial Database";
const CategoryListKind kNoList = CategoryListKind::None;

// One row per report kind, in index order.
const ExpectedReportKind kExpectedReportKinds[] = {
    { kOnly, "Report for every Tier 1 Category", "County", 2, kNoList, 360, 1320 },
    { kOnly, "Report for every Tier 1 Category", "State", 4, kNoList, 360, 1680 },
    { kOnly, "Report for every Tier 1 Category", "Emissions Domain", 6, kNoList, 360, 1920 },
    { kOnly, "Report for every Tier 2 Category", "County", 1, kNoList, 2160, 1320 },
    { kOnly, "Report for every Tier 2 Category", "State", 3, kNoList, 2160, 1680 },
    { kOnly, "Report for every Tier 2 Category", "Emissions Domain", 5, kNoList, 2160, 1920 },
    { kSpatial, "Total for All Categories", "County", 7, kNoList, 4200, 1320 },
    { kSpatial, "Total for All Categories", "State", 8, kNoList, 4200, 1680 },
    { kSpatial, "Total for All Categories", "Facility", 9, kNoList, 4200, 2040 },
    { kSpatial, "Select One or more Tier 1 Categories", "County", 11, CategoryListKind::Tier1, 5640, 1320 },
    { kSpatial, "Select One or more Tier 1 Categories", "State", 13, CategoryListKind::Tier1, 5640, 1680 },
    { kSpatial, "Select One or more Tier 2 Categories", "County", 10, CategoryListKind::Tier2, 7440, 1320 },
    { kSpatial, "Select One or more Tier 2 Categories", "State", 12, CategoryListKind::Tier2, 7440, 1680 },
};

} // namespace

// Numbers the rows by counting, so the order of kExpectedReportKinds is itself under test. The
// tenth row gets index 9 and expects query code 11; moving it would ask for that code at another
// index.
void CodeTablesTest::reportKinds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("queryCode");
    QTest::addColumn<CategoryListKind>("listKind");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");

    int index = 0;
    for (const ExpectedReportKind& kind : kExpectedReportKinds) {
        // Values must be streamed in the order of the addColumn calls and with matching types. The
        // const char* fields fit the QString columns because Qt Test converts them.
        QTest::addRow("%d", index) << index << kind.group << kind.column << kind.caption << kind.queryCode
                                   << kind.listKind << kind.left << kind.top;
        ++index;
    }
}

void CodeTablesTest::reportKinds()
{
    QFETCH(int, index);
    // Comparing the sizes first catches a report kind that has no row here, which no row test
    // would notice. It also ends the test before the subscript below could run past a shorter
    // table.
    QCOMPARE(ReportKinds().size(), std::size(kExpectedReportKinds));
    const ReportKindRow& row = ReportKinds()[index];
    QCOMPARE(row.index, index);
    QTEST(Q(row.groupHeading), "group");
    QTEST(Q(row.columnHeading), "column");
    QTEST(Q(row.caption), "caption");
    QTEST(row.queryCode, "queryCode");
    QTEST(row.listKind, "listKind");
    QTEST(row.place.left, "left");
    QTEST(row.place.top, "top");

    QueryRequest request;
    request.reportKind = index;
    // A missing code becomes -1, which no row expects, so it fails as a plain number. For index 9
    // the request must give 11, the same code as the table row checked above.
    QTEST(QueryCode(request).value_or(-1), "queryCode");
    QTEST(ListKind(request), "listKind");
}

// Each heading is expected once and in this order, although several report kinds share it: "Total
// for All Categories" stands on three rows of the report table but appears once here.
void CodeTablesTest::reportHeadings()
{
    QStringList groups;
    for (std::string_view heading : ReportGroupHeadings())
        groups << Q(heading);
    QCOMPARE(groups, QStringList({ "Tabular  Report Only", "Tabular  Report and Spatial Database" }));
    QStringList columns;
    for (std::string_view heading : ReportColumnHeadings())
        columns << Q(heading);
    QCOMPARE(columns,
        QStringList({ "Report for every Tier 1 Category", "Report for every Tier 2 Category",
            "Total for All Categories", "Select One or more Tier 1 Categories",
            "Select One or more Tier 2 Categories" }));
}

void CodeTablesTest::geographyModes()
{
    const auto modes = GeographyModes();
    QCOMPARE(modes.size(), std::size_t(2));
    // The space that ends this caption is part of the text compared.
    QCOMPARE(Q(modes[0].caption),
        QString("Use the list of counties and states selected with ArcView or ArcMap. "));
    QCOMPARE(Q(modes[1].caption), QString("Select Individual States"));
    QCOMPARE(modes[0].place.width, 4095);
    QCOMPARE(modes[0].place.height, 735);
    QCOMPARE(modes[1].place.left, 5400);
    // Only individual states have a panel to be picked in.
    QCOMPARE(modes[0].panel, GeographyPanel::None);
    QCOMPARE(modes[1].panel, GeographyPanel::States);

    // The code is one more than the index, so index 0 gives 1 and index 1 gives 2. With no mode
    // chosen there is no code at all, which differs from a code of 0.
    QueryRequest request;
    QCOMPARE(ModeCode(request), std::nullopt);
    request.geographyMode = 0;
    QCOMPARE(ModeCode(request), std::optional<int>(1));
    request.geographyMode = 1;
    QCOMPARE(ModeCode(request), std::optional<int>(2));
}

// The arrays run in parallel: entry i of each describes family i. A new family needs an entry in
// all of them as well as a new count in the loop. The last family alone has a subtracted picker,
// since it takes the second inventory away from the first.
void CodeTablesTest::inventoryFamilies()
{
    const auto families = InventoryFamilies();
    QCOMPARE(families.size(), std::size_t(4));
    const char* captions[] = { "VISTAS", "SAMI", "Clean Air Interstate Rule (CAIR)",
        "Calculate the difference between two inventories" };
    const char* buttons[] = { "View VISTAS Selection", "View SAMI Selection", "View CAIR Selection",
        "View Difference Calculation Selections" };
    const char* frames[] = { "Frame7", "Frame6", "Frame13", "Frame8" };
    const int lefts[] = { 120, 4320, 1320, 6000 };
    const InventoryPicker pickers[]
        = { InventoryPicker::Vistas, InventoryPicker::Sami, InventoryPicker::Cair, InventoryPicker::First };
    const std::optional<InventoryPicker> subtracted[]
        = { std::nullopt, std::nullopt, std::nullopt, InventoryPicker::Second };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(families[i].index, i);
        QCOMPARE(Q(families[i].caption), QString(captions[i]));
        QCOMPARE(Q(families[i].viewButtonCaption), QString(buttons[i]));
        QCOMPARE(Q(families[i].frameName), QString(frames[i]));
        QCOMPARE(families[i].place.left, lefts[i]);
        QCOMPARE(families[i].picker, pickers[i]);
        QCOMPARE(families[i].subtractedPicker, subtracted[i]);
    }
}

// An inventory keeps its code whichever picker offers it, while its index changes. SAMI 2040 A2 is
// index 7 in the SAMI picker and 12 in both difference pickers, and its code is 8 in all three.
void CodeTablesTest::inventories_data()
{
    QTest::addColumn<InventoryPicker>("picker");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("enabled");

    struct Entry
    {
        int index;
        const char* caption;
        int code;
        bool enabled;
    };
    // The name serves just for the row tag, such as "Option6(12)". Two calls may share a name
    // because their indices go on from each other, which keeps the tags distinct.
    const auto add = [](const char* name, InventoryPicker picker, std::initializer_list<Entry> entries) {
        for (const Entry& e : entries)
            QTest::addRow("%s(%d)", name, e.index)
                << picker << e.index << QString(e.caption) << e.code << e.enabled;
    };
    // The rows for 2008 and 2009 are disabled but keep codes 17 and 18. The test expects those
    // codes from a request too, so being disabled does not take an inventory out of the code rule.
    add("Option3", InventoryPicker::Vistas,
        { { 0, "1999 Base Case", 15, true }, { 1, "2002 Base Case", 16, true },
            { 2, "2008 Base Case", 17, false }, { 3, "2009 Base Case", 18, false },
            { 4, "2018 Base Case", 19, true } });
    add("Option4", InventoryPicker::Sami,
        { { 0, "1990 Base Year", 1, true }, { 1, "2010 A1 (On the Books)", 2, true },
            { 2, "2010 A2 (On the Way)", 3, true }, { 3, "2010 B1 (Bold with Constraint)", 4, true },
            { 4, "2010 B2 (Bold)", 5, true }, { 5, "2010 B3 (Beyond Bold)", 6, true },
            { 6, "2040 A1 (On the Books)", 7, true }, { 7, "2040 A2 (On the Way)", 8, true },
            { 8, "2040 B1 (Bold with Constraint)", 9, true }, { 9, "2040 B2 (Bold)", 10, true },
            { 10, "2040 B3 (Beyond Bold)", 11, true } });
    add("Option5", InventoryPicker::Cair,
        { { 0, "CAIR 2001", 20, true }, { 1, "CAIR 2010", 21, true }, { 2, "CAIR 2015", 22, true },
            { 3, "CAIR 2020", 23, true } });
    // Indices 5 to 19 read the same in both difference pickers, so they are written once. The
    // first five are kept apart because their captions differ: "Vistas" in one picker, "VISTAS" in
    // the other. The named list keeps its entries alive until the function ends, so it can be
    // passed twice.
    const std::initializer_list<Entry> sharedRows = {
        { 5, "SAMI 1990 Base Case", 1, true },
        { 6, "SAMI 2010 A1 (On the Books)", 2, true },
        { 7, "SAMI 2010 A2 (On the Way)", 3, true },
        { 8, "SAMI 2010 B1 (Bold with Constraint)", 4, true },
        { 9, "SAMI 2010 B2 (Bold)", 5, true },
        { 10, "SAMI 2010 B3 (Beyond Bold)", 6, true },
        { 11, "SAMI 2040 A1 (On the Books)", 7, true },
        { 12, "SAMI 2040 A2 (On the Way)", 8, true },
        { 13, "SAMI 2040 B1 (Bold with Constraint)", 9, true },
        { 14, "SAMI 2040 B2 (Bold)", 10, true },
        { 15, "SAMI 2040 B3 (Beyond Bold)", 11, true },
        { 16, "CAIR 2001", 20, true },
        { 17, "CAIR 2010", 21, true },
        { 18, "CAIR 2015", 22, true },
        { 19, "CAIR 2020", 23, true },
    };
    add("Option6", InventoryPicker::First,
        { { 0, "Vistas 1999 Base Case", 15, true }, { 1, "Vistas 2002 Base Case", 16, true },
            { 2, "Vistas 2008 Base Case", 17, false }, { 3, "Vistas 2009 Base Case", 18, false },
            { 4, "Vistas 2018 Base Case", 19, true } });
    add("Option6", InventoryPicker::First, sharedRows);
    add("Option7", InventoryPicker::Second,
        { { 0, "VISTAS 1999 Base Case", 15, true }, { 1, "VISTAS 2002 Base Case", 16, true },
            { 2, "VISTAS 2008 Base Case", 17, false }, { 3, "VISTAS 2009 Base Case", 18, false },
            { 4, "VISTAS 2018 Base Case", 19, true } });
    add("Option7", InventoryPicker::Second, sharedRows);
}

// Each row of every picker, and the Calc (or CalcDiff) code it yields when
// its family is the chosen one.
void CodeTablesTest::inventories()
{
    QFETCH(InventoryPicker, picker);
    QFETCH(int, index);
    QFETCH(int, code);

    const InventoryRow* row = FindInventory(picker, index);
    // FindInventory gives a pointer. QVERIFY leaves the test when it is null, before the row is
    // used.
    QVERIFY(row);
    QCOMPARE(row->index, index);
    QTEST(Q(row->caption), "caption");
    QCOMPARE(row->code, code);
    QTEST(row->enabled, "enabled");

    QueryRequest request;
    // Each picker is tried under the family that makes it count. First and Second both need family
    // 3, the difference, but set different fields of the request.
    switch (picker) {
    case InventoryPicker::Vistas:
        request.inventoryFamily = 0;
        request.vistasInventory = index;
        break;
    case InventoryPicker::Sami:
        request.inventoryFamily = 1;
        request.samiInventory = index;
        break;
    case InventoryPicker::Cair:
        request.inventoryFamily = 2;
        request.cairInventory = index;
        break;
    case InventoryPicker::First:
        request.inventoryFamily = 3;
        request.firstInventory = index;
        break;
    case InventoryPicker::Second:
        request.inventoryFamily = 3;
        request.secondInventory = index;
        // The second inventory shows up in the CalcDiff code, so this case ends here. No first
        // inventory is chosen, and the checks after the switch, which expect a Calc code and no
        // difference, would fail.
        QCOMPARE(CalcDiffCode(request), code);
        return;
    }
    QCOMPARE(CalcCode(request), std::optional<int>(code));
    // A difference code of 0 means that nothing is subtracted. This holds for the First picker
    // too, because its request leaves the second inventory unchosen.
    QCOMPARE(CalcDiffCode(request), 0);
}

// Samples chiefly the ends of the columns, where a shift in spacing would show. Boxes stand 360
// apart: in the VISTAS picker index 4 is expected at 360 + 4 * 360 = 1800, and in the first
// difference picker index 15, the eleventh of its column, at 360 + 10 * 360 = 3960.
void CodeTablesTest::inventoryPlaces_data()
{
    QTest::addColumn<InventoryPicker>("picker");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");

    QTest::newRow("Option3(0)") << InventoryPicker::Vistas << 0 << 240 << 360;
    QTest::newRow("Option3(4)") << InventoryPicker::Vistas << 4 << 240 << 1800;
    QTest::newRow("Option4(0) alone on top") << InventoryPicker::Sami << 0 << 1800 << 360;
    QTest::newRow("Option4(1)") << InventoryPicker::Sami << 1 << 240 << 720;
    QTest::newRow("Option4(5)") << InventoryPicker::Sami << 5 << 240 << 2160;
    QTest::newRow("Option4(6)") << InventoryPicker::Sami << 6 << 3000 << 720;
    QTest::newRow("Option4(10)") << InventoryPicker::Sami << 10 << 3000 << 2160;
    QTest::newRow("Option5(3)") << InventoryPicker::Cair << 3 << 120 << 1440;
    QTest::newRow("Option6(4)") << InventoryPicker::First << 4 << 120 << 1800;
    QTest::newRow("Option6(5)") << InventoryPicker::First << 5 << 3000 << 360;
    QTest::newRow("Option6(15)") << InventoryPicker::First << 15 << 3000 << 3960;
    QTest::newRow("Option6(16)") << InventoryPicker::First << 16 << 6960 << 360;
    QTest::newRow("Option6(19)") << InventoryPicker::First << 19 << 6960 << 1440;
    // The third column of the second picker starts at 6600, not at 6960 as in the first picker, so
    // the two layouts cannot be one shared list of places.
    QTest::newRow("Option7(16) further left") << InventoryPicker::Second << 16 << 6600 << 360;
    QTest::newRow("Option7(19)") << InventoryPicker::Second << 19 << 6600 << 1440;
}

void CodeTablesTest::inventoryPlaces()
{
    QFETCH(InventoryPicker, picker);
    QFETCH(int, index);
    const InventoryRow* row = FindInventory(picker, index);
    QVERIFY(row);
    QTEST(row->place.left, "left");
    QTEST(row->place.top, "top");
}

// The code is the index plus one, written with two digits, so index 9 has code "10". It is the
// third box of the second column and therefore stands at 360 + 2 * 360 = 1080.
void CodeTablesTest::tier1Categories_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");

    struct Box
    {
        const char* code;
        const char* caption;
        int left;
        int top;
    };
    // Two columns of seven.
    const Box boxes[] = {
        { "01", "Fuel Combustion  Electrical  Utility", 720, 360 },
        { "02", "Fuel Combustion Industrial", 720, 720 },
        { "03", "Fuel Combustion Other", 720, 1080 },
        { "04", "Chemical and Allied Product Manufacturing", 720, 1440 },
        { "05", "Metals Processing", 720, 1800 },
        { "06", "Petroleum and Related Industries", 720, 2160 },
        { "07", "Other Industrial Processes", 720, 2520 },
        { "08", "Solvent Utilization", 5280, 360 },
        { "09", "Storage & Transport", 5280, 720 },
        { "10", "Waste Disposal and Recycling", 5280, 1080 },
        { "11", "Highway Vehicles", 5280, 1440 },
        { "12", "Off - Highway", 5280, 1800 },
        { "13", "Natural Sources", 5280, 2160 },
        { "14", "Miscellaneous", 5280, 2520 },
    };
    int index = 0;
    for (const Box& box : boxes) {
        QTest::addRow("CheckT1(%d)", index) << index << box.code << box.caption << box.left << box.top;
        ++index;
    }
}

void CodeTablesTest::tier1Categories()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    // The size is cast to int because QCOMPARE wants both sides to be of one type. As it comes
    // before the subscript, a shorter table fails here instead of being read past its end.
    QCOMPARE(static_cast<int>(Tier1Categories().size()), kTier1Count);
    const Tier1Row& row = Tier1Categories()[index];
    QCOMPARE(row.index, index);
    QCOMPARE(Q(row.code), code);
    QTEST(Q(row.caption), "caption");
    QTEST(row.place.left, "left");
    QTEST(row.place.top, "top");

    QueryRequest request;
    // Report kind 9 lists tier 1 categories, so the request is one in which the ticked box
    // matters. One tick must give one code, which also shows that a fresh request has no other box
    // ticked.
    request.reportKind = 9;
    request.tier1Categories[index] = true;
    const auto list = Tier1CodeList(request);
    QCOMPARE(list.size(), std::size_t(1));
    QCOMPARE(Q(list[0]), code);
}

// The row and column are places in the grid of the box's own frame, so they start again at 0, 0
// for each frame.
void CodeTablesTest::tier2Categories_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wraps");

    struct Box
    {
        int index;
        const char* code;
        const char* caption;
        const char* frame;
        int row;
        int column;
        // Wrapping is the exception, so it comes last with a default and is left out of the rows
        // that do not wrap.
        bool wraps = false;
    };
    // The order follows the index, which need not follow the grid: in fraT2Stor, boxes 54 and 55
    // stand in grid row 3 while 56 and 57 stand in row 2. Captions must match exactly, down to the
    // space that ends the one at index 23.
    const Box boxes[] = {
        { 0, "0101", "Coal", "fraT2Elec", 0, 0 },
        { 1, "0102", "Oil", "fraT2Elec", 0, 1 },
        { 2, "0103", "Gas", "fraT2Elec", 0, 2 },
        { 3, "0104", "Other", "fraT2Elec", 0, 3 },
        { 4, "0105", "Internal Combustion", "fraT2Elec", 0, 4 },
        { 5, "0201", "Coal", "fraT2Indust", 0, 0 },
        { 6, "0202", "Oil", "fraT2Indust", 0, 1 },
        { 7, "0203", "Gas", "fraT2Indust", 0, 2 },
        { 8, "0204", "Other", "fraT2Indust", 0, 3 },
        { 9, "0205", "Internal Combustion", "fraT2Indust", 0, 4 },
        { 10, "0301", "Commercial/Institutional Coal", "fraT2Other", 0, 0 },
        { 11, "0302", "Commercial/Institutional Oil", "fraT2Other", 0, 1 },
        { 12, "0303", "Commercial/Institutional Gas", "fraT2Other", 0, 2 },
        { 13, "0304", "Miscellaneous Fuel Combustion", "fraT2Other", 1, 0 },
        { 14, "0305", "Residential Wood", "fraT2Other", 1, 1 },
        { 15, "0306", "Residential Other", "fraT2Other", 1, 2 },
        { 16, "0401", "Organic Chemical", "fraT2Chem", 0, 0 },
        { 17, "0402", "Inorganic Chemical", "fraT2Chem", 0, 1 },
        { 18, "0403", "Polymer and Resin", "fraT2Chem", 0, 2 },
        { 19, "0404", "Agriculture and Chemical", "fraT2Chem", 0, 3 },
        { 20, "0405", "Paint, Varnish, Lacquer, and Enamel", "fraT2Chem", 1, 0 },
        { 21, "0406", "Pharmaceutical", "fraT2Chem", 1, 1 },
        { 22, "0407", "Other Chemical Manufacturing", "fraT2Chem", 1, 2 },
        { 23, "0501", "Non-ferous ", "fraT2Metal", 0, 0 },
        { 24, "0502", "Ferrous", "fraT2Metal", 0, 1 },
        { 25, "0503", "Metals Processing NEC", "fraT2Metal", 0, 2 },
        { 26, "0601", "Oil and Gas Production", "fraT2Pet", 0, 0 },
        { 27, "0602", "Petroleum and Refineries and Related", "fraT2Pet", 0, 1 },
        { 28, "0603", "Asphalt Manufacturing", "fraT2Pet", 0, 2 },
        { 29, "0701", "Agriculture, Food and Kindred Products", "fraT2OtInd", 0, 0, true },
        { 30, "0702", "Textiles, Leather, and Apparel Products", "fraT2OtInd", 0, 1, true },
        { 31, "0703", "Wood, Pulp, Paper and Publishing Products", "fraT2OtInd", 0, 2, true },
        { 32, "0704", "Rubber and Miscellaneous Plastic Products", "fraT2OtInd", 0, 3, true },
        { 33, "0705", "Mineral Products", "fraT2OtInd", 1, 0 },
        { 34, "0706", "Machinery Products", "fraT2OtInd", 1, 1 },
        { 35, "0707", "Electronic Equipment", "fraT2OtInd", 1, 2 },
        { 36, "0708", "Transportation Equipment", "fraT2OtInd", 2, 0 },
        { 37, "0709", "Construction", "fraT2OtInd", 2, 1 },
        { 38, "0710", "Miscellaneous Industrial Processes", "fraT2OtInd", 2, 2 },
        { 39, "0801", "Degreasing", "fraT2Sol", 0, 0 },
        { 40, "0802", "Graphic Arts", "fraT2Sol", 0, 1 },
        { 41, "0803", "Dry Cleaning", "fraT2Sol", 0, 2 },
        { 42, "0804", "Surface Coating", "fraT2Sol", 0, 3 },
        { 43, "0805", "Other Industrial", "fraT2Sol", 1, 0 },
        { 44, "0806", "Nonindustrial", "fraT2Sol", 1, 1 },
        { 45, "0807", "Solvent Utilization NEC", "fraT2Sol", 1, 2 },
        { 46, "0901", "Bulk Terminals and Plants", "fraT2Stor", 0, 0 },
        { 47, "0902", "Petroleum an Betroleum Product Storage", "fraT2Stor", 0, 1 },
        { 48, "0903", "Petroleum an Betroleum Product Transport", "fraT2Stor", 0, 2 },
        { 49, "0904", "Service Stations:  Stage I", "fraT2Stor", 1, 0 },
        { 50, "0905", "Service Stations:  Stage II", "fraT2Stor", 1, 1 },
        { 51, "0906", "Service Stations:  Breathing and Emptying", "fraT2Stor", 1, 2 },
        { 52, "0907", "Organic Chemical Storage", "fraT2Stor", 2, 0 },
        { 53, "0908", "Organic Chemical Transport", "fraT2Stor", 2, 1 },
        { 54, "0909", "Inorganic Chemical Storage", "fraT2Stor", 3, 0 },
        { 55, "0910", "Inorganic Chemical Transport", "fraT2Stor", 3, 1 },
        { 56, "0911", "Bulk Materials Storage", "fraT2Stor", 2, 2 },
        { 57, "0912", "Bulk Materials Transport", "fraT2Stor", 2, 3, true },
        { 58, "1001", "Incineration", "fraT2Waste", 0, 0 },
        { 59, "1002", "Open Burning", "fraT2Waste", 0, 1 },
        { 60, "1003", "Publicly Owned Treatment Works", "fraT2Waste", 0, 2, true },
        { 61, "1004", "Industrial Waste Water", "fraT2Waste", 0, 3 },
        { 62, "1005", "Treatment Storage and Disposal Facility", "fraT2Waste", 1, 0, true },
        { 63, "1006", "Landfills", "fraT2Waste", 1, 1 },
        { 64, "1007", "Other", "fraT2Waste", 1, 2 },
        { 65, "1101", "Light-Duty Gas Vehicles and Motorcycles", "fraT2High", 0, 0, true },
        { 66, "1102", "Light-Duty Gas Trucks", "fraT2High", 0, 1 },
        { 67, "1103", "Heavy-Duty Gas Vehicles", "fraT2High", 0, 2 },
        { 68, "1104", "Diesels", "fraT2High", 0, 3 },
        { 69, "1201", "Non-Road Gasoline", "fraT2Off", 0, 0 },
        { 70, "1202", "Non-Road Disesel", "fraT2Off", 0, 1 },
        { 71, "1203", "Aircraft", "fraT2Off", 0, 2 },
        { 72, "1204", "Marine Vessels", "fraT2Off", 0, 3 },
        { 73, "1205", "Railroads", "fraT2Off", 0, 4 },
        { 74, "1301", "Biogenic", "fraT2Nat", 0, 0 },
        { 75, "1302", "Geogenic", "fraT2Nat", 0, 1 },
        { 76, "1303", "Miscellaneous", "fraT2Nat", 0, 2 },
        { 77, "1401", "Agriculture and Forestry", "fraT2Misc", 0, 0 },
        { 78, "1402", "Other Combustion", "fraT2Misc", 0, 1 },
        { 79, "1403", "Catastrophic/Accidental Releases", "fraT2Misc", 0, 2 },
        { 80, "1404", "Repair Shops", "fraT2Misc", 1, 0 },
        { 81, "1405", "Health Services", "fraT2Misc", 1, 1 },
        { 82, "1406", "Cooling Towers", "fraT2Misc", 1, 2 },
        { 83, "1407", "Fugitive Dust", "fraT2Misc", 2, 0 },
    };
    for (const Box& box : boxes)
        QTest::addRow("Check2(%d)", box.index)
            << box.index << box.code << box.caption << box.frame << box.row << box.column << box.wraps;
}

void CodeTablesTest::tier2Categories()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    QCOMPARE(static_cast<int>(Tier2Categories().size()), kTier2Count);
    const Tier2Row& row = Tier2Categories()[index];
    QCOMPARE(row.index, index);
    QCOMPARE(Q(row.code), code);
    QTEST(Q(row.caption), "caption");
    QTEST(row.row, "row");
    QTEST(row.column, "column");
    QTEST(row.wraps, "wraps");
    // The group is looked up from the box index. For index 20 it must be the group of boxes 16 to
    // 22, whose frame is fraT2Chem and whose code "04" begins the box's code "0405".
    const Tier2GroupRow* group = Tier2GroupOf(index);
    QVERIFY(group);
    QTEST(Q(group->frameName), "frame");
    // A box's code starts with the tier 1 code of its group.
    QCOMPARE(Q(group->code), code.left(2));

    QueryRequest request;
    // Report kind 12 lists tier 2 categories, as kind 9 does for tier 1.
    request.reportKind = 12;
    request.tier2Categories[index] = true;
    const auto list = Tier2CodeList(request);
    QCOMPARE(list.size(), std::size_t(1));
    QCOMPARE(Q(list[0]), code);
}

// First and last are both inclusive, and each group starts one past the end of the one before, so
// the 14 groups cover boxes 0 to 83 without a gap. A frame starts 105 below the end of the one
// above: the first ends at 360 + 615 = 975 and the second starts at 1080. Page 1 begins with group
// "09", where the top goes back to 360.
void CodeTablesTest::tier2Groups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");

    QTest::newRow("01") << 0 << "fraT2Elec"
                        << "Fuel Combustion Electrical Utility" << 0 << 4 << 0 << 360 << 615;
    QTest::newRow("02") << 1 << "fraT2Indust"
                        << "Fuel Combustion Industrial" << 5 << 9 << 0 << 1080 << 615;
    QTest::newRow("03") << 2 << "fraT2Other"
                        << "Fuel Combustion Other" << 10 << 15 << 0 << 1800 << 855;
    QTest::newRow("04") << 3 << "fraT2Chem"
                        << "Chemical and Allied Product Manufacturing" << 16 << 22 << 0 << 2760 << 855;
    QTest::newRow("05") << 4 << "fraT2Metal"
                        << "Metals Processing" << 23 << 25 << 0 << 3720 << 615;
    QTest::newRow("06") << 5 << "fraT2Pet"
                        << "Petroleum and Related Industries" << 26 << 28 << 0 << 4440 << 615;
    QTest::newRow("07") << 6 << "fraT2OtInd"
                        << "Other Industrial Processes" << 29 << 38 << 0 << 5160 << 1335;
    QTest::newRow("08") << 7 << "fraT2Sol"
                        << "Solvent Utilization" << 39 << 45 << 0 << 6600 << 1095;
    // The group captions are texts of their own, not copies of the tier 1 captions. Here the frame
    // says "Storage and Transport" while the tier 1 box says "Storage & Transport".
    QTest::newRow("09") << 8 << "fraT2Stor"
                        << "Storage and Transport" << 46 << 57 << 1 << 360 << 1815;
    QTest::newRow("10") << 9 << "fraT2Waste"
                        << "Waste Disposal and Recycling" << 58 << 64 << 1 << 2280 << 1095;
    QTest::newRow("11") << 10 << "fraT2High"
                        << "Highway Vehicles" << 65 << 68 << 1 << 3480 << 735;
    QTest::newRow("12") << 11 << "fraT2Off"
                        << "Off-highway" << 69 << 73 << 1 << 4320 << 855;
    QTest::newRow("13") << 12 << "fraT2Nat"
                        << "Natural Sources" << 74 << 76 << 1 << 5280 << 735;
    QTest::newRow("14") << 13 << "fraT2Misc"
                        << "Miscellaneous" << 77 << 83 << 1 << 6120 << 1455;
}

void CodeTablesTest::tier2Groups()
{
    QFETCH(int, group);
    QCOMPARE(Tier2Groups().size(), std::size_t(14));
    const Tier2GroupRow& row = Tier2Groups()[group];
    // The row tag doubles as the expected code, so the tags in tier2Groups_data are data and
    // cannot be reworded freely.
    QCOMPARE(Q(row.code), QString::fromLatin1(QTest::currentDataTag()));
    QTEST(Q(row.frameName), "frame");
    QTEST(Q(row.caption), "caption");
    QTEST(row.firstIndex, "first");
    QTEST(row.lastIndex, "last");
    QTEST(row.page, "page");
    // Left and width are the same for all groups, so they are written here and have no column.
    QCOMPARE(row.place.left, 120);
    QCOMPARE(row.place.width, 9255);
    QTEST(row.place.top, "top");
    QTEST(row.place.height, "height");
}

// For the 51 boxes in this list the index is also the state's code. The numbers 3, 7, 14, 43 and
// 52 have no box and so no row.
void CodeTablesTest::states_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("code");

    const std::pair<int, const char*> boxes[] = {
        { 1, "Alabama" },
        { 2, "Alaska" },
        { 4, "Arizona" },
        { 5, "Arkansas" },
        { 6, "California" },
        { 8, "Colorado" },
        { 9, "Connecticut" },
        { 10, "Delaware" },
        { 11, "District of Columbia" },
        { 12, "Florida" },
        { 13, "Georgia" },
        { 15, "Hawaii" },
        { 16, "Idaho" },
        { 17, "Illinois" },
        { 18, "Indiana" },
        { 19, "Iowa" },
        { 20, "Kansas" },
        { 21, "Kentucky" },
        { 22, "Louisiana" },
        { 23, "Maine" },
        { 24, "Maryland" },
        { 25, "Massachusetts" },
        { 26, "Michigan" },
        { 27, "Minnesota" },
        { 28, "Mississippi" },
        { 29, "Missouri" },
        { 30, "Montana" },
        { 31, "Nebraska" },
        { 32, "Nevada" },
        { 33, "New Hampshire" },
        { 34, "New Jersey" },
        { 35, "New Mexico" },
        { 36, "New York" },
        { 37, "North Carolina" },
        { 38, "Norh Dakota" },
        { 39, "Ohio" },
        { 40, "Oklahoma" },
        { 41, "Oregon" },
        { 42, "Pennsylvania" },
        { 44, "Rhode Island" },
        { 45, "South Carolina" },
        { 46, "South Dakota" },
        { 47, "Tennessee" },
        { 48, "Texas" },
        { 49, "Utah" },
        { 50, "Vermont" },
        { 51, "Virginia" },
        { 53, "Washington" },
        { 54, "West Virginia" },
        { 55, "Wisconsin" },
        { 56, "Wyoming" },
    };
    // The index is streamed twice, first as the box and then as the code expected from it.
    for (const auto& [index, caption] : boxes)
        QTest::addRow("Check1(%d)", index) << index << caption << index;
    // Box 57 is the one whose index is not its code. Iowa has two boxes, 19 and 57, and both give
    // code 19.
    QTest::newRow("Check1(57) visible Iowa") << 57 << "Iowa" << 19;
}

void CodeTablesTest::states()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QCOMPARE(static_cast<int>(States().size()), kStateBoxCount);
    QVERIFY(HasStateBox(index));
    const StateRow* row = FindState(index);
    QVERIFY(row);
    QCOMPARE(row->index, index);
    QTEST(Q(row->caption), "caption");
    QCOMPARE(row->code, code);

    // A single ticked box must give a single code. For box 57 the list holds 19, so the box number
    // itself never reaches the list.
    const QueryRequest request = WithStates({ index });
    QCOMPARE(StateCodeList(request), std::vector<int>({ code }));
}

// Boxes stand 360 apart, save below the District of Columbia, whose taller box pushes Florida down
// by 600, from 3240 to 3840. A number without a box takes up no space: Rhode Island, 44, is the
// sixth box of its column and stands at 360 + 5 * 360 = 2160.
void CodeTablesTest::statePlaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");

    QTest::newRow("Alabama first") << 1 << 120 << 360 << 255;
    QTest::newRow("District of Columbia two lines") << 11 << 120 << 3240 << 495;
    QTest::newRow("Florida below the tall box") << 12 << 120 << 3840 << 255;
    QTest::newRow("Indiana") << 18 << 120 << 5640 << 255;
    QTest::newRow("Iowa 57 in alphabetical place") << 57 << 120 << 6000 << 255;
    QTest::newRow("Kansas last of column 1") << 20 << 120 << 6360 << 255;
    QTest::newRow("Kentucky") << 21 << 1680 << 360 << 255;
    QTest::newRow("North Carolina") << 37 << 1680 << 6120 << 255;
    QTest::newRow("Norh Dakota") << 38 << 3360 << 360 << 255;
    QTest::newRow("Rhode Island after the gap") << 44 << 3360 << 2160 << 255;
    QTest::newRow("Wyoming") << 56 << 3360 << 6120 << 255;
    // Box 19 has a place well below the last visible box of its column, which is at 6360. Box 57
    // takes Iowa's place between Indiana and Kansas.
    QTest::newRow("Iowa 19 below the frame") << 19 << 120 << 7200 << 255;
}

void CodeTablesTest::statePlaces()
{
    QFETCH(int, index);
    const StateRow* row = FindState(index);
    QVERIFY(row);
    QTEST(row->place.left, "left");
    QTEST(row->place.top, "top");
    QTEST(row->place.height, "height");
    // Widths vary from box to box, so a range is checked, and the message gives the width that
    // fell outside it.
    QVERIFY2(
        row->place.width >= 1095 && row->place.width <= 1695, qPrintable(QString::number(row->place.width)));
}

namespace {

// The three optional fields come last with a default of none, so a preset that is no region stops
// after its place. A region without a hatch still writes std::nullopt, because the legend place
// follows it.
struct ExpectedPreset
{
    const char* name;
    const char* caption;
    QList<int> boxes;
    int left;
    int top;
    // The region on the map, as 0xRRGGBB colours: none for a preset that
    // is no region.
    std::optional<int> fill = std::nullopt;
    std::optional<int> hatch = std::nullopt;
    // Counts from 0 in the west: WRAP is 0, CENRAP 1, Midwest RPO 2, MANE - VU 3 and VISTAS 4.
    // This is separate from the preset's index.
    std::optional<int> legendPlace = std::nullopt;
};

// Leaves out the five numbers without a box, and 19, since Iowa is seen as box 57. That makes 57 -
// 6 = 51 boxes: the 50 states and the District of Columbia.
QList<int> EveryVisibleBox()
{
    QList<int> all;
    for (int i = 1; i <= 57; ++i)
        if (i != 3 && i != 7 && i != 14 && i != 19 && i != 43 && i != 52)
            all << i;
    return all;
}

// One row per preset, in index order; the legend reads west to east.
const ExpectedPreset kExpectedPresets[] = {
    { "VISTAS", "VISTAS", { 1, 12, 13, 21, 28, 37, 45, 47, 51, 54 }, 240, 4320, 0xD4D4D4, 0x969696, 4 },
    { "CENRAP", "CENRAP", { 5, 20, 22, 27, 29, 31, 40, 48, 57 }, 240, 4680, 0xFFFFFF, std::nullopt, 1 },
    { "Midwest RPO", "Midwest RPO", { 17, 18, 26, 39, 55 }, 240, 5040, 0x8030A0, std::nullopt, 2 },
    { "MANE - VU", "MANE - VU", { 9, 10, 11, 23, 24, 25, 33, 34, 36, 42, 44, 50 }, 1680, 4320, 0xFFE600,
        std::nullopt, 3 },
    { "WRAP", "WRAP", { 2, 4, 6, 8, 15, 16, 30, 32, 35, 38, 41, 46, 49, 53, 56 }, 1680, 4680, 0xD71E1E,
        std::nullopt, 0 },
    { "SAMI", "Southern Appalachian Mountains Initiative (SAMI)", { 1, 13, 21, 37, 45, 47, 51, 54 }, 240,
        5880 },
    { "all 50", "Select all 50 United States", EveryVisibleBox(), 240, 3480 },
};

// Packs a colour into one number so that it can be compared with the 0xRRGGBB values above: red
// 0x80, green 0x30 and blue 0xA0 give 0x8030A0. No colour stays none and is not mistaken for
// black, which would be 0.
std::optional<int> Hex(std::optional<Rgb> colour)
{
    if (!colour)
        return std::nullopt;
    return colour->red << 16 | colour->green << 8 | colour->blue;
}

} // namespace

void CodeTablesTest::presets_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<std::optional<int>>("fill");
    QTest::addColumn<std::optional<int>>("hatch");
    QTest::addColumn<std::optional<int>>("legendPlace");

    int index = 0;
    for (const ExpectedPreset& preset : kExpectedPresets) {
        // The preset's name is just the row tag, and its index is counted. Other checks rely on
        // this order: regionalPresetsCoverEveryVisibleBoxOnce takes VISTAS from index 0 and SAMI
        // from index 5.
        QTest::newRow(preset.name) << index << preset.caption << preset.boxes << preset.left << preset.top
                                   << preset.fill << preset.hatch << preset.legendPlace;
        ++index;
    }
}

void CodeTablesTest::presets()
{
    QFETCH(int, index);
    QFETCH(QList<int>, boxes);
    QCOMPARE(Presets().size(), std::size(kExpectedPresets));
    const PresetRow& row = Presets()[index];
    QCOMPARE(row.index, index);
    QTEST(Q(row.caption), "caption");
    // Compares the boxes in order, so a preset with the same boxes in another order fails. The
    // row's boxes are copied into a QList to match the type of the column.
    QCOMPARE(QList<int>(row.boxes.begin(), row.boxes.end()), boxes);
    QTEST(row.place.left, "left");
    QTEST(row.place.top, "top");
    // Names the box that has no check box behind it, such as 43, which the comparison of whole
    // lists would not single out.
    for (int box : row.boxes)
        QVERIFY2(HasStateBox(box), qPrintable(QString::number(box)));
    // The region is tested before it is read, because a preset such as SAMI has none. The fill is
    // wrapped in an optional so that both branches have one type.
    QTEST(Hex(row.region ? std::optional(row.region->fill) : std::nullopt), "fill");
    // The hatch is optional in itself, so none comes both from a preset without a region and from
    // a region without a hatch, such as WRAP.
    QTEST(Hex(row.region ? row.region->hatch : std::nullopt), "hatch");
    QTEST(row.region ? std::optional(row.region->legendPlace) : std::nullopt, "legendPlace");
}

// Together the five regions must divide up the visible boxes. A multiset keeps repeats, so a box
// placed in two regions counts 2 and fails, where a set would hide it. SAMI and "all 50" are no
// regions and are passed over, since their boxes lie in regions already.
void CodeTablesTest::regionalPresetsCoverEveryVisibleBoxOnce()
{
    std::multiset<int> covered;
    for (const PresetRow& preset : Presets())
        if (preset.region)
            for (int box : preset.boxes)
                covered.insert(box);
    for (const StateRow& state : States()) {
        // Box 19 must be in no region, because Iowa is counted through box 57 in CENRAP.
        const int expected = state.index == kHiddenIowaBox ? 0 : 1;
        QCOMPARE(static_cast<int>(covered.count(state.index)), expected);
    }
    // The loop above asks about known boxes alone; the total also catches a number that has no
    // state row. The regions add up to 10 + 9 + 5 + 12 + 15 = 51.
    QCOMPARE(static_cast<int>(covered.size()), 51);
    // SAMI must lie within VISTAS. Its eight boxes are those of VISTAS without 12 and 28.
    const auto vistas = Presets()[0].boxes;
    for (int box : Presets()[5].boxes)
        QVERIFY(std::find(vistas.begin(), vistas.end(), box) != vistas.end());
}

// The first six columns are indices into the family list and the pickers; the last two are the
// codes expected from them. Most rows also fill in pickers that should not count, as a user leaves
// them behind when changing family, so a rule that read the wrong picker would give another code.
void CodeTablesTest::inventoryRule_data()
{
    QTest::addColumn<std::optional<int>>("family");
    QTest::addColumn<std::optional<int>>("vistas");
    QTest::addColumn<std::optional<int>>("sami");
    QTest::addColumn<std::optional<int>>("cair");
    QTest::addColumn<std::optional<int>>("first");
    QTest::addColumn<std::optional<int>>("second");
    QTest::addColumn<std::optional<int>>("calc");
    QTest::addColumn<int>("calcDiff");

    // The cells need the exact type std::optional<int>; a bare number or std::nullopt would not
    // fit the columns.
    const std::optional<int> none;
    using O = std::optional<int>;
    QTest::newRow("nothing chosen") << none << none << none << none << none << none << none << 0;
    // With no family chosen, VISTAS index 1 gives 16, and the second inventory left at 19
    // subtracts nothing.
    QTest::newRow("no family: the VISTAS picker counts")
        << none << O(1) << O(3) << O(2) << O(7) << O(19) << O(16) << 0;
    // Once a family is chosen there is no falling back: the VISTAS index is still 1, yet the
    // result is none.
    QTest::newRow("SAMI without SAMI inventory ignores VISTAS")
        << O(1) << O(1) << none << none << none << none << none << 0;
    QTest::newRow("SAMI ignores the other pickers")
        << O(1) << O(4) << O(10) << O(3) << O(0) << O(19) << O(11) << 0;
    QTest::newRow("CAIR without CAIR inventory") << O(2) << O(0) << O(5) << none << O(1) << O(1) << none << 0;
    QTest::newRow("CAIR") << O(2) << O(0) << O(5) << O(0) << none << none << O(20) << 0;
    // Index 12 of the first picker has code 8 and index 19 of the second has code 23, so the pair
    // is 8 and 23.
    QTest::newRow("difference SAMI 2040 A2 minus CAIR 2020")
        << O(3) << none << none << none << O(12) << O(19) << O(8) << 23;
    QTest::newRow("difference without second inventory")
        << O(3) << O(1) << none << none << O(12) << none << O(8) << 0;
    // The two codes are worked out independently. With no first inventory there is no Calc code,
    // but index 5 of the second picker still gives 1.
    QTest::newRow("difference without first inventory")
        << O(3) << O(1) << none << none << none << O(5) << none << 1;
    // Choosing the same inventory on both sides is not refused; both codes are 16.
    QTest::newRow("difference of one inventory with itself")
        << O(3) << none << none << none << O(1) << O(1) << O(16) << 16;
    QTest::newRow("difference ignores the family pickers")
        << O(3) << O(4) << O(2) << O(1) << O(0) << O(19) << O(15) << 23;
    QTest::newRow("VISTAS ignores an earlier difference")
        << O(0) << O(4) << none << none << O(12) << O(19) << O(19) << 0;
    QTest::newRow("VISTAS without VISTAS inventory")
        << O(0) << none << O(3) << O(3) << O(3) << O(3) << none << 0;
}

void CodeTablesTest::inventoryRule()
{
    QueryRequest request;
    QFETCH(std::optional<int>, family);
    QFETCH(std::optional<int>, vistas);
    QFETCH(std::optional<int>, sami);
    QFETCH(std::optional<int>, cair);
    QFETCH(std::optional<int>, first);
    QFETCH(std::optional<int>, second);
    request.inventoryFamily = family;
    request.vistasInventory = vistas;
    request.samiInventory = sami;
    request.cairInventory = cair;
    request.firstInventory = first;
    request.secondInventory = second;
    QTEST(CalcCode(request), "calc");
    QTEST(CalcDiffCode(request), "calcDiff");
}

void CodeTablesTest::listKindAndCodeLists()
{
    QueryRequest request;
    QCOMPARE(ListKind(request), CategoryListKind::Tier1); // no report kind chosen
    QVERIFY(Tier1CodeList(request).empty());

    // Boxes are ticked out of order, and the lists must still come out in box order: 10, 0 and 13
    // give "01", "11" and "14". Both lists are filled while no report kind is set, so neither
    // depends on the list kind.
    request.tier1Categories[10] = request.tier1Categories[0] = request.tier1Categories[13] = true;
    request.tier2Categories[83] = request.tier2Categories[0] = request.tier2Categories[47] = true;
    QCOMPARE(Tier1CodeList(request), std::vector<std::string_view>({ "01", "11", "14" }));
    QCOMPARE(Tier2CodeList(request), std::vector<std::string_view>({ "0101", "0902", "1407" }));

    // Kind 4 shows no category list, even though boxes are still ticked from above. Its query code
    // is 3, so index and code must not be mixed up.
    request.reportKind = 4;
    QCOMPARE(QueryCode(request), std::optional<int>(3));
    QCOMPARE(ListKind(request), CategoryListKind::None);

    // The box indices rise with the codes, so the tier 2 list is in code order.
    QueryRequest all;
    all.tier2Categories.fill(true);
    const auto codes = Tier2CodeList(all);
    QCOMPARE(static_cast<int>(codes.size()), kTier2Count);
    // The codes are compared as text. As each has four digits, text order is also number order.
    QVERIFY(std::is_sorted(codes.begin(), codes.end()));
}

// The codes must come out in rising order of state code, not of box number. Ticking 51, 37 and 57
// gives 19, 37 and 51: box 57 has the highest number but stands for Iowa, so its code moves to the
// front.
void CodeTablesTest::stateRule_data()
{
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<QList<int>>("codes");

    QTest::newRow("none") << QList<int> {} << QList<int> {};
    QTest::newRow("57 goes in Iowa's place") << QList<int> { 51, 37, 57 } << QList<int> { 19, 37, 51 };
    QTest::newRow("57 between 18 and 20") << QList<int> { 20, 57, 18 } << QList<int> { 18, 19, 20 };
    QTest::newRow("box 19 like box 57") << QList<int> { 19 } << QList<int> { 19 };
    QTest::newRow("first and last") << QList<int> { 56, 1 } << QList<int> { 1, 56 };
    // The two loops differ at Iowa. The boxes leave out 19 and go on to 57, while the codes keep
    // 19 and stop at 56, so both lists have 51 entries.
    QList<int> allBoxes, allCodes;
    for (int i = 1; i <= 57; ++i)
        if (i != 3 && i != 7 && i != 14 && i != 19 && i != 43 && i != 52)
            allBoxes << i;
    for (int i = 1; i <= 56; ++i)
        if (i != 3 && i != 7 && i != 14 && i != 43 && i != 52)
            allCodes << i;
    QTest::newRow("every visible box") << allBoxes << allCodes;
}

// The ticks are set in the order the row gives them, but the request keeps a flag per box, so that
// order is lost. The list is compared in order and shows the sorting done by StateCodeList.
void CodeTablesTest::stateRule()
{
    QFETCH(QList<int>, boxes);
    QFETCH(QList<int>, codes);
    QueryRequest request;
    for (int box : boxes)
        request.stateBoxes[box] = true;
    const std::vector<int> list = StateCodeList(request);
    QCOMPARE(QList<int>(list.begin(), list.end()), codes);
}

// Goes the other way, from a code to its row, and expects a null pointer where no row has the
// code. The first lookups use rows whose index and code differ, so a lookup that confused the two
// would fail: query code 11 belongs to index 9.
void CodeTablesTest::lookupsByCode()
{
    QCOMPARE(FindReportKindByQueryCode(11)->index, 9);
    QCOMPARE(FindReportKindByQueryCode(1)->index, 3);
    QVERIFY(!FindReportKindByQueryCode(0));
    QVERIFY(!FindReportKindByQueryCode(UnusedQueryCode()));
    QCOMPARE(FindGeographyModeByCode(2)->index, 1);
    QVERIFY(!FindGeographyModeByCode(3));
    // An inventory code needs its picker as well, because the same code stands at different
    // indices: 8 is index 12 here and index 7 in the SAMI picker.
    QCOMPARE(FindInventoryByCode(InventoryPicker::First, 8)->index, 12);
    QCOMPARE(FindInventoryByCode(InventoryPicker::Second, 23)->index, 19);
    // These lie around the codes in use: 0 means no difference, 12 to 14 fall between SAMI's last
    // code, 11, and VISTAS's first, 15, and 24 is one past CAIR's last.
    for (int unused : { 0, 12, 13, 14, 24 })
        QVERIFY(!FindInventoryByCode(InventoryPicker::First, unused));
    QCOMPARE(FindTier1ByCode("14")->index, 13);
    QVERIFY(!FindTier1ByCode("15"));
    // Codes are matched as whole text, so "1" does not find "01".
    QVERIFY(!FindTier1ByCode("1"));
    QCOMPARE(FindTier2ByCode("0405")->index, 20);
    QCOMPARE(FindTier2ByCode("0912")->index, 57);
    // The first group ends at "0105", so a code with a known tier 1 part can still be unknown.
    QVERIFY(!FindTier2ByCode("0106"));
    // Boxes 19 and 57 both have code 19, and the lookup must settle on box 19, the one whose index
    // equals its code. A caller that wants the visible box has to turn it into 57 itself.
    QCOMPARE(FindStateByCode(19)->index, 19);
    // 57 is a box number and not a state code, so it finds nothing here although FindState(57) has
    // a row.
    QVERIFY(!FindStateByCode(57));
    QVERIFY(!FindStateByCode(3));
    // HasStateBox and FindState must agree that there is no such box. Besides the five gaps, 0 and
    // 58 try the numbers just outside the range of 1 to 57.
    for (int missing : { 0, 3, 7, 14, 43, 52, 58 })
        QVERIFY(!HasStateBox(missing) && !FindState(missing));
}

// Starts the tests with a QCoreApplication and no GUI, so they need no display. The include below
// brings in the meta-object code, which is needed here because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(CodeTablesTest)
#include "tst_codetables.moc"
