// The main window at its default placement, smaller than its panels: every
// control of every panel can still be scrolled to and clicked, Tab brings
// the focus into view, and a panel that takes another's place opens at its
// top left corner. The tab strip stays above the scrolling area, the step
// that appears is brought into view, and the focus goes into a panel and
// back to the control that opened it.

#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace test_support;

// Checks scrolling and keyboard focus in a window left at its default size, where the panels do
// not fit. A case scrolls a control into view and then clicks it, through reachAndClick(), so a
// control that scrolling cannot bring into view shows up as a failed click. After that it reads
// the scroll bars, the visible regions or the focus widget to see how the window itself reacted.
// The window has to be exposed before sizes mean anything, and active before focus does. Every
// case works on the m_window that init() has just built.
class FrmMainScrollingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultPlacementIsSmallerThanThePanels();
    void everyControlOfAPanelCanBeScrolledTo_data();
    void everyControlOfAPanelCanBeScrolledTo();
    void anotherPanelOpensAtItsTopLeft();
    void tabBringsTheFocusIntoView();
    void tabCaptionIsInViewAtTheStart();
    void tabStripStaysInView_data();
    void tabStripStaysInView();
    void stepThatAppearsIsScrolledIntoView_data();
    void stepThatAppearsIsScrolledIntoView();
    void focusGoesIntoAPanelAndBack_data();
    void focusGoesIntoAPanelAndBack();

private:
    // Looks the area up by type on each call, so no pointer outlives the window it came from. It
    // takes the first scroll area found, which init() checks is there before a case uses it.
    QScrollArea* scroller() const { return m_window->findChild<QScrollArea*>(); }
    // Scrolls the whole control into view, as far as the view can hold it
    // (ensureWidgetVisible would only bring a text box's cursor into view).
    void scrollTo(const QWidget* control) const;
    // Scrolls the named control into view, then clicks it.
    QString reachAndClick(const QString& name);
    // Takes object names only. The word tab, which some tables use for a click on the tab strip,
    // would be looked up as a control here and fail.
    QString reachAndClickAll(const QString& names);

    // Outlives the window, which is declared after it and so destroyed first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
};

void FrmMainScrollingTest::initTestCase()
{
    // Done once, before init() builds the first window.
    IsolateSettings();
}

void FrmMainScrollingTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<frmMain>(m_dir->path());
    // No saved placement: the window opens at its default size.
    m_window->show();
    // Until the window is exposed its layout need not be final, and the viewport sizes and scroll
    // ranges the cases measure could still change.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(scroller());
}

void FrmMainScrollingTest::cleanup()
{
    // The window goes before the directory whose path it was given.
    m_window.reset();
    m_dir.reset();
}

void FrmMainScrollingTest::scrollTo(const QWidget* control) const
{
    // The position is taken relative to the scrolled widget, not the viewport, so it does not
    // depend on the current scroll position and compares directly with scroll bar values. The
    // control must lie inside that widget, as mapTo() requires; the tab strip does not.
    const QRect place(control->mapTo(scroller()->widget(), QPoint(0, 0)), control->size());
    const QSize view = scroller()->viewport()->size();
    // Its far edge in view, then its near edge, which wins when it is larger.
    auto show = [](QScrollBar* bar, int from, int length, int viewLength) {
        // In a view of 400, a control at 500 and 30 long gives 500 + 30 - 400 = 130, so a bar at 0
        // moves to 130 and one at 600 moves back to 500. With the bar at 200, a control at 300 is
        // in view and nothing moves. A control at 100 and 600 long gives 300, but the minimum
        // picks 100, its near edge.
        bar->setValue(std::min(from, std::max(bar->value(), from + length - viewLength)));
    };
    show(scroller()->horizontalScrollBar(), place.left(), place.width(), view.width());
    show(scroller()->verticalScrollBar(), place.top(), place.height(), view.height());
}

QString FrmMainScrollingTest::reachAndClick(const QString& name)
{
    auto* control = m_window->findChild<QWidget*>(name);
    // Checked before scrollTo(), which uses the control at once. The text names the missing
    // control, so a wrong name in a table is reported as a failed comparison.
    if (!control)
        return QStringLiteral("no control %1").arg(name);
    scrollTo(control);
    return Click(*m_window, name);
}

