// The wizard's panels driven by clicks: which panel, step and view button
// is shown after each event, and that showing panels keeps selections.

#include "query/CodeTables.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;

// Drives a real frmMain window with simulated clicks and checks what it shows afterwards. A case
// names controls by object name in blank-separated lists; the driver helpers click them in order
// and give back an empty string on success, which is why results are compared with QString(). The
// number after the underscore picks one control of an array, and Selected() and Checked() read
// such arrays back as numbers. The cases share only m_dir and m_window, which init() builds anew,
// so the order of clicks within a list matters while the order of the cases does not.
class FrmMainNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these three by name: initTestCase() runs once, init() and cleanup() run around
    // each test function, and around each row of those that have data. A row therefore never sees
    // clicks made by the row before it.
    void initTestCase();
    void init();
    void cleanup();

    void startsWithStepOneOnly();
    void reportKindWithoutCategoriesShowsStepTwo();
    void tierOnePanelAndItsViewButton();
    // The _data suffix ties a table to the function of the same name without it. Renaming one
    // without the other leaves the test with no rows to fetch.
    void tierTwoAlwaysOpensOnFirstPage_data();
    void tierTwoAlwaysOpensOnFirstPage();
    void familyOpensOnlyItsFrame_data();
    void familyOpensOnlyItsFrame();
    void familiesKeepTheirOwnSelections();
    void disabledVistasCasesCannotBeChosen_data();
    void disabledVistasCasesCannotBeChosen();
    void differenceGoesThroughBothFrames();
    void tabLeavesDifferenceAndViewButtonReopensFirstFrame();
    void sameInventoryTwiceIsAccepted();
    void statesPanelAndGeographyModes();
    void tabReturnsFromEveryPanel_data();
    void tabReturnsFromEveryPanel();
    void tabAnswersTheKeyboard();
    void clearButtonsClearTheirOwnRangeOnly_data();
    void clearButtonsClearTheirOwnRangeOnly();
    void randomWalksKeepOnePanelAndTheViewButtons();

private:
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the window was given this directory's path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
};

void FrmMainNavigationTest::initTestCase()
{
    // Must come before the first frmMain is built, and init() builds one for each case, so this is
    // the last point at which it can be done once for the whole run.
    IsolateSettings();
}

void FrmMainNavigationTest::init()
{
    // The directory has to exist before the window is built on its path. A new one for each case
    // keeps files left by one case from reaching the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<frmMain>(m_dir->path());
    QVERIFY(ShowWizard(*m_window));
}

void FrmMainNavigationTest::cleanup()
{
    // The window goes first, because destroying the QTemporaryDir removes the directory whose path
    // the window holds.
    m_window.reset();
    m_dir.reset();
}

void FrmMainNavigationTest::startsWithStepOneOnly()
{
    frmMain& w = *m_window;
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    // The later steps and the view buttons must be hidden at the start. Passing the name as the
    // message tells which one of the loop failed, as the condition alone would not.
    for (const char* name :
        { "FrmStep2", "FrmStep3", "FrmStep4", "Tier1But", "Tier2But", "EmissBut", "StatesBut" })
        QVERIFY2(!IsShown(w, name), name);
    QVERIFY(IsShown(w, "FrmStep1"));
    QVERIFY(IsReachable(w.findChild<QTabBar*>("TabStrip1")));
    // The thirteen report kinds, Option1_0 to Option1_12, must be clickable from the start.
    // IsReachable() is asked here and not IsShown(), which other cases find true even for frames
    // inside a closed panel.
    for (int i = 0; i <= 12; ++i)
        QVERIFY(IsReachable(w.findChild<QAbstractButton*>(QStringLiteral("Option1_%1").arg(i))));
    // Goes through the buttons of the whole window, shown or not, so a default tick on a control
    // that is still hidden fails here too.
    for (const QAbstractButton* button : w.findChildren<QAbstractButton*>())
        QVERIFY2(!button->isChecked(), qPrintable(button->objectName()));
}

