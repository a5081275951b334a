// The grid of the tier 2 boxes inside a group frame, on its own: what the
// window's font happens to need there cannot show every rule.

#include "support/TestSupport.h"
#include "ui/main/WizardLayout.h"

#include <QTest>

using wizard::GridBox;
using wizard::LayOutGrid;

namespace {

const QRect kArea(8, 20, 600, 60);
constexpr int kGap = 8;

bool NoneOverlap(const std::vector<QRect>& places)
{
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            if (places[i].intersects(places[j]))
                return false;
        }
    }
    return true;
}

bool AllInside(const std::vector<QRect>& places, const QRect& area)
{
    for (const QRect& place : places) {
        if (!area.contains(place))
            return false;
    }
    return true;
}

} // namespace

class WizardLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test_support::IsolateSettings(); }

    void captionsThatFitShareColumnsAndRows();
    void wrappingBoxReachesIntoTheFreePlaceBelow();
    void wrappingBoxWithNoRoomBelowMakesItsRowTaller();
    void wrappingBoxWrapsWhereOneLineWouldFit();
    void rowsShareOutTheirOwnWidthWhenColumnsCannotFit();
    void captionsTooWideForAnyRowAreShrunkInside();
};

void WizardLayoutTest::captionsThatFitShareColumnsAndRows()
{
    const std::vector<GridBox> boxes = {
        { 0, 0, 100 },
        { 0, 1, 150 },
        { 0, 2, 90 },
        { 1, 0, 120 },
        { 1, 1, 60 },
    };
    const std::vector<QRect> places = LayOutGrid(boxes, kArea, kGap);
    QCOMPARE(places.size(), boxes.size());
    QVERIFY(NoneOverlap(places));
    QVERIFY(AllInside(places, kArea));
    // Columns line up across the rows and are at least as wide as needed.
    QCOMPARE(places[3].left(), places[0].left());
    QCOMPARE(places[4].left(), places[1].left());
    QVERIFY(places[0].width() >= 120);
    QVERIFY(places[1].width() >= 150);
    // The spare width is shared out: the last column ends at the right.
    QVERIFY(places[2].right() >= kArea.right() - 3);
    // Two rows of equal height fill the area.
    QCOMPARE(places[0].top(), kArea.top());
    QCOMPARE(places[3].top(), kArea.top() + kArea.height() / 2);
    QCOMPARE(places[0].height(), places[3].height());
}

void WizardLayoutTest::wrappingBoxReachesIntoTheFreePlaceBelow()
{
    // Four rows; the box at row 2, column 3 needs two lines and nothing
    // stands below it.
    const QRect area(8, 20, 600, 100);
    const std::vector<GridBox> boxes = {
        { 0, 0, 120 },
        { 0, 1, 120 },
        { 0, 2, 120 },
        { 1, 0, 120 },
        { 1, 1, 120 },
        { 1, 2, 120 },
        { 2, 0, 120 },
        { 2, 1, 120 },
        { 2, 2, 120 },
        { 2, 3, 250, 140, true },
        { 3, 0, 120 },
        { 3, 1, 120 },
    };
    const std::vector<QRect> places = LayOutGrid(boxes, area, kGap);
    QVERIFY(NoneOverlap(places));
    QVERIFY(AllInside(places, area));
    const QRect tall = places[9];
    QVERIFY(tall.width() < 250);
    QCOMPARE(tall.top(), places[6].top());
    QCOMPARE(tall.bottom(), places[10].bottom());
    // The rows themselves stay equal.
    QCOMPARE(places[0].height(), places[10].height());
}

void WizardLayoutTest::wrappingBoxWithNoRoomBelowMakesItsRowTaller()
{
    const std::vector<GridBox> boxes = {
        { 0, 0, 130 },
        { 0, 1, 400, 220, true },
        { 0, 2, 130 },
        { 1, 0, 130 },
        { 1, 1, 130 },
        { 1, 2, 130 },
    };
    const std::vector<QRect> places = LayOutGrid(boxes, kArea, kGap);
    QVERIFY(NoneOverlap(places));
    QVERIFY(AllInside(places, kArea));
    QVERIFY(places[1].width() < 400);
    QCOMPARE(places[0].height(), 2 * places[3].height());
    QCOMPARE(places[1].height(), places[0].height());
}

void WizardLayoutTest::wrappingBoxWrapsWhereOneLineWouldFit()
{
    // Wide columns: the wrapping boxes' one line fits, yet they take two.
    const QRect area(8, 20, 900, 100);
    const std::vector<GridBox> boxes = {
        { 0, 0, 120 },
        { 0, 1, 120 },
        { 0, 2, 150, 90, true },
        { 1, 0, 120 },
        { 1, 1, 160, 100, true },
        { 1, 2, 120 },
        { 2, 0, 120 },
    };
    const std::vector<QRect> places = LayOutGrid(boxes, area, kGap);
    QVERIFY(NoneOverlap(places));
    QVERIFY(AllInside(places, area));
    // Broken to their two-line width, not stretched to their column's.
    QCOMPARE(places[2].width(), 90);
    QCOMPARE(places[4].width(), 100);
    QVERIFY(places[5].width() > 100);
    // Box 5 stands below box 2, so the first row is made taller; box 4
    // reaches down into the free place below it.
    QCOMPARE(places[0].height(), 2 * places[3].height());
    QCOMPARE(places[2].height(), places[0].height());
    QCOMPARE(places[4].top(), places[3].top());
    QCOMPARE(places[4].bottom(), places[6].bottom());
}

void WizardLayoutTest::rowsShareOutTheirOwnWidthWhenColumnsCannotFit()
{
    // Each row fits on its own, but the widest of each column together do
    // not: the rows are laid out apart, every caption on one line.
    const std::vector<GridBox> boxes = {
        { 0, 0, 250 },
        { 0, 1, 100 },
        { 0, 2, 200 },
        { 1, 0, 100 },
        { 1, 1, 250 },
        { 1, 2, 200 },
    };
    const std::vector<QRect> places = LayOutGrid(boxes, kArea, kGap);
    QVERIFY(NoneOverlap(places));
    QVERIFY(AllInside(places, kArea));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        QVERIFY(places[i].width() >= boxes[i].naturalWidth);
    QVERIFY(places[1].left() > places[4].left());
    QCOMPARE(places[0].height(), places[3].height());
}

void WizardLayoutTest::captionsTooWideForAnyRowAreShrunkInside()
{
    const std::vector<GridBox> boxes = { { 0, 0, 400 }, { 0, 1, 400 }, { 0, 2, 400 } };
    const std::vector<QRect> places = LayOutGrid(boxes, kArea, kGap);
    QVERIFY(NoneOverlap(places));
    QVERIFY(AllInside(places, kArea));
    QCOMPARE(places[0].width(), places[2].width());
    // The one row takes the whole height, for the lines they break onto.
    QCOMPARE(places[0].height(), kArea.height());
}

QTEST_GUILESS_MAIN(WizardLayoutTest)
#include "tst_wizardlayout.moc"
