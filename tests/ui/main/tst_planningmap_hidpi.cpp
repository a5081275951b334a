// The planning map on a screen of device pixel ratio 2: drawn at the
// screen's own density, so that letters and borders are sharp, not a
// 252 x 192 bitmap blown up by two.
//
// Runs on two offscreen screens side by side: A at ratio 1 and B, right of
// it, at ratio 2. The main window opens on B.

#include "support/PlanningRegions.h"
#include "support/TestSupport.h"
#include "ui/main/PlanningMap.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

namespace {

constexpr int kRatio = 2;

// Whether the ratio x ratio block of device pixels at x, y is one colour,
// as every block of a bitmap scaled up from one device pixel a point is.
bool Uniform(const QImage& image, int x, int y)
{
    const QRgb first = image.pixel(x, y);
    for (int dy = 0; dy < kRatio; ++dy) {
        for (int dx = 0; dx < kRatio; ++dx) {
            if (image.pixel(x + dx, y + dy) != first)
                return false;
        }
    }
    return true;
}

} // namespace

class PlanningMapHiDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lettersHaveDevicePixelDetail();
    void bordersHaveNoBlur();
    void followsTheRatioOfItsScreen();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<frmMain> m_window;
    QImage m_map; // the map's own area of Picture1, in device pixels
};

void PlanningMapHiDpiTest::initTestCase()
{
    test_support::IsolateSettings();
    QVERIFY(m_dir.isValid());
    m_window = std::make_unique<frmMain>(m_dir.path());
    // Made on the first screen, then shown on the second.
    m_window->buildPickerPanel(wizard::WizardFlag::StatesPanel);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->move(850, 20);
    QTRY_COMPARE(m_window->screen()->name(), QStringLiteral("B"));
    auto* picture = m_window->findChild<QLabel*>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    QCOMPARE(picture->devicePixelRatioF(), qreal(kRatio));

    const QImage grabbed = picture->grab().toImage();
    QCOMPARE(grabbed.size(), picture->size() * kRatio);
    const QRect map = QStyle::alignedRect(picture->layoutDirection(), picture->alignment(),
        QSize(wizard::kPlanningMapWidth, wizard::kPlanningMapHeight), picture->contentsRect());
    m_map = grabbed.copy(QRect(map.topLeft() * kRatio, map.size() * kRatio))
                .convertToFormat(QImage::Format_RGB32);
}

void PlanningMapHiDpiTest::lettersHaveDevicePixelDetail()
{
    // Each state's letters: somewhere in its tile a block of device pixels
    // that a point of a 1x bitmap could not have made.
    for (const wizard::MapTile& tile : wizard::PlanningMapTiles()) {
        const QRect inside = wizard::PlanningMapTileRect(tile).adjusted(2, 2, -3, -3);
        bool detail = false;
        for (int y = inside.top() * kRatio; y < inside.bottom() * kRatio && !detail; y += kRatio) {
            for (int x = inside.left() * kRatio; x < inside.right() * kRatio && !detail; x += kRatio)
                detail = !Uniform(m_map, x, y);
        }
        QVERIFY2(detail, tile.abbreviation);
    }
}

void PlanningMapHiDpiTest::bordersHaveNoBlur()
{
    // Left from just inside a tile, the fill meets the border's own colour
    // at once: no blend of the two, as scaling a bitmap smoothly makes.
    const QColor border(64, 64, 64);
    int checked = 0;
    for (const wizard::MapTile& tile : wizard::PlanningMapTiles()) {
        const auto region = test_support::PlanningRegionOf(tile.stateBox);
        if (!region || test_support::PlanningRegionHatch(*region))
            continue;
        const QColor fill = test_support::PlanningRegionColour(*region);
        const QRect rect = wizard::PlanningMapTileRect(tile);
        const int y = (rect.top() + 2) * kRatio;
        int x = (rect.left() + 2) * kRatio;
        QCOMPARE(m_map.pixelColor(x, y), fill);
        while (x > 0 && m_map.pixelColor(x, y) == fill)
            --x;
        QVERIFY2(m_map.pixelColor(x, y) == border, tile.abbreviation);
        ++checked;
    }
    QVERIFY(checked > 0);
}

void PlanningMapHiDpiTest::followsTheRatioOfItsScreen()
{
    auto* picture = m_window->findChild<QLabel*>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    const QSize mapSize(wizard::kPlanningMapWidth, wizard::kPlanningMapHeight);
    QCOMPARE(picture->pixmap().devicePixelRatio(), qreal(kRatio));
    QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(), mapSize);

    // Moved to the other screen, it is drawn anew when next painted, at
    // the same size on the screen.
    for (const auto& [screen, ratio] : { std::pair { "A", 1 }, std::pair { "B", kRatio } }) {
        m_window->move(screen == QLatin1String("A") ? 50 : 850, 20);
        QTRY_COMPARE(m_window->screen()->name(), QString::fromLatin1(screen));
        QCOMPARE(picture->devicePixelRatioF(), qreal(ratio));
        QCOMPARE(picture->grab().size(), picture->size() * ratio);
        QCOMPARE(picture->pixmap().devicePixelRatio(), qreal(ratio));
        QCOMPARE(picture->pixmap().size(), mapSize * ratio);
        QCOMPARE(picture->pixmap().deviceIndependentSize().toSize(), mapSize);
    }
}

int main(int argc, char* argv[])
{
    // Two screens side by side; B has twice the density, as Qt scales for
    // high-density screens.
    qputenv("QT_SCREEN_SCALE_FACTORS", "A=1;B=" + QByteArray::number(kRatio));
    return test_support::RunOnOffscreenScreens(
        R"({"screens": [)"
        R"({"name": "A", "x": 0, "y": 0, "width": 800, "height": 600},)"
        R"({"name": "B", "x": 800, "y": 0, "width": 1600, "height": 1200}]})",
        [&] {
            QApplication application(argc, argv);
            PlanningMapHiDpiTest test;
            QTEST_SET_MAIN_SOURCE_PATH
            return QTest::qExec(&test, argc, argv);
        });
}

#include "tst_planningmap_hidpi.moc"
