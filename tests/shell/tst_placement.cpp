// The main window's placement in the settings store: defaults on the first
// run, what is saved and found again, values that are no numbers, and
// placements partly or wholly off the present screens.
//
// Runs on two offscreen screens side by side: the primary A at 0,0 800x600
// and B at 800,0 640x480. Offscreen windows have a 2-pixel frame.

#include "shell/WindowPlacement.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A window as the program's start makes it: placed, then shown.
std::unique_ptr<QMainWindow> OpenWindow()
{
    // The window owns its central widget once it is set, so the plain new needs no delete.
    // Placement comes before show(), so the window first appears where the store puts it.
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new QWidget);
    RestoreWindowPlacement(window.get());
    window->show();
    return window;
}

} // namespace

// QTest runs the private slots in the order declared, with initTestCase() once at the start and
// init() before each test function and each data row. The tests share the one settings store, and
// each sets it up, opens a window and compares pixels on screen with texts in the store. A pixel
// is 15 twips throughout.
class PlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstRunOpensAtTheDefaults();
    void savedPlacementIsFoundAtTheNextStart();
    void savedSizeIsTheOuterSize();
    void minimizedWindowSavesNothing();
    void maximizedWindowSavesItsMaximizedGeometry();
    void storedPlacement_data();
    void storedPlacement();
    void placementMovedOnScreenIsNotStoredUntilSaved();

private:
    // Lives as long as the test object, so the folder outlasts every test function and is removed
    // with its contents at the end.
    QTemporaryDir m_store;
};

void PlacementTest::initTestCase()
{
    test_support::IsolateSettings();
    // A store of this run's own: other test programs running beside this
    // one share the isolated folder.
    QVERIFY(m_store.isValid());
    // The path applies to QSettings objects made after this call, so it has to be set before a
    // test opens the store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store.path());
    // The expected rectangles below are worked out for this layout. If the check fails here, QTest
    // skips the test functions instead of reporting a wrong placement for each.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 600));
}

void PlacementTest::init()
{
    // Without this, a placement saved by one test or data row would be the starting point of the
    // next.
    test_support::ClearPlacementTexts();
}

void PlacementTest::firstRunOpensAtTheDefaults()
{
    const auto window = OpenWindow();
    // 1000 twips are 66.7 pixels, 6500 twips 433.3.
    QTRY_COMPARE(window->frameGeometry(), QRect(67, 67, 433, 433));
    QVERIFY(!window->isMaximized());
    // Opening at the defaults does not write them to the store.
    QCOMPARE(test_support::StoredPlacementTexts(), QStringList({ "", "", "", "" }));
}

void PlacementTest::savedPlacementIsFoundAtTheNextStart()
{
    {
        // The inner block destroys the first window before the next one opens, so the second can
        // learn the placement from the store alone.
        const auto window = OpenWindow();
        QTRY_COMPARE(window->frameGeometry().size(), QSize(433, 433));
        window->move(120, 90);
        // resize() takes the size inside the frame, while move() places the frame's corner. With 2
        // pixels of frame on each side, 496x396 becomes 500x400 outside.
        window->resize(496, 396);
        QTRY_COMPARE(window->frameGeometry(), QRect(120, 90, 500, 400));
        SaveWindowPlacement(window.get());
    }
    // In twips: 120 * 15 = 1800, 90 * 15 = 1350, 500 * 15 = 7500, 400 * 15 = 6000.
    QCOMPARE(test_support::StoredPlacementTexts(), QStringList({ "1800", "1350", "7500", "6000" }));

    const auto next = OpenWindow();
    QTRY_COMPARE(next->frameGeometry(), QRect(120, 90, 500, 400));
}

void PlacementTest::savedSizeIsTheOuterSize()
{
    // Saved and restored again and again, the window must not grow by its
    // frame at every start.
    test_support::StorePlacementTexts({ "3000", "3000", "6000", "4500" });
    // Each round starts from what the round before saved. Mixing up inner and outer size would
    // shift each side by 4 pixels, or 60 twips, per round, and the comparisons would catch it.
    for (int start = 0; start < 3; ++start) {
        const auto window = OpenWindow();
        QTRY_COMPARE(window->frameGeometry(), QRect(200, 200, 400, 300));
        QCOMPARE(window->size(), QSize(396, 296));
        SaveWindowPlacement(window.get());
        QCOMPARE(test_support::StoredPlacementTexts(), QStringList({ "3000", "3000", "6000", "4500" }));
    }
}

void PlacementTest::minimizedWindowSavesNothing()
{
    test_support::StorePlacementTexts({ "1500", "1500", "4500", "4500" });
    const auto window = OpenWindow();
    // Makes the window differ from the store: were this position saved, left and top would read
    // 4500 instead of 1500.
    window->move(300, 300);
    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());

    SaveWindowPlacement(window.get());

    QCOMPARE(test_support::StoredPlacementTexts(), QStringList({ "1500", "1500", "4500", "4500" }));
}

