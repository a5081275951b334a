// The states panel: the planning-organisation presets, "Clear Selections",
// the hidden Iowa box and the map of the organisations.

#include "support/PlanningRegions.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/PlanningMap.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace test_support;

namespace {

// Each list holds the box numbers one preset ticks, where number n stands for the control
// Check1_n. The first five lists share no number: 10 + 9 + 5 + 12 + 15 = 51, as many as there are
// visible boxes. Several rows below and the map test rest on that.
const QString kVistas = "1 12 13 21 28 37 45 47 51 54";
const QString kCenrap = "5 20 22 27 29 31 40 48 57";
const QString kMidwest = "17 18 26 39 55";
const QString kManeVu = "9 10 11 23 24 25 33 34 36 42 44 50";
const QString kWrap = "2 4 6 8 15 16 30 32 35 38 41 46 49 53 56";
// All eight are in kVistas too, which has 12 and 28 besides.
const QString kSami = "1 13 21 37 45 47 51 54";

// Walks 1 to 57 and leaves out six numbers, which gives 51 boxes. Box 19 is the hidden Iowa box;
// the visible one is 57. The result has the same space-separated form as the lists above, so
// ParseIndices takes either.
QString AllVisibleStates()
{
    QStringList boxes;
    for (int i = 1; i <= 57; ++i) {
        if (i != 3 && i != 7 && i != 14 && i != 19 && i != 43 && i != 52)
            boxes << QString::number(i);
    }
    return boxes.join(QLatin1Char(' '));
}

} // namespace

// Every test gets a window and a working folder of its own, already led to the states panel by
// init(), so no tick or preset carries over from one test or data row to the next.
class FrmMainStatesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void presets_data();
    void presets();
    void clearAlsoUnchecksTheHiddenIowaBox();
    void hiddenIowaBoxIsOutOfReach();
    void geographyModesKeepTheBoxes();
    void mapColoursEachStateByItsOrganisation();
    void mapFollowsThePresetRows();

private:
    // Declared before the window, so that it is destroyed after it even where cleanup() has not
    // run.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
};

void FrmMainStatesTest::initTestCase()
{
    IsolateSettings();
}

void FrmMainStatesTest::init()
{
    // The folder must exist first, since the window is given its path.
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<frmMain>(m_dir->path());
    QVERIFY(ShowWizard(*m_window));
    // ClickAll answers with an empty string when all went well; comparing it with QString() puts
    // any other answer into the test's output.
    QCOMPARE(ClickAll(*m_window, "Option1_0 Option2_0 Option3_0 Option8_1"), QString());
    QCOMPARE(ShownPanels(*m_window), QStringList { "Frame10" });
}

void FrmMainStatesTest::cleanup()
{
    // The window goes before its folder, because destroying the QTemporaryDir removes the folder
    // from the disk.
    m_window.reset();
    m_dir.reset();
}

void FrmMainStatesTest::presets_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("checked");
    // The index of the Option9 button left selected after the clicks, or -1 for none.
    QTest::addColumn<int>("selected");

    QTest::newRow("VISTAS") << "Option9_0" << kVistas << 0;
    QTest::newRow("CENRAP, with the visible Iowa box") << "Option9_1" << kCenrap << 1;
    QTest::newRow("Midwest RPO") << "Option9_2" << kMidwest << 2;
    QTest::newRow("MANE - VU") << "Option9_3" << kManeVu << 3;
    QTest::newRow("WRAP") << "Option9_4" << kWrap << 4;
    QTest::newRow("SAMI") << "Option9_5" << kSami << 5;
    QTest::newRow("all 50 states, not box 19") << "Option9_6" << AllVisibleStates() << 6;
    // Presets add to what is ticked and clear nothing: 10 + 9 boxes with none in common.
    QTest::newRow("VISTAS then CENRAP: 19 boxes") << "Option9_0 Option9_1" << kVistas + " " + kCenrap << 1;
    // The ticks stay the ten of VISTAS, yet the selection still moves on to 5.
    QTest::newRow("SAMI adds nothing to VISTAS") << "Option9_0 Option9_5" << kVistas << 5;
    QTest::newRow("the five regions cover every visible box")
        << "Option9_0 Option9_1 Option9_2 Option9_3 Option9_4" << AllVisibleStates() << 4;
    QTest::newRow("a box ticked by hand stays") << "Check1_6 Option9_2" << kMidwest + " 6" << 2;
    // Boxes 11 and 50 are ticked by the preset, so the clicks untick them and leave 10 of its 12.
    // The preset button stays selected although its set is no longer complete.
    QTest::newRow("unticked by hand after a preset") << "Option9_3 Check1_11 Check1_50"
                                                     << "9 10 23 24 25 33 34 36 42 44" << 3;
    // A radio button that is already checked reports a click but no toggle, so a preset applied on
    // toggling alone would fail this row.
    QTest::newRow("the selected preset chosen again applies again")
        << "Option9_3 Check1_11 Check1_50 Option9_3" << kManeVu << 3;
    // Box 20 is in neither preset, so this also shows that a tick made by hand is cleared.
    QTest::newRow("Clear Selections") << "Option9_0 Option9_4 Check1_20 Command2"
                                      << "" << -1;
    QTest::newRow("Clear Selections with nothing checked") << "Command2"
                                                           << "" << -1;
    QTest::newRow("the preset selected before Clear applies again")
        << "Option9_1 Command2 Option9_1" << kCenrap << 1;
}