QString FrmMainScrollingTest::reachAndClickAll(const QString& names)
{
    // Empty parts are skipped, so an empty list clicks nothing and succeeds, as the first row of
    // the focus table needs.
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString failure = reachAndClick(name);
        // Stops at the first failure: later clicks depend on the panels opened by earlier ones,
        // and their errors would hide the cause.
        if (!failure.isEmpty())
            return failure;
    }
    return {};
}

void FrmMainScrollingTest::defaultPlacementIsSmallerThanThePanels()
{
    // Without this the other cases would prove nothing.
    BuildPickerPanels(*m_window);
    // Measured on the viewport and not the window, since only the viewport's area shows the
    // panels.
    const QSize view = scroller()->viewport()->size();
    for (const char* panel : { "Frame1", "fraTier2a", "Frame10" }) {
        const QRect place = m_window->findChild<QWidget*>(panel)->geometry();
        // QRect::right() is left + width - 1. In a view 400 wide, a panel at 0 that is 400 wide
        // ends at 399 and fits, while one of 401 ends at 400 and counts as too large. Being too
        // large in one direction is enough.
        QVERIFY2(place.right() >= view.width() || place.bottom() >= view.height(), panel);
    }
    // Panel by panel, one direction was enough; here both bars must have somewhere to go, so that
    // the cases cover scrolling down as well as across.
    QVERIFY(scroller()->verticalScrollBar()->maximum() > 0);
    QVERIFY(scroller()->horizontalScrollBar()->maximum() > 0);
}

void FrmMainScrollingTest::everyControlOfAPanelCanBeScrolledTo_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("panel");
    // Four choices are needed before all the steps are shown. Option3_1 closes the inventory panel
    // on the way, so the list ends on Frame1.
    QTest::newRow("all four steps") << "Option1_0 Option2_0 Option3_1 Option8_0"
                                    << "Frame1";
    // The families and both halves of a difference share Frame4 but fill it with different frames,
    // so each needs a row of its own to have its controls visited.
    QTest::newRow("VISTAS inventories") << "Option1_0 Option2_0"
                                        << "Frame4";
    QTest::newRow("SAMI inventories") << "Option1_0 Option2_1"
                                      << "Frame4";
    QTest::newRow("CAIR inventories") << "Option1_0 Option2_2"
                                      << "Frame4";
    QTest::newRow("first of a difference") << "Option1_0 Option2_3"
                                           << "Frame4";
    QTest::newRow("second of a difference") << "Option1_0 Option2_3 Option6_0"
                                            << "Frame4";
    QTest::newRow("tier 1") << "Option1_9"
                            << "fraTier1";
    QTest::newRow("tier 2, first page") << "Option1_11"
                                        << "fraTier2a";
    QTest::newRow("tier 2, second page") << "Option1_11 Command5"
                                         << "fraTier2b";
    QTest::newRow("states") << "Option1_0 Option2_0 Option3_1 Option8_1"
                            << "Frame10";
}

void FrmMainScrollingTest::everyControlOfAPanelCanBeScrolledTo()
{
    QFETCH(QString, clicks);
    QFETCH(QString, panel);
    QCOMPARE(reachAndClickAll(clicks), QString());
    QCOMPARE(ShownPanels(*m_window), QStringList { panel });

    // Read after the clicks, so that it is the view as it stands with the panel under test open.
    const QSize view = scroller()->viewport()->size();
    int checked = 0;
    const auto* frame = m_window->findChild<QWidget*>(panel);
    // Searches the whole depth of the panel. For Frame4 this also finds controls of the inventory
    // frames that are not shown, which the visibility check below leaves out.
    for (QWidget* control : frame->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control))
            continue;
        // Box 19 stands below its frame's edge on purpose.
        if (!control->isVisible() || control->objectName() == QLatin1String("Check1_19"))
            continue;
        scrollTo(control);
        // The visible region is cut off by the viewport and by the enclosing frames, so a control
        // that reaches past the edge of its own frame comes up short even when scrolling has done
        // its part.
        const QRect shown = control->visibleRegion().boundingRect();
        // Whole, where the view is large enough to hold it.
        const QSize whole = control->size().boundedTo(view);
        QVERIFY2(shown.width() >= whole.width() && shown.height() >= whole.height(),
            qPrintable(QStringLiteral("%1 shows %2 x %3 of %4 x %5 in a view of %6 x %7")
                           .arg(control->objectName())
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(control->width())
                           .arg(control->height())
                           .arg(view.width())
                           .arg(view.height())));
        ++checked;
    }
    // Guards against an empty pass: a panel in which no button or text box was visible would
    // otherwise go through the loop without a single check.
    QVERIFY(checked > 0);
}