void PlacementTest::maximizedWindowSavesItsMaximizedGeometry()
{
    test_support::StorePlacementTexts({ "1500", "1500", "4500", "4500" });
    {
        const auto window = OpenWindow();
        window->showMaximized();
        QTRY_COMPARE(window->frameGeometry(), QRect(0, 0, 800, 600));
        SaveWindowPlacement(window.get());
    }
    // The whole of screen A in twips: 800 * 15 = 12000 and 600 * 15 = 9000.
    QCOMPARE(test_support::StoredPlacementTexts(), QStringList({ "0", "0", "12000", "9000" }));

    const auto next = OpenWindow();
    QTRY_COMPARE(next->frameGeometry(), QRect(0, 0, 800, 600));
    // The four stored numbers carry no maximized state, so the next window is a normal one that
    // happens to fill the screen.
    QVERIFY(!next->isMaximized());
}

void PlacementTest::storedPlacement_data()
{
    // The texts are left, top, width and height in twips; "opens" is the outer rectangle in
    // pixels.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QRect>("opens");

    const QString absent;
    // As stored, whatever part of it lies off the screens.
    QTest::newRow("inside A") << QStringList { "1500", "3000", "4500", "3000" } << QRect(100, 200, 300, 200);
    QTest::newRow("partly off A's bottom")
        << QStringList { "1500", "7500", "4500", "3000" } << QRect(100, 500, 300, 200);
    QTest::newRow("partly left of A")
        << QStringList { "-3000", "1500", "4500", "3000" } << QRect(-200, 100, 300, 200);
    QTest::newRow("on B") << QStringList { "15000", "1500", "4500", "3000" } << QRect(1000, 100, 300, 200);
    QTest::newRow("across A and B") << QStringList { "10500", "0", "4500", "3000" }
                                    << QRect(700, 0, 300, 200);
    // 21585 / 15 = 1439 and 7185 / 15 = 479, the last column and row of B. This single shared
    // pixel is enough to keep the placement.
    QTest::newRow("one pixel on B") << QStringList { "21585", "7185", "4500", "3000" }
                                    << QRect(1439, 479, 300, 200);
    // 1507.4 / 15 = 100.49 and 1492.6 / 15 = 99.51 both round to 100, and the spaces around 3000
    // are ignored.
    QTest::newRow("fractions of a pixel")
        << QStringList { "1507.4", "1492.6", "4500.0", " 3000 " } << QRect(100, 100, 300, 200);
    QTest::newRow("exponent notation")
        << QStringList { "1.5e3", "1500", "4500", "3000" } << QRect(100, 100, 300, 200);

    // No part on any screen: on A, centred, at the stored size.
    QTest::newRow("right of B") << QStringList { "30000", "1500", "4500", "3000" }
                                << QRect(250, 200, 300, 200);
    // The corner is at 900,500. That lies inside the rectangle bounding both screens, but B ends
    // at 480, so each screen has to be tested by itself.
    QTest::newRow("below B, right of A")
        << QStringList { "13500", "7500", "4500", "3000" } << QRect(250, 200, 300, 200);
    QTest::newRow("above both") << QStringList { "1500", "-6000", "4500", "3000" }
                                << QRect(250, 200, 300, 200);
    QTest::newRow("far off, larger than A")
        << QStringList { "-90000", "-90000", "18000", "15000" } << QRect(0, 0, 800, 600);
    // Each side is limited on its own: the width of 1000 is cut to 800, the height stays 200, and
    // the top is (600 - 200) / 2 = 200.
    QTest::newRow("far off, wider than A")
        << QStringList { "-90000", "1500", "15000", "3000" } << QRect(0, 200, 800, 200);

    // Values that are no numbers count as absent (1000, 1000, 6500, 6500).
    QTest::newRow("all absent") << QStringList { absent, absent, absent, absent } << QRect(67, 67, 433, 433);
    // A missing value is replaced singly; the other three keep what was stored.
    QTest::newRow("left absent") << QStringList { absent, "1500", "4500", "3000" }
                                 << QRect(67, 100, 300, 200);
    QTest::newRow("garbage") << QStringList { "abc", "1500", "4500", "3000" } << QRect(67, 100, 300, 200);
    // The text must be a number as a whole: the leading 1500 is not used, and top falls back to
    // 67.
    QTest::newRow("number then garbage")
        << QStringList { "1500", "1500px", "4500", "3000" } << QRect(100, 67, 300, 200);
    QTest::newRow("empty text") << QStringList { "1500", "1500", "", "3000" } << QRect(100, 100, 433, 200);
    QTest::newRow("nan") << QStringList { "1500", "1500", "4500", "nan" } << QRect(100, 100, 300, 433);
    QTest::newRow("inf") << QStringList { "inf", "1500", "4500", "3000" } << QRect(67, 100, 300, 200);
    QTest::newRow("-inf") << QStringList { "1500", "-inf", "4500", "3000" } << QRect(100, 67, 300, 200);
    // Too large for a double, so it counts as no number and gives the default width, unlike 1e300
    // further down, which is a number and is limited.
    QTest::newRow("1e309") << QStringList { "1500", "1500", "1e309", "3000" } << QRect(100, 100, 433, 200);
    QTest::newRow("comma in the text")
        << QStringList { "1500,1500", "1500", "4500", "3000" } << QRect(67, 100, 300, 200);

    // Larger than the screen it is on, or than all of them: as stored.
    QTest::newRow("taller than A") << QStringList { "1500", "0", "4500", "13500" } << QRect(100, 0, 300, 900);
    QTest::newRow("larger than A, on A")
        << QStringList { "0", "0", "18000", "15000" } << QRect(0, 0, 1200, 1000);
    QTest::newRow("wider than A and B")
        << QStringList { "1500", "1500", "30000", "4500" } << QRect(100, 100, 2000, 300);
    QTest::newRow("saved on a 4K screen")
        << QStringList { "0", "0", "57600", "32400" } << QRect(0, 0, 3840, 2160);

    // Huge numbers: no crash, and no side beyond 8192 pixels.
    QTest::newRow("huge left") << QStringList { "1e30", "1500", "4500", "3000" } << QRect(250, 200, 300, 200);
    QTest::newRow("huge negative top")
        << QStringList { "1500", "-1e30", "4500", "3000" } << QRect(250, 200, 300, 200);
    QTest::newRow("huge width") << QStringList { "0", "0", "1e30", "3000" } << QRect(0, 0, 8192, 200);
    QTest::newRow("huge height") << QStringList { "0", "0", "4500", "3.4e38" } << QRect(0, 0, 300, 8192);
    QTest::newRow("beyond single precision")
        << QStringList { "0", "0", "1e300", "3000" } << QRect(0, 0, 8192, 200);

    // A size too small to work in: the record is damaged, and all four
    // defaults apply.
    QTest::newRow("negative sizes") << QStringList { "1500", "1500", "-4500", "-1e30" }
                                    << QRect(67, 67, 433, 433);
    // The position is off the screens as well, but the size decides: the defaults apply, not
    // centring.
    QTest::newRow("all hugely negative")
        << QStringList { "-1e30", "-1e30", "-1e30", "-1e30" } << QRect(67, 67, 433, 433);
    QTest::newRow("zero width") << QStringList { "1500", "1500", "0", "3000" } << QRect(67, 67, 433, 433);
    QTest::newRow("what a shrunken window saved")
        << QStringList { "1500", "1500", "1875", "2355" } << QRect(67, 67, 433, 433);
    // 2985 / 15 = 199 pixels is refused, while the 200 of the next row is accepted.
    QTest::newRow("a pixel too short")
        << QStringList { "1500", "1500", "4500", "2985" } << QRect(67, 67, 433, 433);
    QTest::newRow("just large enough")
        << QStringList { "1500", "1500", "3000", "3000" } << QRect(100, 100, 200, 200);
}

