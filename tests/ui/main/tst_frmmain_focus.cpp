// Where the keyboard is, seen in pixels: the menu bar's entry that the
// keyboard is on, under a light and a dark palette.

#include "support/Rendering.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

QPalette Theme(bool dark)
{
    return dark ? DarkerPalette() : QApplication::style()->standardPalette();
}

bool Activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class FrmMainFocusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }

    void menuBarShowsTheEntryTheKeyboardIsOn_data();
    void menuBarShowsTheEntryTheKeyboardIsOn();
};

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

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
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