void FrmMainScrollingTest::anotherPanelOpensAtItsTopLeft()
{
    QScrollBar* across = scroller()->horizontalScrollBar();
    QScrollBar* down = scroller()->verticalScrollBar();
    // Option1_9 stands to the right, beyond the default width.
    QCOMPARE(reachAndClick("Option1_9"), QString());
    QCOMPARE(ShownPanels(*m_window), QStringList { "fraTier1" });
    // The click on Option1_9 needed the view moved across, so zero in both bars means the window
    // put them back when it changed panels.
    QCOMPARE(across->value(), 0);
    QCOMPARE(down->value(), 0);

    // Scrolls the open panel away from its corner, and the next line confirms it. Only then does
    // the return to the steps show that the window chooses the position itself.
    QCOMPARE(reachAndClick("Command4"), QString());
    QVERIFY(across->value() > 0 || down->value() > 0);
    QCOMPARE(reachAndClick("Command3"), QString());
    QCOMPARE(ShownPanels(*m_window), QStringList { "Frame1" });
    // Back on the steps, the option that opened the panel is in view.
    auto* opener = m_window->findChild<QWidget*>("Option1_9");
    // Takes the visible part away from the full rectangle; nothing may be left. If a button of 100
    // x 20 had its last 5 columns cut off, a strip of 5 x 20 would remain and the check would
    // fail.
    QVERIFY((QRegion(opener->rect()) - opener->visibleRegion()).isEmpty());
}

void FrmMainScrollingTest::tabStripStaysInView_data()
{
    QTest::addColumn<QString>("clicks");
    // Each row leaves a different panel open, the steps among them, because how far the view can
    // scroll depends on the panel.
    QTest::newRow("steps") << "Option1_0 Option2_0 Option3_1 Option8_0";
    QTest::newRow("inventory panel") << "Option1_0 Option2_3";
    QTest::newRow("second tier 2 page") << "Option1_11 Command5";
    QTest::newRow("states panel") << "Option1_0 Option2_0 Option3_1 Option8_1";
}

// Scrolled to the far corner of any panel, the tab is still there to click:
// from the inventory panel it is the only way back.
void FrmMainScrollingTest::tabStripStaysInView()
{
    QFETCH(QString, clicks);
    QCOMPARE(reachAndClickAll(clicks), QString());
    auto* tabs = m_window->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    // The strip must not be a child of the scroll area at any depth, or it would move away with
    // the contents.
    QVERIFY(!scroller()->isAncestorOf(tabs));
    scroller()->horizontalScrollBar()->setValue(scroller()->horizontalScrollBar()->maximum());
    scroller()->verticalScrollBar()->setValue(scroller()->verticalScrollBar()->maximum());
    // Proves that the view really moved; in a panel that fits, the check on the tab would say
    // nothing.
    QVERIFY(scroller()->verticalScrollBar()->value() > 0);
    // Only the rectangle of the first tab is checked, since the strip as a whole is wider than the
    // view and can never show completely.
    QVERIFY((QRegion(tabs->tabRect(0)) - tabs->visibleRegion()).isEmpty());
    QCOMPARE(ClickTab(*m_window), QString());
    QCOMPARE(ShownPanels(*m_window), QStringList { "Frame1" });
}

