// The controls the windows are made of: places in twips that follow the
// window's font, captions broken at word boundaries, buttons that react
// anywhere on their rectangle, and the focus ring and marks on a
// background the program fixed.

#include "support/Rendering.h"
#include "support/TestSupport.h"
#include "widgets/CaptionButton.h"
#include "widgets/Captions.h"
#include "widgets/FixedBackground.h"
#include "widgets/TwipsControls.h"
#include "widgets/TwipsLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace widgets;

namespace {

// A font no wider or taller than the design's: its places are the design's.
QFont NarrowFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(8);
    return font;
}

QFont WideFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(26);
    return font;
}

} // namespace

class TwipsControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test_support::IsolateSettings(); }

    void placesFollowTheFont();
    void naturalSizeWhereThePlaceGivesNone();
    void captionBreaksAtWordsWithinItsWidth_data();
    void captionBreaksAtWordsWithinItsWidth();
    void ampersandIsShownAsItStands();
    void buttonReactsAnywhereOnItsRectangle();
    void contrastRatio_data();
    void contrastRatio();
    void marksStandOutFromTheFixedBackground_data();
    void marksStandOutFromTheFixedBackground();
    void onlyControlsStraightOnTheSurfaceAreMarked();
    void focusedControlIsRingedOnTheSurface();
};

void TwipsControlsTest::placesFollowTheFont()
{
    QWidget surface;
    TwipsLayout layout;
    auto* box = new QLabel(QStringLiteral("x"), &surface);
    auto* line = new QWidget(&surface);
    auto* gone = new QLabel(QStringLiteral("gone"), &surface);
    layout.place(box, { 1500, 1500, 1500, 300 });
    layout.line(line, 150, 3150, 600);
    layout.place(gone, { 0, 0, 150, 150 });
    delete gone; // a control that went before the font changed

    layout.apply(NarrowFont());
    QCOMPARE(box->geometry(), QRect(100, 100, 100, 20));
    // A line two pixels high, centred on its y.
    QCOMPARE(line->geometry(), QRect(10, 39, 200, 2));
    QCOMPARE(layout.font(), NarrowFont());

    // A larger font stretches the design across and down alike.
    layout.apply(WideFont());
    const QRect wide = box->geometry();
    QVERIFY2(wide.left() > 150 && wide.top() > 150,
        qPrintable(QStringLiteral("%1,%2").arg(wide.left()).arg(wide.top())));
    QVERIFY(qAbs(wide.width() - wide.left()) <= 1);
    QVERIFY(qAbs(wide.height() * 5 - wide.top()) <= 5);
    QCOMPARE(line->height(), 2);

    // And back: the places follow the font both ways.
    layout.apply(NarrowFont());
    QCOMPARE(box->geometry(), QRect(100, 100, 100, 20));
    QCOMPARE(line->geometry(), QRect(10, 39, 200, 2));
}

void TwipsControlsTest::naturalSizeWhereThePlaceGivesNone()
{
    QWidget surface;
    TwipsLayout layout;
    auto* label = MakeLabel(
        layout, &surface, QStringLiteral("Label9"), QStringLiteral("A caption"), { 300, 450, 0, 0 });
    layout.apply(NarrowFont());
    QCOMPARE(label->objectName(), QStringLiteral("Label9"));
    QCOMPARE(label->geometry().topLeft(), QPoint(20, 30));
    QCOMPARE(label->size(), label->sizeHint());
}

void TwipsControlsTest::captionBreaksAtWordsWithinItsWidth_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fits"); // the first line's text, as wide as it may be
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits on one line") << "Close"
                                      << "Close" << QStringList { "Close" };
    QTest::newRow("two words to a line") << "Default for Tamsgrove"
                                         << "Default for" << QStringList { "Default for", "Tamsgrove" };
    QTest::newRow("a word to a line") << "Fuel Combustion Other"
                                      << "Combustion" << QStringList { "Fuel", "Combustion", "Other" };
}

void TwipsControlsTest::captionBreaksAtWordsWithinItsWidth()
{
    QFETCH(QString, caption);
    QFETCH(QString, fits);
    QFETCH(QStringList, lines);
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(fits) + 1;
    const QStringList wrapped = WrapCaption(caption, font, width).split(QLatin1Char('\n'));
    QCOMPARE(wrapped, lines);
    for (const QString& line : wrapped)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));

    // A word wider than the whole width is broken inside itself.
    const QStringList broken = WrapCaption(
        QStringLiteral("Tamsgrove"), font, metrics.horizontalAdvance(QStringLiteral("Tams")) + 1)
                                   .split(QLatin1Char('\n'));
    QVERIFY(broken.size() > 1);
    QCOMPARE(broken.join(QString()), QStringLiteral("Tamsgrove"));
}

