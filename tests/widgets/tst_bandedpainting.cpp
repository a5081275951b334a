// Frames and scroll bars painted in bands look exactly as Qt paints them:
// the same pixels, caption, edges, indicators and all, on the system's
// background and on a fixed one, and a scroll bar held or pointed at as
// Qt shows that.

#include "support/Rendering.h"
#include "support/TestSupport.h"
#include "widgets/BandedPainting.h"
#include "widgets/FixedBackground.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace widgets;

namespace {

// Both frames alike but for their class.
void Dress(QGroupBox* frame, const QString& caption, const QSize& size, bool checkable, bool fixedBackground)
{
    frame->setTitle(caption);
    frame->setCheckable(checkable);
    frame->resize(size);
    if (fixedBackground)
        SetBackground(frame, QColor(0x80, 0xff, 0x80));
}

void Dress(QScrollBar* bar, const QSize& size, int value, bool enabled)
{
    bar->setRange(0, 1000);
    bar->setPageStep(250);
    bar->setValue(value);
    bar->setEnabled(enabled);
    bar->resize(size);
}

// Where a scroll bar's arrow that scrolls back stands.
QPoint SubLineArrow(QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.upsideDown = false;
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar)
        .center();
}

// Half a layer of black over white, laid once in every band over the
// whole widget, each time after widening the clip to all of it as a style
// may: one layer wherever a band kept it in, more where it did not.
class Layers : public QWidget
{
public:
    Layers() { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        PaintInBands(this, rect(), m_direction, 64, [this](QPainter& painter, const QRect&) {
            painter.setClipRect(rect());
            painter.fillRect(rect(), QColor(0, 0, 0, 128));
        });
    }

public:
    Qt::Orientation m_direction = Qt::Vertical;
};

QImage OnScreen(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return {};
    QCoreApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class BandedPaintingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test_support::IsolateSettings(); }

    void frameAsQtPaintsIt_data();
    void frameAsQtPaintsIt();
    void scrollBarAsQtPaintsIt_data();
    void scrollBarAsQtPaintsIt();
    void heldScrollBarAsQtPaintsIt();
    void bandsHoldWhateverThePaintingClips_data();
    void bandsHoldWhateverThePaintingClips();
    void mainWindowBarsAsQtPaintsThemOnScreen();
};

void BandedPaintingTest::frameAsQtPaintsIt_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("fixedBackground");
    // Shorter than a band, a band and a little, many bands, wider than
    // high.
    QTest::newRow("small, no caption") << QString() << QSize(120, 40) << false << false;
    QTest::newRow("tall, no caption") << QString() << QSize(620, 700) << false << false;
    QTest::newRow("caption, a band and a little")
        << QStringLiteral("Step 1:  Choose Emisssion Query") << QSize(400, 70) << false << false;
    QTest::newRow("caption, fixed background")
        << QStringLiteral("Step 1:  Choose Emisssion Query") << QSize(620, 260) << false << true;
    QTest::newRow("checkable") << QStringLiteral("Pick &States") << QSize(300, 500) << true << false;
    QTest::newRow("wide and low") << QStringLiteral("Tier 2") << QSize(1200, 30) << false << true;
}

void BandedPaintingTest::frameAsQtPaintsIt()
{
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(bool, checkable);
    QFETCH(bool, fixedBackground);
    QGroupBox qt;
    BandedGroupBox banded;
    Dress(&qt, caption, size, checkable, fixedBackground);
    Dress(&banded, caption, size, checkable, fixedBackground);
    const QImage expected = test_support::OwnDrawing(&qt);
    const QImage drawn = test_support::OwnDrawing(&banded);
    // Something was drawn at all: an edge differs from the background.
    QVERIFY(expected != QImage(expected.size(), expected.format()));
    QCOMPARE(drawn, expected);
}