void PlacementTest::storedPlacement()
{
    QFETCH(QStringList, stored);
    QFETCH(QRect, opens);

    test_support::StorePlacementTexts(stored);
    // The store must be filled before this, as the window takes its placement while it is being
    // opened.
    const auto window = OpenWindow();
    QTRY_COMPARE(window->frameGeometry(), opens);
}

void PlacementTest::placementMovedOnScreenIsNotStoredUntilSaved()
{
    test_support::StorePlacementTexts({ "30000", "1500", "4500", "3000" });
    const auto window = OpenWindow();
    QTRY_COMPARE(window->frameGeometry(), QRect(250, 200, 300, 200));
    // Had opening written back the centred position, the first two texts would be 3750 and 3000.
    QCOMPARE(test_support::StoredPlacementTexts(), QStringList({ "30000", "1500", "4500", "3000" }));
}

int main(int argc, char* argv[])
{
    // Two screens side by side.
    return test_support::RunOnOffscreenScreens(
        R"({"windowFrameMargins": true, "screens": [)"
        R"({"name": "A", "x": 0, "y": 0, "width": 800, "height": 600},)"
        R"({"name": "B", "x": 800, "y": 0, "width": 640, "height": 480}]})",
        [&] {
            // The application is built inside the callback because the platform sets up its
            // screens when QApplication is constructed. The test object comes after it and so is
            // destroyed first.
            QApplication application(argc, argv);
            PlacementTest test;
            QTEST_SET_MAIN_SOURCE_PATH
            return QTest::qExec(&test, argc, argv);
        });
}

#include "tst_placement.moc"