void TwipsControlsTest::ampersandIsShownAsItStands()
{
    QWidget surface;
    TwipsLayout layout;
    auto* box = MakeButton<QCheckBox>(layout, &surface, QStringLiteral("CheckT1_8"),
        QStringLiteral("Storage & Transport"), { 0, 0, 3000, 300 });
    QCOMPARE(box->text(), QStringLiteral("Storage && Transport"));
    QCOMPARE(Literal(QStringLiteral("&a && b")), QStringLiteral("&&a &&&& b"));
    auto* frame = MakeFrame(
        layout, &surface, QStringLiteral("Frame1"), QStringLiteral("Fuel & Power"), { 0, 0, 3000, 900 });
    QCOMPARE(frame->title(), QStringLiteral("Fuel && Power"));
    QCOMPARE(frame->accessibleName(), QStringLiteral("Fuel & Power"));
    QCOMPARE(MemberName("Check1", 57), QStringLiteral("Check1_57"));
}

// As the design's controls always did: a click on the empty part of a
// wide check box ticks it, where a plain one would ignore it.
void TwipsControlsTest::buttonReactsAnywhereOnItsRectangle()
{
    QWidget surface;
    surface.resize(400, 100);
    CheckBox box(&surface);
    box.setText(QStringLiteral("Yes"));
    box.setGeometry(0, 0, 400, 60);
    QCheckBox plain(&surface);
    plain.setText(QStringLiteral("Yes"));
    plain.setGeometry(0, 60, 400, 40);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));

    const QPoint farCorner(395, 55);
    QTest::mouseClick(&box, Qt::LeftButton, {}, farCorner);
    QVERIFY(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton, {}, farCorner);
    QVERIFY(!box.isChecked());
    QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(395, 35));
    QVERIFY(!plain.isChecked());
}

void TwipsControlsTest::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << QColor(128, 255, 128) << QColor(128, 255, 128) << 1.0;
    // The grey that just misses 4.5:1 on white.
    QTest::newRow("#777777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
}

void TwipsControlsTest::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
}

void TwipsControlsTest::marksStandOutFromTheFixedBackground_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text"); // invalid: as SetBackground leaves it
    QTest::addColumn<QColor>("mark");
    QTest::newRow("the design's green: its black text")
        << QColor(128, 255, 128) << QColor() << QColor(Qt::black);
    QTest::newRow("dark blue: black text would vanish, white")
        << QColor(0, 0, 128) << QColor() << QColor(Qt::white);
    QTest::newRow("its own text where it stands out")
        << QColor(Qt::white) << QColor(0, 0, 192) << QColor(0, 0, 192);
    QTest::newRow("text too pale: black") << QColor(Qt::white) << QColor(230, 230, 230) << QColor(Qt::black);
}

void TwipsControlsTest::marksStandOutFromTheFixedBackground()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QFETCH(QColor, mark);
    QWidget surface;
    SetBackground(&surface, background);
    if (text.isValid())
        SetForeground(&surface, text);
    QCOMPARE(MarkColour(&surface), mark);
    QVERIFY(ContrastRatio(MarkColour(&surface), background) >= 3.0);
}

void TwipsControlsTest::onlyControlsStraightOnTheSurfaceAreMarked()
{
    QWidget surface;
    SetBackground(&surface, QColor(128, 255, 128));
    auto* onIt = new QCheckBox(&surface);
    // A container that paints nothing of its own leaves its controls on it.
    auto* plain = new QWidget(&surface);
    auto* throughPlain = new QCheckBox(plain);
    // One that paints its own background is a surface of its own.
    auto* own = new QWidget(&surface);
    own->setAutoFillBackground(true);
    auto* onOwn = new QCheckBox(own);
    QWidget unfixed;
    auto* elsewhere = new QCheckBox(&unfixed);

    QVERIFY(StandsOnFixedBackground(onIt));
    QVERIFY(StandsOnFixedBackground(throughPlain));
    QVERIFY(!StandsOnFixedBackground(onOwn));
    QVERIFY(!StandsOnFixedBackground(elsewhere));
    QVERIFY(!StandsOnFixedBackground(&surface));
}

void TwipsControlsTest::focusedControlIsRingedOnTheSurface()
{
    QWidget surface;
    surface.resize(200, 100);
    SetBackground(&surface, QColor(128, 255, 128));
    auto* edit = new QLineEdit(&surface);
    edit->setGeometry(40, 30, 120, 24);
    auto* other = new QLineEdit(&surface);
    other->setGeometry(40, 70, 120, 24);
    surface.show();
    surface.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&surface));

    // Two pixels outside the control, left of its middle.
    const QPoint beside(edit->geometry().left() - 2, edit->geometry().center().y());
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(surface.grab().toImage().pixelColor(beside), QColor(128, 255, 128));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(surface.grab().toImage().pixelColor(beside), QColor(Qt::black));
}

QTEST_MAIN(TwipsControlsTest)
#include "tst_twipscontrols.moc"