void BandedPaintingTest::scrollBarAsQtPaintsIt_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("enabled");
    // The main window's bars as it opens, and longer ones, at either end,
    // in the middle and greyed.
    QTest::newRow("vertical, as the window opens") << Qt::Vertical << QSize(15, 355) << 0 << true;
    QTest::newRow("vertical, long, at the end") << Qt::Vertical << QSize(15, 900) << 1000 << true;
    QTest::newRow("vertical, short, middle") << Qt::Vertical << QSize(15, 60) << 500 << true;
    QTest::newRow("horizontal, as the window opens") << Qt::Horizontal << QSize(418, 15) << 0 << true;
    QTest::newRow("horizontal, long, middle") << Qt::Horizontal << QSize(1250, 15) << 500 << true;
    QTest::newRow("horizontal, greyed") << Qt::Horizontal << QSize(418, 15) << 300 << false;
}

void BandedPaintingTest::scrollBarAsQtPaintsIt()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QSize, size);
    QFETCH(int, value);
    QFETCH(bool, enabled);
    QScrollBar qt(orientation);
    BandedScrollBar banded(orientation);
    Dress(&qt, size, value, enabled);
    Dress(&banded, size, value, enabled);
    const QImage expected = test_support::OwnDrawing(&qt);
    QVERIFY(expected != QImage(expected.size(), expected.format()));
    QCOMPARE(test_support::OwnDrawing(&banded), expected);
}

void BandedPaintingTest::heldScrollBarAsQtPaintsIt()
{
    // Pressed on its arrow, a bar shows the arrow pressed, as Qt's does,
    // and after the release as Qt's does again.
    QScrollBar qt(Qt::Vertical);
    BandedScrollBar banded(Qt::Vertical);
    Dress(&qt, QSize(15, 355), 500, true);
    Dress(&banded, QSize(15, 355), 500, true);
    const QImage before = test_support::OwnDrawing(&qt);
    for (QScrollBar* bar : { &qt, static_cast<QScrollBar*>(&banded) })
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, SubLineArrow(bar));
    QCOMPARE(banded.value(), qt.value());
    const QImage held = test_support::OwnDrawing(&qt);
    QVERIFY(held != before);
    QCOMPARE(test_support::OwnDrawing(&banded), held);
    for (QScrollBar* bar : { &qt, static_cast<QScrollBar*>(&banded) })
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, SubLineArrow(bar));
    QCOMPARE(banded.value(), qt.value());
    QCOMPARE(test_support::OwnDrawing(&banded), test_support::OwnDrawing(&qt));
}

void BandedPaintingTest::bandsHoldWhateverThePaintingClips_data()
{
    QTest::addColumn<Qt::Orientation>("direction");
    QTest::addColumn<QSize>("size");
    QTest::newRow("one below the other") << Qt::Vertical << QSize(30, 300);
    QTest::newRow("side by side") << Qt::Horizontal << QSize(300, 30);
}

void BandedPaintingTest::bandsHoldWhateverThePaintingClips()
{
    QFETCH(Qt::Orientation, direction);
    QFETCH(QSize, size);
    Layers layers;
    layers.m_direction = direction;
    QPalette white = layers.palette();
    white.setColor(QPalette::Window, Qt::white);
    layers.setPalette(white);
    layers.resize(size);
    // Drawn as the window's backing store has it, and as grab() has it.
    const QImage shown = OnScreen(&layers);
    QVERIFY(!shown.isNull());
    const QImage grabbed = layers.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage once(size, QImage::Format_RGB32);
    once.fill(Qt::white);
    QPainter(&once).fillRect(once.rect(), QColor(0, 0, 0, 128));
    QCOMPARE(shown.copy(QRect(QPoint(), size)), once);
    QCOMPARE(grabbed, once);
}

void BandedPaintingTest::mainWindowBarsAsQtPaintsThemOnScreen()
{
    // The bars of a scroll area smaller than what it shows, as they come
    // out in the window's own first frame.
    auto shownWith = [](bool banded) {
        QScrollArea area;
        if (banded) {
            area.setVerticalScrollBar(new BandedScrollBar(Qt::Vertical));
            area.setHorizontalScrollBar(new BandedScrollBar(Qt::Horizontal));
        }
        auto* content = new QWidget;
        content->setMinimumSize(900, 900);
        area.setWidget(content);
        area.resize(433, 380);
        return OnScreen(&area);
    };
    const QImage qt = shownWith(false);
    QVERIFY(!qt.isNull());
    QCOMPARE(shownWith(true), qt);
}

QTEST_MAIN(BandedPaintingTest)
#include "tst_bandedpainting.moc"