void FrmMainScrollingTest::stepThatAppearsIsScrolledIntoView_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("step");
    QTest::newRow("step 2 after a report kind") << "Option1_0"
                                                << "FrmStep2";
    // Step 2 appears while the tier 1 panel covers the steps, so it can be brought into view only
    // on the way back, after Command3.
    QTest::newRow("step 2 on return from a category panel") << "Option1_9 Command3"
                                                            << "FrmStep2";
    QTest::newRow("step 3 on return from the inventory panel") << "Option1_0 Option2_0 Option3_1"
                                                               << "FrmStep3";
    // The panel closes only after the second inventory, so the last click of the row is the one
    // that must lead to step 3.
    QTest::newRow("step 3 after a difference") << "Option1_0 Option2_3 Option6_0 Option7_1"
                                               << "FrmStep3";
    QTest::newRow("step 4 after a geography mode") << "Option1_0 Option2_0 Option3_1 Option8_0"
                                                   << "FrmStep4";
    QTest::newRow("step 4 on return from the states panel")
        << "Option1_0 Option2_0 Option3_1 Option8_1 Command12"
        << "FrmStep4";
}

void FrmMainScrollingTest::stepThatAppearsIsScrolledIntoView()
{
    QFETCH(QString, clicks);
    QFETCH(QString, step);
    // Each click starts from the top, as a user who has just read step 1.
    for (const QString& name : clicks.split(QLatin1Char(' '))) {
        // Reset before every click, so that the final position comes from the last click and the
        // window's answer to it, not from scrolling left over from earlier ones.
        scroller()->verticalScrollBar()->setValue(0);
        QCOMPARE(reachAndClick(name), QString());
    }
    auto* frame = m_window->findChild<QWidget*>(step);
    QVERIFY(frame->isVisible());
    // Relative to the viewport this time, so the current scroll position is included and a step
    // above the view gets a negative top.
    const QRect place(frame->mapTo(scroller()->viewport(), QPoint(0, 0)), frame->size());
    // The step must fit completely from top to bottom. In a view 300 high, a step at 200 and 100
    // high ends at 299 and passes; one pixel lower it fails. The horizontal position is not
    // checked.
    QVERIFY2(place.top() >= 0 && place.bottom() < scroller()->viewport()->height(),
        qPrintable(QStringLiteral("%1 from %2 to %3 in a view %4 high")
                       .arg(step)
                       .arg(place.top())
                       .arg(place.bottom())
                       .arg(scroller()->viewport()->height())));
}

void FrmMainScrollingTest::focusGoesIntoAPanelAndBack_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("back");
    QTest::newRow("tier 1 panel") << ""
                                  << "Option1_9"
                                  << "CheckT1_0"
                                  << "Command3"
                                  << "Option1_9";
    // The opener here is the view button and not the report kind, so the focus has to return to
    // whichever control was used last to open the panel.
    QTest::newRow("tier 1 panel again") << "Option1_9 Command3"
                                        << "Tier1But"
                                        << "CheckT1_0"
                                        << "Command3"
                                        << "Tier1But";
    // Turning a page moves the focus to that page's first box but does not count as opening: after
    // Command9 it goes back to Option1_11, not to Command6.
    QTest::newRow("tier 2 pages") << "Option1_11 Command5"
                                  << "Command6"
                                  << "Check2_0"
                                  << "Command9"
                                  << "Option1_11";
    QTest::newRow("second tier 2 page") << "Option1_11"
                                        << "Command5"
                                        << "Check2_46"
                                        << "Command10"
                                        << "Option1_11";
    // Choosing an inventory closes the panel too. The focus goes to the family option that opened
    // it and does not stay on the hidden Option3_1.
    QTest::newRow("inventory by its year") << "Option1_0"
                                           << "Option2_0"
                                           << "Option3_0"
                                           << "Option3_1"
                                           << "Option2_0";
    // With a choice already made, the focus lands on the checked option, 3, and not on the first
    // of the array.
    QTest::newRow("reopened on the chosen year") << "Option1_0 Option2_1 Option4_3"
                                                 << "EmissBut"
                                                 << "Option4_3"
                                                 << "Option4_4"
                                                 << "EmissBut";
    QTest::newRow("second inventory") << "Option1_0 Option2_3"
                                      << "Option6_4"
                                      << "Option7_0"
                                      << "Option7_1"
                                      << "Option2_3";
    // Stepping back to the first frame puts the focus on the earlier choice, Option6_4. The panel
    // is then closed by the tab, and the opener is still Option2_3.
    QTest::newRow("back to the first inventory") << "Option1_0 Option2_3 Option6_4"
                                                 << "Command1"
                                                 << "Option6_4"
                                                 << "tab"
                                                 << "Option2_3";
    QTest::newRow("states panel") << "Option1_0 Option2_0 Option3_0"
                                  << "Option8_1"
                                  << "Option9_6"
                                  << "Command12"
                                  << "Option8_1";
}

