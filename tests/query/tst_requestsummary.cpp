// A request in a few words: the columns of the list of past presses, in
// the wizard's captions.

#include "query/RequestSummary.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace test_support;

// Tests the three short texts made from a QueryRequest: its kind, its inventory and its area.
// columns_data() builds the requests with Request() and WithStates(), and Qt Test runs columns()
// once for each row to compare the texts. The requests travel through the table as QVariant
// values, so the type must be declared to Qt before addColumn and QFETCH name it.
Q_DECLARE_METATYPE(QueryRequest)

namespace {

// The family decides which picker takes the inventory; family 3, a difference, takes it as its
// first operand, and its second is left to the caller.
QueryRequest Request(int kind, int family, std::optional<int> inventory, int mode)
{
    QueryRequest request;
    request.reportKind = kind;
    request.inventoryFamily = family;
    request.geographyMode = mode;
    switch (family) {
    case 0:
        request.vistasInventory = inventory;
        break;
    case 1:
        request.samiInventory = inventory;
        break;
    case 2:
        request.cairInventory = inventory;
        break;
    default:
        request.firstInventory = inventory;
        break;
    }
    return request;
}

// Works on a copy, so one request can be the base of several rows.
QueryRequest WithStates(QueryRequest request, std::initializer_list<int> boxes)
{
    for (int box : boxes)
        request.stateBoxes[box] = true;
    return request;
}

} // namespace

class RequestSummaryTest : public QObject
{
    Q_OBJECT

private slots:
    void columns_data();
    void columns();
};

void RequestSummaryTest::columns_data()
{
    QTest::addColumn<QueryRequest>("request");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<QString>("area");

    QTest::newRow("nothing chosen") << QueryRequest() << "none chosen"
                                    << "none chosen"
                                    << "none chosen";
    // Ticked as 57, 37, 51: the boxes are flags and keep no order of ticking, so Iowa comes last.
    QTest::newRow("VISTAS, three states by name")
        << WithStates(Request(9, 0, 1, 1), { 57, 37, 51 }) << "Select One or more Tier 1 Categories: County"
        << "VISTAS, 2002 Base Case"
        << "North Carolina, Virginia, Iowa";
    QTest::newRow("SAMI, a preset's states")
        << WithStates(Request(4, 1, 10, 1), { 1, 13, 21, 37, 45, 47, 51, 54 })
        << "Report for every Tier 2 Category: State"
        << "SAMI, 2040 B3 (Beyond Bold)"
        << "Southern Appalachian Mountains Initiative (SAMI) (8 states)";
    // Four states that match no preset are counted, where the three above are named.
    QTest::newRow("CAIR without an inventory, four states")
        << WithStates(Request(8, 2, std::nullopt, 1), { 1, 2, 4, 5 }) << "Total for All Categories: Facility"
        << "Clean Air Interstate Rule (CAIR), none chosen"
        << "4 states";
    QueryRequest difference = Request(12, 3, 12, 0);
    difference.secondInventory = 19;
    // The states stay ticked under the GIS list; the list is the area.
    QTest::newRow("a difference over the GIS list")
        << WithStates(difference, { 1 }) << "Select One or more Tier 2 Categories: State"
        << "SAMI 2040 A2 (On the Way) minus CAIR 2020"
        << "ArcView or ArcMap list";
    // Inventory 0 is a real choice, not an absent one. With mode 1 and no box ticked the area
    // reads "no states", not "none chosen".
    QTest::newRow("a difference without its second")
        << Request(6, 3, 0, 1) << "Total for All Categories: County"
        << "Vistas 1999 Base Case minus none chosen"
        << "no states";
    // The other families' pickers do not count, as for the files.
    QueryRequest otherPickers = WithStates(Request(0, 2, 1, 1), { 6 });
    // Family 2 is chosen, so its inventory 1 must give CAIR 2010 whatever these two pickers hold.
    otherPickers.vistasInventory = 4;
    otherPickers.firstInventory = 3;
    QTest::newRow("another family's choice") << otherPickers << "Report for every Tier 1 Category: County"
                                             << "Clean Air Interstate Rule (CAIR), CAIR 2010"
                                             << "California";
}

void RequestSummaryTest::columns()
{
    QFETCH(QueryRequest, request);
    QFETCH(QString, kind);
    QFETCH(QString, inventory);
    QFETCH(QString, area);
    QCOMPARE(Q(ReportKindSummary(request)), kind);
    QCOMPARE(Q(InventorySummary(request)), inventory);
    QCOMPARE(Q(AreaSummary(request)), area);
}

QTEST_APPLESS_MAIN(RequestSummaryTest)
#include "tst_requestsummary.moc"