void FrmMainStatesTest::presets()
{
    QFETCH(QString, clicks);
    QFETCH(QString, checked);
    QFETCH(int, selected);
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, clicks), QString());
    // Both sides are sets, so the order of the numbers in a row does not matter.
    QCOMPARE(Checked(w, "Check1"), ParseIndices(checked));
    QCOMPARE(Selected(w, "Option9"), selected);
    // Presets and clearing touch nothing else.
    QCOMPARE(ShownPanels(w), QStringList { "Frame10" });
    // Still the choice made in init().
    QCOMPARE(Selected(w, "Option8"), 1);
}

void FrmMainStatesTest::clearAlsoUnchecksTheHiddenIowaBox()
{
    frmMain& w = *m_window;
    // No user can reach box 19; it can only be set up here.
    w.findChild<QCheckBox*>("Check1_19")->setChecked(true);
    // Option9_6 leaves box 19 as it was, so only Command2 can untick it.
    QCOMPARE(ClickAll(w, "Option9_6 Command2"), QString());
    QCOMPARE(Checked(w, "Check1"), QSet<int>());
}

void FrmMainStatesTest::hiddenIowaBoxIsOutOfReach()
{
    frmMain& w = *m_window;
    auto* hidden = w.findChild<QCheckBox*>("Check1_19");
    auto* frame = w.findChild<QWidget*>("Frame12");
    QVERIFY(hidden && frame);
    // Checked first because geometry() is relative to the parent: only inside Frame12 does a top
    // at or below the frame's height mean that the box is clipped away entirely.
    QCOMPARE(hidden->parentWidget(), frame);
    QVERIFY(hidden->geometry().top() >= frame->height());
    QVERIFY(!IsReachable(hidden));
    // Clipping does not stop the Tab key, so the box must refuse focus as well.
    QCOMPARE(hidden->focusPolicy(), Qt::NoFocus);
    auto* visible = w.findChild<QCheckBox*>("Check1_57");
    QVERIFY(IsReachable(visible));
    QCOMPARE(visible->text(), QStringLiteral("Iowa"));
    // In the first column, between Indiana and Kansas.
    const QRect indiana = w.findChild<QWidget*>("Check1_18")->geometry();
    const QRect kansas = w.findChild<QWidget*>("Check1_20")->geometry();
    QCOMPARE(visible->geometry().left(), indiana.left());
    QVERIFY(indiana.top() < visible->geometry().top() && visible->geometry().top() < kansas.top());
}