// A panel takes the focus to its first control, and gives it back to the
// control that opened it when it closes, by its button or by the tab.
void FrmMainScrollingTest::focusGoesIntoAPanelAndBack()
{
    QFETCH(QString, before);
    QFETCH(QString, open);
    QFETCH(QString, first);
    QFETCH(QString, close);
    QFETCH(QString, back);
    // Qt reports no focus widget while none of the application's windows is active, so the window
    // is activated and waited for before anything is clicked.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(reachAndClickAll(before), QString());
    // Kept apart from the earlier clicks so that the focus is read right after the one click that
    // opens the panel or turns its page.
    QCOMPARE(reachAndClick(open), QString());
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), first);
    // The tab strip lies outside the scroll area and cannot be scrolled to, so the word tab is
    // sorted out here before reachAndClick() sees it.
    QCOMPARE(close == QLatin1String("tab") ? ClickTab(*m_window) : reachAndClick(close), QString());
    QCOMPARE(ShownPanels(*m_window), QStringList { "Frame1" });
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), back);
    // The focus alone is not enough: the control that gets it back must also be completely in
    // view, or the user would not see where it went.
    auto* focused = QApplication::focusWidget();
    QVERIFY((QRegion(focused->rect()) - focused->visibleRegion()).isEmpty());
}

void FrmMainScrollingTest::tabBringsTheFocusIntoView()
{
    // Brings up all four steps, so that Tab has the longest way to go through the panel.
    QCOMPARE(reachAndClickAll("Option1_0 Option2_0 Option3_1 Option8_0"), QString());
    auto* tabs = m_window->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    m_window->activateWindow();
    tabs->setFocus(Qt::OtherFocusReason);
    // The focus arrives only once the window is active, which may take a moment. Without the wait
    // the first Tab could go to no widget at all.
    QVERIFY(QTest::qWaitFor([&] { return tabs->hasFocus(); }));

    QStringList visited;
    // Bounded, in case Tab never gets there.
    for (int step = 0; step < 50 && !visited.contains(QLatin1String("ExecBut")); ++step) {
        // Sent to whichever widget holds the focus now, so each round goes on from where the last
        // one ended. The check below that a widget has the focus protects the next round as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        visited << focused->objectName();
        // Some part of the widget must be visible, which is enough here: a focused control may be
        // larger than the view.
        QVERIFY2(!focused->visibleRegion().isEmpty(), qPrintable(focused->objectName()));
    }
    // The loop ends as soon as ExecBut is reached, so finding Text1 in the list also shows that it
    // comes earlier in the tab order. On failure the message lists the whole route.
    QVERIFY2(visited.contains(QLatin1String("Text1")), qPrintable(visited.join(' ')));
    QVERIFY2(visited.contains(QLatin1String("ExecBut")), qPrintable(visited.join(' ')));
}

void FrmMainScrollingTest::tabCaptionIsInViewAtTheStart()
{
    auto* tabs = m_window->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    // Nothing has been clicked yet, so this is the position the window opens at.
    QCOMPARE(scroller()->horizontalScrollBar()->value(), 0);
    // The strip has to be wider than the view for this case to matter: only then could its tab lie
    // partly out of sight.
    QVERIFY(tabs->width() > scroller()->viewport()->width());
    const QRect tab = tabs->tabRect(0);
    QVERIFY2((QRegion(tab) - tabs->visibleRegion()).isEmpty(),
        qPrintable(QStringLiteral("tab %1 wide at %2").arg(tab.width()).arg(tab.left())));
}

// Each test source ends with its own QTEST_MAIN and builds into a program of its own, with the moc
// output of its class included last.
QTEST_MAIN(FrmMainScrollingTest)
#include "tst_frmmain_scrolling.moc"
