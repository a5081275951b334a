// Where the keyboard is and what can be chosen, seen in pixels: the edges
// of the indicators where the program fixes the colours, the focus ring
// on every panel (3:1 against what surrounds it, under a light and a dark
// palette), greyed entries weaker than their neighbours, the theme's own
// marks left alone elsewhere, and the menu bar's entry that the keyboard
// is on.

#include "support/Rendering.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace test_support;

namespace {

constexpr double kNonTextContrast = 3.0;

QPalette Theme(bool dark)
{
    return dark ? DarkerPalette() : QApplication::style()->standardPalette();
}

// The pixel as seen on the background: a partly drawn pixel is mixed with it.
QColor Seen(const QImage& image, const QPoint& at, const QColor& background)
{
    if (!image.rect().contains(at))
        return background;
    const QColor pixel = image.pixelColor(at);
    const double a = pixel.alphaF();
    return QColor::fromRgbF(static_cast<float>(pixel.redF() * a + background.redF() * (1 - a)),
        static_cast<float>(pixel.greenF() * a + background.greenF() * (1 - a)),
        static_cast<float>(pixel.blueF() * a + background.blueF() * (1 - a)));
}

// How much of an option's round indicator has an edge that stands out
// from the background: the share of directions from its centre in which
// some pixel near the rim reaches the ratio.
double EdgeCoverage(const QImage& image, const QRect& indicator, const QColor& background)
{
    const QPointF centre = QRectF(indicator).center();
    const double radius = std::min(indicator.width(), indicator.height()) / 2.0;
    constexpr int kDirections = 72;
    int standing = 0;
    for (int i = 0; i < kDirections; ++i) {
        const double angle = 2 * std::numbers::pi * i / kDirections;
        double best = 1.0;
        for (double d = radius - 2.5; d <= radius + 0.5; d += 0.5) {
            const QPoint at(static_cast<int>(std::floor(centre.x() + d * std::cos(angle))),
                static_cast<int>(std::floor(centre.y() + d * std::sin(angle))));
            best = std::max(best, Contrast(Seen(image, at, background), background));
        }
        if (best >= kNonTextContrast)
            ++standing;
    }
    return static_cast<double>(standing) / kDirections;
}

QWidget* Find(frmMain& window, const QString& name)
{
    if (name.startsWith(QLatin1String("frmDefault/")))
        return window.defaultDialog()->findChild<QWidget*>(name.section(QLatin1Char('/'), 1));
    return window.findChild<QWidget*>(name);
}

bool Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The control and what stands round it, as its window shows them.
QImage Surroundings(QWidget* control)
{
    QWidget* surface = control->parentWidget();
    return surface->grab(control->geometry().adjusted(-6, -6, 6, 6)).toImage();
}

} // namespace

class FrmMainFocusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }

    void indicatorEdgesStandOutFromFixedColours_data();
    void indicatorEdgesStandOutFromFixedColours();
    void focusIsRingedOnEveryPanel_data();
    void focusIsRingedOnEveryPanel();
    void greyedEntriesLookWeakerThanTheirNeighbours_data();
    void greyedEntriesLookWeakerThanTheirNeighbours();
    void menuBarShowsTheEntryTheKeyboardIsOn_data();
    void menuBarShowsTheEntryTheKeyboardIsOn();
};

void FrmMainFocusTest::indicatorEdgesStandOutFromFixedColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("background");
    const QString difference = QStringLiteral("Option1_0 Option2_3");
    for (bool dark : { false, true }) {
        const char* theme = dark ? "dark" : "light";
        QTest::addRow("%s: step 1", theme) << dark << ""
                                           << "Option1_3" << QColor(128, 255, 128);
        QTest::addRow("%s: step 2", theme) << dark << "Option1_0"
                                           << "Option2_3" << QColor(128, 255, 255);
        QTest::addRow("%s: step 3", theme) << dark << "Option1_0 Option2_0 Option3_0"
                                           << "Option8_0" << QColor(192, 192, 0);
        QTest::addRow("%s: first inventory", theme)
            << dark << difference << "Option6_19" << QColor(192, 255, 255);
        QTest::addRow("%s: first inventory, greyed", theme)
            << dark << difference << "Option6_2" << QColor(192, 255, 255);
        QTest::addRow("%s: second inventory", theme) << dark << difference + " Option6_0"
                                                     << "Option7_0" << QColor(0, 128, 128);
        QTest::addRow("%s: second inventory, greyed", theme) << dark << difference + " Option6_0"
                                                             << "Option7_3" << QColor(0, 128, 128);
    }
}

// An option on a fixed colour shows where it is by an edge that reaches
// 3:1 against that colour nearly all round.
void FrmMainFocusTest::indicatorEdgesStandOutFromFixedColours()
{
    QFETCH(bool, dark);
    QFETCH(QString, open);
    QFETCH(QString, name);
    QFETCH(QColor, background);
    PaletteForTheTest theme(Theme(dark));
    QTemporaryDir dir;
    frmMain w(dir.path());
    QVERIFY(ShowWizard(w));
    QCOMPARE(ClickAll(w, open), QString());
    auto* option = w.findChild<QAbstractButton*>(name);
    QVERIFY(option && option->isVisible() && !option->isChecked());
    const double coverage = EdgeCoverage(OwnDrawing(option), IndicatorRect(option), background);
    QVERIFY2(coverage >= 0.9, qPrintable(QStringLiteral("%1% of the edge").arg(coverage * 100, 0, 'f', 0)));
}