void FrmMainStatesTest::geographyModesKeepTheBoxes()
{
    frmMain& w = *m_window;
    // Box 1 is not in the Midwest preset. Clearing the boxes and applying the preset again on the
    // way back would lose it, and the check below would show that.
    QCOMPARE(ClickAll(w, "Option9_2 Check1_1 Command12 Option8_0"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    QCOMPARE(Checked(w, "Check1"), ParseIndices(kMidwest + " 1"));
    QCOMPARE(Click(w, "Option8_1"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame10" });
    QCOMPARE(Checked(w, "Check1"), ParseIndices(kMidwest + " 1"));
    QCOMPARE(Selected(w, "Option9"), 2);
}

void FrmMainStatesTest::mapColoursEachStateByItsOrganisation()
{
    auto* picture = m_window->findChild<QLabel*>("Picture1");
    QVERIFY(picture);
    const QImage map = picture->pixmap().toImage();
    QCOMPARE(map.size(), QSize(252, 192));

    // SAMI is left out: its boxes all belong to VISTAS, and a second match would replace the
    // expected region.
    const QList<std::pair<int, QString>> regions
        = { { 0, kVistas }, { 1, kCenrap }, { 2, kMidwest }, { 3, kManeVu }, { 4, kWrap } };
    QSet<int> drawn;
    for (const wizard::MapTile& tile : wizard::PlanningMapTiles()) {
        // Stays -1 for a tile whose box is in none of the five lists, which the check after the
        // loop reports by the tile's abbreviation.
        int expected = -1;
        for (const auto& [region, boxes] : regions) {
            if (ParseIndices(boxes).contains(tile.stateBox))
                expected = region;
        }
        QVERIFY2(expected >= 0, tile.abbreviation);
        drawn.insert(tile.stateBox);
        // A pixel just inside the tile's border, clear of its letters.
        const QRect rect = wizard::PlanningMapTileRect(tile);
        // Must hold before the pixel is read, since a point outside the image has no valid colour.
        QVERIFY(QRect(QPoint(0, 0), map.size()).contains(rect));
        const QColor pixel = map.pixelColor(rect.topLeft() + QPoint(2, 2));
        const QColor fill = test_support::PlanningRegionColour(expected);
        const auto hatch = test_support::PlanningRegionHatch(expected);
        // On a hatched region the sampled pixel may fall on a line or between two, so either
        // colour will do.
        QVERIFY2(pixel == fill || (hatch && pixel == *hatch), tile.abbreviation);
    }
    // The loop sees only tiles that exist; this finds a visible box that has none.
    QCOMPARE(drawn, ParseIndices(AllVisibleStates()));
    // Five distinct looks: red west, white centre, purple Midwest, yellow
    // north-east, hatched grey south-east.
    const QColor west = test_support::PlanningRegionColour(4);
    QVERIFY(west.red() > 180 && west.green() < 80 && west.blue() < 80);
    QCOMPARE(test_support::PlanningRegionColour(1), QColor(Qt::white));
    const QColor midwest = test_support::PlanningRegionColour(2);
    QVERIFY(midwest.red() > midwest.green() && midwest.blue() > midwest.green());
    const QColor northEast = test_support::PlanningRegionColour(3);
    QVERIFY(northEast.red() > 200 && northEast.green() > 200 && northEast.blue() < 80);
    const QColor southEast = test_support::PlanningRegionColour(0);
    QVERIFY(southEast.red() == southEast.green() && southEast.green() == southEast.blue());
    QVERIFY(test_support::PlanningRegionHatch(0).has_value());
}

void FrmMainStatesTest::mapFollowsThePresetRows()
{
    // Presets of its own: one that is no region, a region in the west,
    // and a hatched one in the east that comes first in the legend.
    static constexpr int west[] = { 53 };
    // Box 23 is listed both by the row without a region and by "East", so the plain row must
    // neither colour the tile nor get a swatch.
    static constexpr int east[] = { 23 };
    const QColor green(0, 160, 0), blue(0, 0, 255), magenta(255, 0, 255), noRegion(236, 236, 236);
    // The last number of a MapRegion is its place in the legend. West has 1 and East 0, the
    // reverse of the row order, so a legend that simply followed the rows would fail.
    const PresetRow presets[] = {
        { 0, "Not a region", east, {} },
        { 1, "West", west, {}, MapRegion { { 0, 160, 0 }, std::nullopt, 1 } },
        { 2, "East", east, {}, MapRegion { { 0, 0, 255 }, Rgb { 255, 0, 255 }, 0 } },
    };
    const QImage map = wizard::PaintPlanningMap(presets).toImage();

    QSet<QRgb> eastTile;
    int legendTop = 0;
    for (const wizard::MapTile& tile : wizard::PlanningMapTiles()) {
        const QRect rect = wizard::PlanningMapTileRect(tile);
        // QRect::bottom() is the last row inside the tile, hence the + 1. After the loop this is
        // the first row below the lowest tile.
        legendTop = std::max(legendTop, rect.bottom() + 1);
        const QColor corner = map.pixelColor(rect.topLeft() + QPoint(2, 2));
        if (tile.stateBox == 53) {
            QCOMPARE(corner, green);
        } else if (tile.stateBox == 23) {
            // Along the top, above the letters.
            for (int x = rect.left() + 1; x < rect.right() - 1; ++x)
                for (int y = rect.top() + 1; y < rect.top() + 3; ++y)
                    eastTile.insert(map.pixel(x, y));
        } else {
            QVERIFY2(corner == noRegion, tile.abbreviation);
        }
    }
    // Exactly two colours: a missing hatch would leave one, and blended line edges would add more.
    QCOMPARE(eastTile, QSet<QRgb>({ blue.rgb(), magenta.rgb() }));

    // The swatches below the tiles, in reading order.
    QStringList legend;
    // Row by row from the top and left to right, so a swatch's first matching pixel decides its
    // place. Pixels of other colours, such as the background, give an empty name and are passed
    // over.
    for (int y = legendTop; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            const QColor pixel = map.pixelColor(x, y);
            const QString swatch = pixel == green ? "West" : pixel == blue || pixel == magenta ? "East" : "";
            if (!swatch.isEmpty() && !legend.contains(swatch))
                legend << swatch;
        }
    }
    QCOMPARE(legend, QStringList({ "East", "West" }));
}

// The class is declared in this source file, so its moc output has to be included here; without it
// the Q_OBJECT members would have no definitions.
QTEST_MAIN(FrmMainStatesTest)
#include "tst_frmmain_states.moc"