void FrmMainNavigationTest::reportKindWithoutCategoriesShowsStepTwo()
{
    frmMain& w = *m_window;
    // Taken before the click so that the two snapshots differ only by what Option1_6 caused.
    const QStringList before = Snapshot(w);
    QCOMPARE(Click(w, "Option1_6"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    QVERIFY(IsReachable(w.findChild<QWidget*>("FrmStep2")));
    QVERIFY(!IsShown(w, "Tier1But"));
    QVERIFY(!IsShown(w, "Tier2But"));
    // Nothing else changed: the same snapshot but for step 2 and the option.
    QStringList after = Snapshot(w);
    QStringList changed;
    // Keeps the lines that are new or different in the second snapshot and cuts each at its first
    // blank, which leaves the object name. A line that reads the same in both is dropped.
    for (const QString& line : after) {
        if (!before.contains(line))
            changed << line.section(QLatin1Char(' '), 0, 0);
    }
    // The comparison is ordered as well as exact: FrmStep2 must come before Option1_6, which is
    // the order the snapshot lists them in.
    QCOMPARE(changed, QStringList({ "FrmStep2", "Option1_6" }));
}

void FrmMainNavigationTest::tierOnePanelAndItsViewButton()
{
    frmMain& w = *m_window;
    // Choosing this report kind opens the tier 1 panel at once, with no further button; Command3
    // below closes it again.
    QCOMPARE(Click(w, "Option1_9"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "fraTier1" });
    QCOMPARE(ClickAll(w, "CheckT1_2 CheckT1_13 Command3"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    QVERIFY(IsReachable(w.findChild<QWidget*>("FrmStep2")));
    QVERIFY(IsReachable(w.findChild<QWidget*>("Tier1But")));
    // Option1_3 lists no categories, so the view button goes, but boxes 2 and 13 must stay ticked
    // behind it. Hiding the way into a panel does not reset the panel.
    QCOMPARE(Click(w, "Option1_3"), QString());
    QVERIFY(!IsShown(w, "Tier1But"));
    QCOMPARE(Checked(w, "CheckT1"), QSet<int>({ 2, 13 }));
    // Changing the report kind to tier 2 and back keeps the ticks.
    QCOMPARE(ClickAll(w, "Option1_11 Command9 Option1_10"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "fraTier1" });
    QCOMPARE(Checked(w, "CheckT1"), QSet<int>({ 2, 13 }));
    QCOMPARE(ClickAll(w, "Command3 Tier1But"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "fraTier1" });
}

void FrmMainNavigationTest::tierTwoAlwaysOpensOnFirstPage_data()
{
    QTest::addColumn<QString>("clicks");
    // Each row ticks box 60 on the second page, leaves from there and comes back by another route:
    // a different tier 2 kind, the view button, or the same kind again. The list must end on the
    // click that reopens the panel.
    QTest::newRow("report kind again") << "Option1_11 Command5 Check2_60 tab Option1_12";
    QTest::newRow("view button") << "Option1_12 Command5 Check2_60 Command10 Tier2But";
    // The last click hits a radio button that is already checked. Its checked state does not
    // change, so the window has to react to the click itself and not to a toggle, or the panel
    // would stay closed.
    QTest::newRow("after the second page's own return")
        << "Option1_11 Command5 Check2_60 Command10 Option1_11";
}

void FrmMainNavigationTest::tierTwoAlwaysOpensOnFirstPage()
{
    QFETCH(QString, clicks);
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, clicks), QString());
    QCOMPARE(ShownPanels(w), QStringList { "fraTier2a" });
    // The first page came up although the user left from the second. Going forward shows that only
    // the page was reset: box 60 is still ticked. Command6 then leads back to the first page.
    QCOMPARE(Click(w, "Command5"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "fraTier2b" });
    QCOMPARE(Checked(w, "Check2"), QSet<int> { 60 });
    QCOMPARE(Click(w, "Command6"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "fraTier2a" });
}

void FrmMainNavigationTest::familyOpensOnlyItsFrame_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("inventory");
    // The last column is a choice within that family's frame. Its array differs by row, Option3,
    // Option4 or Option5, because the families do not share their options.
    QTest::newRow("VISTAS") << "Option2_0"
                            << "Frame7"
                            << "View VISTAS Selection"
                            << "Option3_4";
    QTest::newRow("SAMI") << "Option2_1"
                          << "Frame6"
                          << "View SAMI Selection"
                          << "Option4_0";
    QTest::newRow("CAIR") << "Option2_2"
                          << "Frame13"
                          << "View CAIR Selection"
                          << "Option5_3";
}

void FrmMainNavigationTest::familyOpensOnlyItsFrame()
{
    QFETCH(QString, family);
    QFETCH(QString, frame);
    QFETCH(QString, caption);
    QFETCH(QString, inventory);
    frmMain& w = *m_window;
    // Option1_0 comes first because the family options belong to a later step, which is hidden
    // until a report kind is chosen.
    QCOMPARE(ClickAll(w, "Option1_0 " + family), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame4" });
    // Frame4 is the common panel and the inventory frames sit inside it. The list must hold
    // exactly one name, so a frame left over from another family fails the comparison.
    QCOMPARE(ShownInventoryFrames(w), QStringList { frame });
    auto* emissBut = w.findChild<QPushButton*>("EmissBut");
    // The caption is read while the panel is still open, so it must change when the family is
    // chosen and not when the panel closes.
    QCOMPARE(emissBut->text(), caption);
    // The year closes the panel; the view button opens it again on it.
    QCOMPARE(Click(w, inventory), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    QVERIFY(IsReachable(w.findChild<QWidget*>("FrmStep3")));
    QVERIFY(IsReachable(emissBut));
    QCOMPARE(Click(w, "EmissBut"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame4" });
    QCOMPARE(ShownInventoryFrames(w), QStringList { frame });
    QVERIFY(w.findChild<QAbstractButton*>(inventory)->isChecked());
}

void FrmMainNavigationTest::familiesKeepTheirOwnSelections()
{
    frmMain& w = *m_window;
    // Option4_7 closes the panel on its own, so Option2_2 is reachable again without a click on
    // the tab.
    QCOMPARE(ClickAll(w, "Option1_0 Option2_1 Option4_7 Option2_2"), QString());
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame13" });
    QCOMPARE(w.findChild<QPushButton*>("EmissBut")->text(), QStringLiteral("View CAIR Selection"));
    QCOMPARE(Selected(w, "Option4"), 7);
    // Goes from CAIR to VISTAS and back. Every family ends with its own choice, 2, 1 and 7, while
    // Option2 holds only the last family clicked, 2.
    QCOMPARE(ClickAll(w, "Option5_2 Option2_0 Option3_1 Option2_2"), QString());
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame13" });
    QCOMPARE(Selected(w, "Option5"), 2);
    QCOMPARE(Selected(w, "Option3"), 1);
    QCOMPARE(Selected(w, "Option4"), 7);
    QCOMPARE(Selected(w, "Option2"), 2);
}

void FrmMainNavigationTest::disabledVistasCasesCannotBeChosen_data()
{
    QTest::addColumn<QString>("open");
    // The rows cover the three arrays that offer the VISTAS cases. For Option7 the list has to
    // choose Option6_0 first, since the second frame opens only after a choice in the first.
    QTest::addColumn<QString>("array");
    QTest::newRow("VISTAS") << "Option1_0 Option2_0"
                            << "Option3";
    QTest::newRow("first of a difference") << "Option1_0 Option2_3"
                                           << "Option6";
    QTest::newRow("second of a difference") << "Option1_0 Option2_3 Option6_0"
                                            << "Option7";
}

void FrmMainNavigationTest::disabledVistasCasesCannotBeChosen()
{
    QFETCH(QString, open);
    QFETCH(QString, array);
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, open), QString());
    // Remembered because the frame differs by row: the check after the loop is that the clicks on
    // disabled options moved nothing.
    const QStringList panelsBefore = ShownInventoryFrames(w);
    for (int index : { 2, 3 }) {
        auto* option = w.findChild<QAbstractButton*>(QStringLiteral("%1_%2").arg(array).arg(index));
        QVERIFY(option);
        QVERIFY(option->isVisible());
        QVERIFY(!option->isEnabled());
        // The event is sent straight to the option instead of going through Click(). A disabled
        // button ignores the mouse, so it must stay unchecked, and the panel must neither close
        // nor move on to the next frame as it does after a valid choice.
        QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
        QVERIFY(!option->isChecked());
    }
    QCOMPARE(ShownPanels(w), QStringList { "Frame4" });
    QCOMPARE(ShownInventoryFrames(w), panelsBefore);
    // The neighbours 0, 1 and 4 must stay enabled, so that disabling the whole array would not
    // pass as correct.
    for (int index : { 0, 1, 4 })
        QVERIFY(w.findChild<QAbstractButton*>(QStringLiteral("%1_%2").arg(array).arg(index))->isEnabled());
}

void FrmMainNavigationTest::differenceGoesThroughBothFrames()
{
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, "Option1_0 Option2_3"), QString());
    // A difference needs two inventories: Frame8 asks for the first and Frame9 for the second, and
    // both stand in Frame4 one at a time.
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame8" });
    QCOMPARE(w.findChild<QPushButton*>("EmissBut")->text(),
        QStringLiteral("View Difference Calculation Selections"));
    QCOMPARE(Click(w, "Option6_15"), QString());
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame9" });
    // Command1 steps back from the second frame to the first without losing the first choice.
    QCOMPARE(Click(w, "Command1"), QString());
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame8" });
    QCOMPARE(Selected(w, "Option6"), 15);
    // Option6_15 is already checked, yet clicking it must move on to Frame9 again; otherwise a
    // user who stepped back and kept the same choice would be stuck. Option7_19 then completes the
    // pair and closes the panel.
    QCOMPARE(ClickAll(w, "Option6_15 Option7_19"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    QCOMPARE(Click(w, "EmissBut"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame4" });
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame8" });
    QCOMPARE(Selected(w, "Option6"), 15);
    // Reopening starts at the first frame, and the second choice, 19, can be seen to have survived
    // only by moving on once more.
    QCOMPARE(Click(w, "Option6_15"), QString());
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame9" });
    QCOMPARE(Selected(w, "Option7"), 19);
}

void FrmMainNavigationTest::tabLeavesDifferenceAndViewButtonReopensFirstFrame()
{
    frmMain& w = *m_window;
    // Leaves after the first choice only, with the second frame in view and no second inventory
    // chosen.
    QCOMPARE(ClickAll(w, "Option1_0 Option2_3 Option6_7 tab"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    // The frames inside the closed panel keep their flags.
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame9" });
    // Closing left Frame9 flagged as the shown frame, so the view button has to switch to Frame8
    // itself and cannot rely on what was shown last.
    QCOMPARE(Click(w, "EmissBut"), QString());
    QCOMPARE(ShownInventoryFrames(w), QStringList { "Frame8" });
}

void FrmMainNavigationTest::sameInventoryTwiceIsAccepted()
{
    frmMain& w = *m_window;
    // Index 1 is chosen in both frames. The pair is accepted like any other: the panel closes and
    // neither choice is changed.
    QCOMPARE(ClickAll(w, "Option1_0 Option2_3 Option6_1 Option7_1"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    QCOMPARE(Selected(w, "Option6"), 1);
    QCOMPARE(Selected(w, "Option7"), 1);
}

void FrmMainNavigationTest::statesPanelAndGeographyModes()
{
    frmMain& w = *m_window;
    // Geography is asked for last, so a report kind, a family and an inventory come first.
    // Option8_1 opens the states panel, while Option8_0 further down stays on the steps.
    QCOMPARE(ClickAll(w, "Option1_0 Option2_0 Option3_0 Option8_1"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame10" });
    QVERIFY(IsReachable(w.findChild<QWidget*>("Frame11")));
    QVERIFY(IsReachable(w.findChild<QWidget*>("Frame12")));
    // IsShown() and not IsReachable(): step 4 already counts as shown while the states panel is in
    // its place, and can be reached after Command12.
    QVERIFY(IsShown(w, "FrmStep4"));
    QCOMPARE(ClickAll(w, "Check1_5 Command12"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    QVERIFY(IsReachable(w.findChild<QWidget*>("FrmStep4")));
    QVERIFY(IsReachable(w.findChild<QWidget*>("StatesBut")));
    // The other mode hides the view button and Frame11 but must not untick box 5, which is found
    // again once Option8_1 brings the panel back.
    QCOMPARE(Click(w, "Option8_0"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
    QVERIFY(!IsShown(w, "StatesBut"));
    QVERIFY(!IsShown(w, "Frame11"));
    QCOMPARE(Click(w, "Option8_1"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame10" });
    QVERIFY(IsReachable(w.findChild<QWidget*>("Frame11")));
    QVERIFY(IsReachable(w.findChild<QWidget*>("Frame12")));
    QCOMPARE(Checked(w, "Check1"), QSet<int> { 5 });
    QCOMPARE(ClickAll(w, "Command12 StatesBut"), QString());
    QCOMPARE(ShownPanels(w), QStringList { "Frame10" });
}

void FrmMainNavigationTest::tabReturnsFromEveryPanel_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("panel");
    // An empty list clicks nothing, so this row clicks the tab while the steps are already in view
    // and expects them to stay.
    QTest::newRow("steps") << ""
                           << "Frame1";
    QTest::newRow("inventories") << "Option1_0 Option2_1"
                                 << "Frame4";
    QTest::newRow("tier 1") << "Option1_9"
                            << "fraTier1";
    QTest::newRow("tier 2 first page") << "Option1_11"
                                       << "fraTier2a";
    QTest::newRow("tier 2 second page") << "Option1_11 Command5"
                                        << "fraTier2b";
    QTest::newRow("states") << "Option1_0 Option2_0 Option3_0 Option8_1"
                            << "Frame10";
}

void FrmMainNavigationTest::tabReturnsFromEveryPanel()
{
    QFETCH(QString, open);
    QFETCH(QString, panel);
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, open), QString());
    QCOMPARE(ShownPanels(w), QStringList { panel });
    // The one tab is the selected one already; every click still counts.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(ClickTab(w), QString());
        QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
        // Reopens the panel for the next round. By now the options in the list are checked
        // already, so the second round also needs clicks on checked options to open panels.
        QCOMPARE(ClickAll(w, open), QString());
    }
}

void FrmMainNavigationTest::tabAnswersTheKeyboard()
{
    frmMain& w = *m_window;
    QCOMPARE(Click(w, "Option1_9"), QString());
    auto* tabs = w.findChild<QTabBar*>("TabStrip1");
    tabs->setFocus(Qt::TabFocusReason);
    // With a single tab there is no other tab for a key to move to, so Space has to act like a
    // click on the tab and close the tier 1 panel.
    QTest::keyClick(tabs, Qt::Key_Space);
    QCOMPARE(ShownPanels(w), QStringList { "Frame1" });
}

void FrmMainNavigationTest::clearButtonsClearTheirOwnRangeOnly_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("tier1");
    QTest::addColumn<QString>("tier2");
    QTest::addColumn<QString>("panel");
    // Boxes 45 and 46 stand on either side of the page break, so a clear button whose range is off
    // by one shows up. The walk ends on the second tier 2 page, and the trailing blank lets each
    // row append its own clicks.
    const QString tick = "Option1_9 CheckT1_0 CheckT1_13 Command3 Option1_11 Check2_0 Check2_45 Command5 "
                         "Check2_46 Check2_83 ";
    // Command10 leaves the second page and Option1_9 opens tier 1, where Command4 clears 0 and 13.
    // The four tier 2 ticks remain.
    QTest::newRow("tier 1") << tick + "Command10 Option1_9 Command4"
                            << ""
                            << "0 45 46 83"
                            << "fraTier1";
    // Command6 turns back to the first page before Command7 clears it: 0 and 45 go, 46 and 83
    // stay.
    QTest::newRow("first tier 2 page") << tick + "Command6 Command7"
                                       << "0 13"
                                       << "46 83"
                                       << "fraTier2a";
    QTest::newRow("second tier 2 page") << tick + "Command8"
                                        << "0 13"
                                        << "0 45"
                                        << "fraTier2b";
    // Clearing with nothing ticked must do no harm, and like the other rows it must leave the
    // panel open.
    QTest::newRow("nothing ticked") << "Option1_11 Command7 Command5 Command8"
                                    << ""
                                    << ""
                                    << "fraTier2b";
}

void FrmMainNavigationTest::clearButtonsClearTheirOwnRangeOnly()
{
    QFETCH(QString, clicks);
    QFETCH(QString, tier1);
    QFETCH(QString, tier2);
    QFETCH(QString, panel);
    frmMain& w = *m_window;
    QCOMPARE(ClickAll(w, clicks), QString());
    // ParseIndices() turns the column into a set, so the order of the numbers does not matter and
    // an empty text stands for no ticks.
    QCOMPARE(Checked(w, "CheckT1"), ParseIndices(tier1));
    QCOMPARE(Checked(w, "Check2"), ParseIndices(tier2));
    QCOMPARE(ShownPanels(w), QStringList { panel });
}

void FrmMainNavigationTest::randomWalksKeepOnePanelAndTheViewButtons()
{
    // Collected over all the walks and compared at the end. Without them the checks could pass on
    // walks that never left the steps.
    QSet<QString> panelsSeen;
    QSet<QString> buttonsSeen;
    for (quint32 seed = 1; seed <= 40; ++seed) {
        // The window is replaced for each seed, so a walk starts with nothing chosen. With 40
        // seeds of 60 steps, 2400 states are checked.
        m_window = std::make_unique<frmMain>(m_dir->path());
        QVERIFY(ShowWizard(*m_window));
        frmMain& w = *m_window;
        // Seeded with the loop counter, so a failing walk takes the same course on the next run.
        QRandomGenerator random(seed);
        auto* tabs = w.findChild<QTabBar*>("TabStrip1");
        QStringList path { QStringLiteral("seed %1:").arg(seed) };
        for (int step = 0; step < 60; ++step) {
            // A kind of control first, so that the many check boxes do not
            // crowd out the options and buttons that move the wizard on.
            QList<QAbstractButton*> options, boxes, buttons;
            // Gathered anew at every step, since the last click may have changed what can be
            // reached. ExecBut is never clicked here, and a button without a name is skipped
            // because Click() finds its target by name.
            for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
                if (button->objectName() == QLatin1String("ExecBut") || button->objectName().isEmpty()
                    || !IsReachable(button))
                    continue;
                if (qobject_cast<QRadioButton*>(button))
                    options << button;
                else if (qobject_cast<QCheckBox*>(button))
                    boxes << button;
                else
                    buttons << button;
            }
            const QList<QAbstractButton*>* kinds[] = { &options, &boxes, &buttons };
            // Draws 0 to 3. The value 3 means the tab and has no entry in kinds, so it must be
            // tested before the array is indexed. A kind with nothing to click, such as boxes
            // while the steps are shown, falls back to the tab too.
            const int kind = random.bounded(4);
            if (kind == 3 || kinds[kind]->isEmpty()) {
                path << QStringLiteral("tab");
                QCOMPARE(ClickTab(w), QString());
            } else {
                const QString name = kinds[kind]->at(random.bounded(kinds[kind]->size()))->objectName();
                path << name;
                QCOMPARE(Click(w, name), QString());
            }
            // The whole walk so far is the failure message: the seed, then the names in the order
            // they were clicked. It is kept in a variable because the messages below point into
            // it.
            const QByteArray where = path.join(QLatin1Char(' ')).toLatin1();
            const QStringList panels = ShownPanels(w);
            QVERIFY2(panels.size() == 1, where);
            panelsSeen << panels.first();
            // Negative when no report kind is chosen yet, so it must not be used as an index into
            // ReportKinds() before that is ruled out.
            const int report = Selected(w, "Option1");
            // The categories the kind lists are its row's; tst_codetables
            // holds each row to its expected kind.
            const auto lists = report >= 0 ? ReportKinds()[report].listKind : CategoryListKind::None;
            // These checks run in both directions: a button that is missing fails, and so does one
            // left over from an earlier choice. They ask IsShown(), so they hold whichever panel
            // happens to be open.
            QVERIFY2(IsShown(w, "Tier1But") == (lists == CategoryListKind::Tier1), where);
            QVERIFY2(IsShown(w, "Tier2But") == (lists == CategoryListKind::Tier2), where);
            QVERIFY2(IsShown(w, "StatesBut") == (Selected(w, "Option8") == 1), where);
            QVERIFY2(IsShown(w, "EmissBut") == (Selected(w, "Option2") >= 0), where);
            QVERIFY2(IsShown(w, "FrmStep2") == (report >= 0), where);
            QVERIFY2(IsShown(w, "FrmStep3") == (Selected(w, "Option2") >= 0), where);
            QVERIFY2(IsShown(w, "FrmStep4") == (Selected(w, "Option8") >= 0), where);
            // Checked only while Frame4 is open, when exactly one inventory frame must be showing
            // in it.
            if (IsShown(w, "Frame4"))
                QVERIFY2(ShownInventoryFrames(w).size() == 1, where);
            if (IsShown(w, "Frame10"))
                QVERIFY2(IsShown(w, "Frame11") && IsShown(w, "Frame12"), where);
            // The tab has to be reachable at every step, whatever panel is open, as the walk falls
            // back on it.
            QVERIFY2(IsReachable(tabs), where);
            // Here IsReachable() is asked, so a button counts as seen only when a user could have
            // clicked it at that moment.
            for (const char* name : { "Tier1But", "Tier2But", "EmissBut", "StatesBut", "ExecBut" }) {
                if (IsReachable(w.findChild<QWidget*>(name)))
                    buttonsSeen << QLatin1String(name);
            }
        }
    }
    // The walks went everywhere the checks above are about.
    QCOMPARE(
        panelsSeen, QSet<QString>({ "Frame1", "Frame4", "fraTier1", "fraTier2a", "fraTier2b", "Frame10" }));
    // Fails when no walk brought one of these buttons within reach. Fewer seeds or shorter walks
    // may therefore break this line though the window itself is right.
    QCOMPARE(buttonsSeen, QSet<QString>({ "Tier1But", "Tier2But", "EmissBut", "StatesBut", "ExecBut" }));
}

// Supplies main() with an application object and runs the private slots. The moc output is
// included below it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FrmMainNavigationTest)
#include "tst_frmmain_navigation.moc"