void FrmMainFocusTest::focusIsRingedOnEveryPanel_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ringed");
    const QString steps = QStringLiteral("Option1_0 Option2_0 Option3_0");
    const QString states = steps + QStringLiteral(" Option8_1");
    const QString difference = QStringLiteral("Option1_0 Option2_3 Option6_0");
    for (bool dark : { false, true }) {
        const char* theme = dark ? "dark" : "light";
        QTest::addRow("%s: report kind", theme) << dark << ""
                                                << "Option1_0" << true;
        QTest::addRow("%s: tier 1 view button", theme) << dark << "Option1_9 Command3"
                                                       << "Tier1But" << true;
        QTest::addRow("%s: family", theme) << dark << "Option1_0"
                                           << "Option2_0" << true;
        QTest::addRow("%s: family's view button", theme) << dark << steps << "EmissBut" << true;
        QTest::addRow("%s: geography mode", theme) << dark << steps << "Option8_0" << true;
        QTest::addRow("%s: states' view button", theme) << dark << steps + " Option8_1 Command12"
                                                        << "StatesBut" << true;
        QTest::addRow("%s: title", theme) << dark << steps + " Option8_0"
                                          << "Text1" << true;
        QTest::addRow("%s: execute", theme) << dark << steps + " Option8_0"
                                            << "ExecBut" << true;
        QTest::addRow("%s: first inventory", theme) << dark << "Option1_0 Option2_3"
                                                    << "Option6_0" << true;
        QTest::addRow("%s: second inventory", theme) << dark << difference << "Option7_0" << true;
        QTest::addRow("%s: return to the first", theme) << dark << difference << "Command1" << true;
        QTest::addRow("%s: Default Values' path", theme) << dark << ""
                                                         << "frmDefault/Text1" << true;
        QTest::addRow("%s: Default Values' list", theme) << dark << ""
                                                         << "frmDefault/Dir1" << true;
        QTest::addRow("%s: Default Values' preset", theme) << dark << ""
                                                           << "frmDefault/Command1" << true;
        QTest::addRow("%s: Default Values' close", theme) << dark << ""
                                                          << "frmDefault/Command2" << true;
        // The panels in the theme's own grey.
        QTest::addRow("%s: tier 1 box", theme) << dark << "Option1_9"
                                               << "CheckT1_0" << true;
        QTest::addRow("%s: tier 1 return", theme) << dark << "Option1_9"
                                                  << "Command3" << true;
        QTest::addRow("%s: tier 2 box", theme) << dark << "Option1_11"
                                               << "Check2_0" << true;
        QTest::addRow("%s: tier 2 next page", theme) << dark << "Option1_11"
                                                     << "Command5" << true;
        QTest::addRow("%s: VISTAS inventory", theme) << dark << "Option1_0 Option2_0"
                                                     << "Option3_0" << true;
        QTest::addRow("%s: SAMI inventory", theme) << dark << "Option1_0 Option2_1"
                                                   << "Option4_6" << true;
        QTest::addRow("%s: CAIR inventory", theme) << dark << "Option1_0 Option2_2"
                                                   << "Option5_3" << true;
        QTest::addRow("%s: preset", theme) << dark << states << "Option9_0" << true;
        QTest::addRow("%s: state", theme) << dark << states << "Check1_1" << true;
        QTest::addRow("%s: clear the states", theme) << dark << states << "Command2" << true;
        QTest::addRow("%s: states' return", theme) << dark << states << "Command12" << true;
        // Outside the panels the theme's own marks stay alone.
        QTest::addRow("%s: the tab", theme) << dark << ""
                                            << "TabStrip1" << false;
    }
}

// The focus on a control of a panel, on a fixed colour or the theme's own,
// changes by 3:1 at least as many pixels as a ring two pixels thick round
// it; outside the panels nothing round the control changes at all.
void FrmMainFocusTest::focusIsRingedOnEveryPanel()
{
    QFETCH(bool, dark);
    QFETCH(QString, open);
    QFETCH(QString, name);
    QFETCH(bool, ringed);
    PaletteForTheTest theme(Theme(dark));
    QTemporaryDir dir;
    frmMain w(dir.path());
    QVERIFY(ShowWizard(w));
    QCOMPARE(ClickAll(w, open), QString());
    QWidget* control = Find(w, name);
    QVERIFY(control);
    QWidget* window = control->window();
    QVERIFY(Activate(window));
    QVERIFY(IsReachable(control));

    control->clearFocus();
    const QImage before = Surroundings(control);
    // As when Tab brought it there: the style shows its own marks too.
    window->setAttribute(Qt::WA_KeyboardFocusChange, true);
    control->setFocus(Qt::TabFocusReason);
    QVERIFY(control->hasFocus());
    const QImage after = Surroundings(control);
    QCOMPARE(after.size(), before.size());

    const QRect inside = QRect(QPoint(6, 6), control->size());
    int marked = 0;
    int changedAround = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const QColor was = before.pixelColor(x, y);
            const QColor is = after.pixelColor(x, y);
            if (Contrast(was, is) >= kNonTextContrast)
                ++marked;
            if (!inside.contains(x, y) && was != is)
                ++changedAround;
        }
    }
    if (ringed) {
        // As much as a line two pixels thick all round the control.
        const int ring = 2 * 2 * (control->width() + control->height());
        QVERIFY2(
            marked >= ring, qPrintable(QStringLiteral("%1 pixels marked, ring %2").arg(marked).arg(ring)));
    } else {
        QCOMPARE(changedAround, 0);
    }
}

void FrmMainFocusTest::greyedEntriesLookWeakerThanTheirNeighbours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("greyed");
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<QColor>("background");
    const QString difference = QStringLiteral("Option1_0 Option2_3");
    for (bool dark : { false, true }) {
        const char* theme = dark ? "dark" : "light";
        // The greyed entries of the design, and one made greyed on each
        // other fixed colour that holds entries.
        QTest::addRow("%s: first inventory", theme) << dark << difference << "Option6_2"
                                                    << "Option6_1" << QColor(192, 255, 255);
        QTest::addRow("%s: second inventory", theme) << dark << difference + " Option6_0"
                                                     << "Option7_3"
                                                     << "Option7_4" << QColor(0, 128, 128);
        QTest::addRow("%s: step 1", theme) << dark << ""
                                           << "Option1_3"
                                           << "Option1_4" << QColor(128, 255, 128);
        QTest::addRow("%s: step 2", theme) << dark << "Option1_0"
                                           << "Option2_1"
                                           << "Option2_0" << QColor(128, 255, 255);
        QTest::addRow("%s: step 3", theme) << dark << "Option1_0 Option2_0 Option3_0"
                                           << "Option8_1"
                                           << "Option8_0" << QColor(192, 192, 0);
    }
}

// A greyed entry on a fixed colour looks unlike the entries that can be
// chosen beside it: its caption reaches at most three quarters of their
// contrast, while theirs keeps 4.5:1 and the greyed one stays in sight.
void FrmMainFocusTest::greyedEntriesLookWeakerThanTheirNeighbours()
{
    QFETCH(bool, dark);
    QFETCH(QString, open);
    QFETCH(QString, greyed);
    QFETCH(QString, neighbour);
    QFETCH(QColor, background);
    PaletteForTheTest theme(Theme(dark));
    QTemporaryDir dir;
    frmMain w(dir.path());
    QVERIFY(ShowWizard(w));
    QCOMPARE(ClickAll(w, open), QString());
    QWidget* off = w.findChild<QWidget*>(greyed);
    QWidget* on = w.findChild<QWidget*>(neighbour);
    QVERIFY(off && on && off->isVisible() && on->isVisible() && on->isEnabled());
    off->setEnabled(false);

    const double enabled = InkContrast(OwnDrawing(on), CaptionRect(on), background);
    const double disabled = InkContrast(OwnDrawing(off), CaptionRect(off), background);
    const QString measured
        = QStringLiteral("%1:1 greyed, %2:1 beside it").arg(disabled, 0, 'f', 2).arg(enabled, 0, 'f', 2);
    QVERIFY2(enabled >= 4.5, qPrintable(measured));
    QVERIFY2(disabled <= 0.75 * enabled, qPrintable(measured));
    QVERIFY2(disabled >= 2.0, qPrintable(measured));
}

void FrmMainFocusTest::menuBarShowsTheEntryTheKeyboardIsOn_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Alt puts the keyboard on the bar: the entry it is on looks as the style
// draws an entry whose menu is open, and otherwise as at rest.
void FrmMainFocusTest::menuBarShowsTheEntryTheKeyboardIsOn()
{
    QFETCH(bool, dark);
    PaletteForTheTest theme(Theme(dark));
    QTemporaryDir dir;
    frmMain w(dir.path());
    QVERIFY(ShowWizard(w));
    QVERIFY(Activate(&w));
    QMenuBar* bar = w.menuBar();
    QAction* help = w.findChild<QAction*>(QStringLiteral("mnuHelp"));
    QVERIFY(help);
    const QRect place = bar->actionGeometry(help);
    auto shown = [&] { return bar->grab(place).toImage(); };
    const QImage atRest = shown();

    // Alt goes to Requests, at the left end; Help is two on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), help);
    const QImage keyboardOn = shown();
    QTest::keyClick(bar, Qt::Key_Down);
    QTRY_VERIFY(help->menu()->isVisible());
    const QImage menuOpen = shown();
    QTest::keyClick(help->menu(), Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);

    QVERIFY2(keyboardOn != atRest, "the keyboard's place is not drawn");
    QCOMPARE(keyboardOn, menuOpen);
}

QTEST_MAIN(FrmMainFocusTest)
#include "tst_frmmain_focus.moc"
