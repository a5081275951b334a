// What a screen reader is told of the main window: every report kind by
// its column heading and caption, the menu bar without its blank entries
// (and a keyboard that stops only where it reads), no trace of the Iowa
// box below its frame's edge, and accessible actions that do what clicks
// do.

#include "query/CodeTables.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace test_support;

namespace {

// Every interface below root, each once, by walking child() as a screen
// reader does.
QList<QAccessibleInterface*> Tree(QAccessibleInterface* root)
{
    // The list keeps the order of the walk, parents before their children, while the set answers
    // quickly whether a node was met before.
    QList<QAccessibleInterface*> all;
    QSet<QAccessibleInterface*> seen;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        // Three things end a branch: a null child, a node already listed, and depth. The root is
        // depth 0, so a node at depth 40 is still listed but its children are not. Without the set
        // and the limit, a tree that leads back into itself would never finish.
        if (!node || seen.contains(node) || depth > 40)
            return;
        seen.insert(node);
        all << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(root, 0);
    return all;
}

// A null object gives an empty text, so callers can pass an interface's object or the bar's active
// action unchecked, and a missing one shows up as a plain mismatch in the comparison.
QString NameOf(const QObject* object)
{
    return object ? object->objectName() : QString();
}

// What a screen reader or a switch does with a control: its first
// accessible action, the one it offers as the control's own. Returns an
// empty text when done, else why it could not.
QString Act(frmMain& window, const QString& name)
{
    QAccessibleInterface* control = nullptr;
    // Stays null for "tab", since a tab has no button of its own. The wait for the button to come
    // up again is then skipped.
    QAbstractButton* button = nullptr;
    if (name == QLatin1String("tab")) {
        // The tab strip's interface has its tabs as children, so the first tab is asked for as
        // child 0 and its action is used, not the strip's.
        auto* strip = window.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(strip);
        control = read && read->childCount() > 0 ? read->child(0) : nullptr;
    } else {
        // An accessible action goes straight to the control, wherever it stands, while a mouse
        // click needs it on screen. Checking first keeps a script from passing by working a
        // control that a user could not reach at that step.
        button = window.findChild<QAbstractButton*>(name);
        if (!IsReachable(button))
            return QStringLiteral("%1 is not on screen or not enabled").arg(name);
        control = QAccessible::queryAccessibleInterface(button);
    }
    QAccessibleActionInterface* actions = control ? control->actionInterface() : nullptr;
    if (!actions || actions->actionNames().isEmpty())
        return QStringLiteral("%1 has no action").arg(name);
    // Only the first name is used. Widgets can offer further actions after it, such as taking the
    // focus, which would not do what a click does.
    actions->doAction(actions->actionNames().first());
    // A push button's action presses it for a moment before the click.
    if (button && !QTest::qWaitFor([button] { return !button->isDown(); }))
        return QStringLiteral("%1 stays pressed").arg(name);
    // Events queued by the action are handled before the next control is looked up, because that
    // control may only appear as a result of this one.
    QCoreApplication::processEvents();
    return {};
}

// Works through names parted by spaces, strictly in order, and stops at the first one that fails,
// returning its reason. For "Option1_6 Option2_1" the second is tried only after the first has
// acted. An empty text means all were done.
QString ActAll(frmMain& window, const QString& names)
{
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (const QString failure = Act(window, name); !failure.isEmpty())
            return failure;
    }
    return {};
}

} // namespace

// Qt Test calls init() and cleanup() around each test, and around each data row, so every case
// starts with a fresh window and a fresh folder and none depends on what another left chosen.
class FrmMainAccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }
    void init();
    void cleanup();

    void reportKindsAreToldApart();
    void menuBarReadsWithoutItsBlankEntries();
    void hiddenIowaBoxIsNotRead();
    void childrenOfTheFilteredPartsLeadBackToTheirParent();
    void actionsDoWhatClicksDo_data();
    void actionsDoWhatClicksDo();
    void keyboardStopsOnlyAtTheEntriesTheBarReads_data();
    void keyboardStopsOnlyAtTheEntriesTheBarReads();
    void altTappedWhileAReaderHoldsTheKeysPutsTheKeyboardOnTheBar_data();
    void altTappedWhileAReaderHoldsTheKeysPutsTheKeyboardOnTheBar();

private:
    // Declared before the window, so that even without cleanup() the window is destroyed first,
    // while the folder it was given still exists.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
};

// A failed check in here makes Qt Test skip the test itself, so the tests can take it that the
// window is shown.
void FrmMainAccessibilityTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<frmMain>(m_dir->path());
    QVERIFY(ShowWizard(*m_window));
}

void FrmMainAccessibilityTest::cleanup()
{
    // The window goes before the folder whose path it was built with.
    m_window.reset();
    m_dir.reset();
}

void FrmMainAccessibilityTest::reportKindsAreToldApart()
{
    // The set and the count work together: two options read alike would still both be counted but
    // leave one name fewer in the set, so the last comparison would fail.
    QSet<QString> names;
    int found = 0;
    for (QAccessibleInterface* node : Tree(QAccessible::queryAccessibleInterface(m_window.get()))) {
        // An interface need not have an object behind it. The cast gives null for that as well as
        // for other kinds of widget, and both are passed over.
        auto* option = qobject_cast<QRadioButton*>(node->object());
        if (!option || !option->objectName().startsWith(QLatin1String("Option1_")))
            continue;
        ++found;
        // The number after the underscore ties the option to its table row: "Option1_9" gives 9,
        // and the row with index 9 supplies the heading and caption, joined as "heading: caption".
        const int index = option->objectName().section(QLatin1Char('_'), 1).toInt();
        const QString name = node->text(QAccessible::Name);
        for (const ReportKindRow& row : ReportKinds()) {
            if (row.index != index)
                continue;
            QCOMPARE(name, Q(row.columnHeading) + QStringLiteral(": ") + Q(row.caption));
        }
        names.insert(name);
    }
    // One option for every row, each named apart.
    const int kinds = static_cast<int>(ReportKinds().size());
    QCOMPARE(found, kinds);
    QCOMPARE(names.size(), kinds);
}

void FrmMainAccessibilityTest::menuBarReadsWithoutItsBlankEntries()
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(m_window->menuBar());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    QStringList read;
    QStringList shown;
    // Each entry is checked in both directions: the bar gives it as child i, and it must name the
    // bar as its parent and be found again at i. The numbering therefore has to run over the read
    // entries alone, with no gaps for blank ones.
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* entry = bar->child(i);
        QVERIFY(entry);
        QCOMPARE(entry->role(), QAccessible::MenuItem);
        QCOMPARE(entry->parent(), bar);
        QCOMPARE(bar->indexOfChild(entry), i);
        QVERIFY2(!entry->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(NameOf(entry->object())));
        read << NameOf(entry->object());
        // Hidden entries stay in the first list and are left out of the second, which is how the
        // two expected lists come to differ by one.
        if (!entry->state().invisible)
            shown << entry->text(QAccessible::Name);
    }
    // "Defaults" is there, hidden, as the window has it.
    QCOMPARE(read, QStringList({ "mnuRequests", "blk16", "mnuFileExit_1", "mnuHelp" }));
    QCOMPARE(shown, QStringList({ "Requests", "Exit", "Help" }));
    // The blank entries still take their room in the bar.
    for (QAction* action : m_window->menuBar()->actions()) {
        // Blank entries are left out of what is read, not out of the layout, so each visible one
        // must still have a width.
        if (action->text().isEmpty() && action->isVisible())
            QVERIFY(m_window->menuBar()->actionGeometry(action).width() > 0);
    }

    // The entries still work: Requests and Help open their menus, with
    // their entries read.
    for (const int menu : { 0, 3 }) {
        // Positions 0 and 3 are Requests and Help in the list checked above. Such an entry has a
        // single child, the menu, and the menu's children are its entries.
        QAccessibleInterface* entry = bar->child(menu);
        QCOMPARE(entry->childCount(), 1);
        QVERIFY(entry->child(0)->childCount() > 0);
    }
    QAccessibleInterface* requests = bar->child(0)->child(0);
    QStringList requestEntries;
    for (int i = 0; i < requests->childCount(); ++i)
        requestEntries << requests->child(i)->text(QAccessible::Name);
    QCOMPARE(requestEntries, QStringList({ "History...", "Open Engine Files..." }));
    // Exit, at position 2, must offer pressing and nothing else. The action is only looked up
    // here, not carried out.
    QAccessibleInterface* exit = bar->child(2);
    QVERIFY(exit->actionInterface());
    QCOMPARE(
        exit->actionInterface()->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    // Position 1 is the hidden entry: it is read as disabled and offers no action, so a screen
    // reader cannot set it off.
    QVERIFY(bar->child(1)->state().disabled);
    QVERIFY(bar->child(1)->actionInterface()->actionNames().isEmpty());
}

void FrmMainAccessibilityTest::hiddenIowaBoxIsNotRead()
{
    // These choices bring up the state boxes. ClickAll returns an empty text when every click
    // succeeded, so a failed step is reported here with its reason.
    QCOMPARE(ClickAll(*m_window, "Option1_0 Option2_0 Option3_0 Option8_1"), QString());
    QSet<QString> boxes;
    for (QAccessibleInterface* node : Tree(QAccessible::queryAccessibleInterface(m_window.get()))) {
        if (qobject_cast<QCheckBox*>(node->object())
            && NameOf(node->object()).startsWith(QLatin1String("Check1_")))
            boxes << NameOf(node->object());
    }
    QVERIFY(!boxes.contains(QStringLiteral("Check1_19")));
    // The exact count guards the other side: leaving out one box must not take others with it.
    // Names are gathered in a set, so a box met twice would count once.
    QCOMPARE(boxes.size(), 51);
    QVERIFY(boxes.contains(QStringLiteral("Check1_57")));
    // The box itself is still in the window, as the request reads it.
    QVERIFY(m_window->findChild<QCheckBox*>(QStringLiteral("Check1_19")));
}

void FrmMainAccessibilityTest::childrenOfTheFilteredPartsLeadBackToTheirParent()
{
    // The states panel as made, before anyone opened it.
    m_window->buildPickerPanel(wizard::WizardFlag::StatesPanel);
    // Asked for straight after the panel is built, so the name, role and parent links must already
    // be right before it has been shown.
    QAccessibleInterface* frame12
        = QAccessible::queryAccessibleInterface(m_window->findChild<QWidget*>("Frame12"));
    QVERIFY(frame12);
    QCOMPARE(frame12->role(), QAccessible::Grouping);
    QCOMPARE(frame12->text(QAccessible::Name),
        QStringLiteral("States With A Check Will Be Included In The Analysis"));
    for (int i = 0; i < frame12->childCount(); ++i) {
        QAccessibleInterface* child = frame12->child(i);
        QVERIFY(child);
        // The index must match the position among the children read, not among all the child
        // widgets; otherwise a reader going from child to parent and back would land on a
        // neighbour.
        QCOMPARE(frame12->indexOfChild(child), i);
        QCOMPARE(child->parent(), frame12);
    }
    // The window knows where each read control stands.
    QCOMPARE(ClickAll(*m_window, "Option1_0 Option2_0 Option3_0 Option8_1"), QString());
    QWidget* alabama = m_window->findChild<QWidget*>("Check1_1");
    // childAt() takes screen coordinates, so the box's centre is mapped to the screen. This has to
    // follow the clicks, since the box needs its final place on a shown panel.
    const QPoint centre = alabama->mapToGlobal(alabama->rect().center());
    QAccessibleInterface* hit = frame12->childAt(centre.x(), centre.y());
    QVERIFY(hit);
    QCOMPARE(hit->object(), alabama);
}

void FrmMainAccessibilityTest::actionsDoWhatClicksDo_data()
{
    // Each row is a script of control names in the order of use, and a later name may exist on
    // screen only because of an earlier one. "tab" stands for the first tab of the strip.
    QTest::addColumn<QString>("controls");
    QTest::newRow("a report kind shows step 2") << "Option1_6";
    QTest::newRow("a report kind opens its categories") << "Option1_9";
    QTest::newRow("tier 1 boxes, clear, return")
        << "Option1_9 CheckT1_0 CheckT1_3 Command4 CheckT1_5 Command3";
    QTest::newRow("both tier 2 pages") << "Option1_11 Check2_0 Command5 Check2_50 Command6 Command9";
    QTest::newRow("a family opens its inventories") << "Option1_6 Option2_1";
    QTest::newRow("an inventory closes the panel") << "Option1_6 Option2_1 Option4_4";
    QTest::newRow("the tab returns from the panel") << "Option1_6 Option2_2 tab";
    // Option2_1 is already checked when it is used the second time, so this covers an action on a
    // chosen radio button, where no change of its checked state can be relied on.
    QTest::newRow("a family chosen again opens again") << "Option1_6 Option2_1 tab Option2_1";
    QTest::newRow("a difference") << "Option1_6 Option2_3 Option6_5 Command1 Option6_0 Option7_19 EmissBut";
    QTest::newRow("states, presets and clearing") << "Option1_6 Option2_0 Option3_1 Option8_1 Option9_0 "
                                                     "Check1_39 Check1_1 Command2 Option9_2 Command12";
    QTest::newRow("the mode without states") << "Option1_6 Option2_0 Option3_1 Option8_1 Command12 Option8_0";
}

// The same controls used through their accessible actions and with the
// mouse leave the window in the same state.
void FrmMainAccessibilityTest::actionsDoWhatClicksDo()
{
    QFETCH(QString, controls);
    // The mouse gets a second window with its own folder, so the two runs share neither. The
    // folder is declared first and so outlives that window.
    QTemporaryDir dir;
    frmMain clicked(dir.path());
    QVERIFY(ShowWizard(clicked));
    // The mouse run is the yardstick and goes first: if a script cannot be clicked through, the
    // test ends here and the accessible run is not blamed.
    QCOMPARE(ClickAll(clicked, controls), QString());
    QCOMPARE(ActAll(*m_window, controls), QString());
    QCOMPARE(Snapshot(*m_window), Snapshot(clicked));
    QCOMPARE(ShownPanels(*m_window), ShownPanels(clicked));
}

void FrmMainAccessibilityTest::keyboardStopsOnlyAtTheEntriesTheBarReads_data()
{
    // The two columns run in step: one stop is noted after every key, the first for Alt itself, so
    // both lists must have the same length.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("stops");
    const QList<int> alt { Qt::Key_Alt };
    QTest::newRow("Alt") << alt << QStringList { "mnuRequests" };
    // Three entries can be stopped at, so three steps right from Requests pass Exit and Help and
    // come back to Requests: four keys with Alt, four stops.
    QTest::newRow("right, round the bar")
        << alt + QList<int> { Qt::Key_Right, Qt::Key_Right, Qt::Key_Right }
        << QStringList { "mnuRequests", "mnuFileExit_1", "mnuHelp", "mnuRequests" };
    QTest::newRow("left, round the bar")
        << alt + QList<int> { Qt::Key_Left, Qt::Key_Left, Qt::Key_Left }
        << QStringList { "mnuRequests", "mnuHelp", "mnuFileExit_1", "mnuRequests" };
    QTest::newRow("Tab and Shift+Tab")
        << alt + QList<int> { Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab }
        << QStringList { "mnuRequests", "mnuFileExit_1", "mnuHelp", "mnuFileExit_1" };
    // A menu open: Left and Right move along the bar from there.
    QTest::newRow("down into Requests")
        << alt + QList<int> { Qt::Key_Down } << QStringList { "mnuRequests", "mnuRequests" };
    // Down opens the Help menu without moving along the bar, hence mnuHelp twice. Right then
    // leaves the open menu and wraps round to Requests.
    QTest::newRow("right from the open menu")
        << alt + QList<int> { Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right }
        << QStringList { "mnuRequests", "mnuFileExit_1", "mnuHelp", "mnuHelp", "mnuRequests" };
    QTest::newRow("left from the open menu")
        << alt + QList<int> { Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left }
        << QStringList { "mnuRequests", "mnuFileExit_1", "mnuHelp", "mnuHelp", "mnuFileExit_1" };
}

// Every stop of the keyboard on the menu bar is an entry a screen reader
// is told of: none of the blank ones.
void FrmMainAccessibilityTest::keyboardStopsOnlyAtTheEntriesTheBarReads()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, stops);
    m_window->activateWindow();
    // Without an active window there is no focus widget, and the keys below would have nowhere to
    // go.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QMenuBar* bar = m_window->menuBar();
    QStringList seen;
    for (int key : keys) {
        // Test keys go to the widget named, not to wherever a real keyboard would send them. An
        // open menu takes the keys first, so it is preferred over the focus widget, and the choice
        // is made anew for every key.
        QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        // Gives a menu time to open or close before the active entry is read and the next target
        // is chosen.
        QTest::qWait(20);
        seen << NameOf(bar->activeAction());
    }
    QCOMPARE(seen, stops);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(bar);
    // Beyond the names, the last stop must be among the bar's read children; indexOfChild() gives
    // -1 for an entry that is not.
    QVERIFY(read->indexOfChild(QAccessible::queryAccessibleInterface(bar->activeAction())) >= 0);
    // Menus are closed one by one from the innermost, and only then does Escape reach the bar
    // itself, so no popup is left open when the window is destroyed.
    while (QApplication::activePopupWidget())
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
}

void FrmMainAccessibilityTest::altTappedWhileAReaderHoldsTheKeysPutsTheKeyboardOnTheBar_data()
{
    // Alt's press and release as the window system sends them ("press",
    // "release") and as the accessibility bridge delivers them again once a
    // screen reader has let them pass ("press again", "release again").
    QTest::addColumn<QStringList>("keys");
    // The two rows hold the same four events and differ only in whether the repeated press comes
    // before or after the first release.
    QTest::newRow("each handed on at once")
        << QStringList { "press", "press again", "release", "release again" };
    QTest::newRow("both handed on after the release (a busy machine)")
        << QStringList { "press", "release", "press again", "release again" };
}

void FrmMainAccessibilityTest::altTappedWhileAReaderHoldsTheKeysPutsTheKeyboardOnTheBar()
{
    QFETCH(QStringList, keys);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Remembered so that the end of the test can tell whether the focus returned to the very same
    // widget.
    QWidget* before = QApplication::focusWidget();
    QVERIFY(before);
    // The repeats are posted to the native window's object, not to a widget, so they take the path
    // of keys arriving from outside and Qt finds the widget for them.
    QWindow* window = m_window->windowHandle();
    for (const QString& key : keys) {
        // First-hand keys are sent at once. The release goes to whatever holds the focus by then,
        // which may no longer be the widget that got the press. Posted events are made with new
        // because the event queue takes them over and deletes them.
        if (key == QLatin1String("press"))
            QTest::keyPress(before, Qt::Key_Alt);
        else if (key == QLatin1String("release"))
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        else if (key == QLatin1String("press again"))
            QCoreApplication::postEvent(
                window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
        else
            QCoreApplication::postEvent(
                window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
        // Delivers a posted repeat before the next key is sent, so the events arrive in exactly
        // the order of the row.
        QCoreApplication::processEvents();
    }
    QMenuBar* bar = m_window->menuBar();
    // The tap arrives twice but must count once: a second one taken as a new tap could send the
    // keyboard away from the bar again.
    QCOMPARE(QApplication::focusWidget(), bar);
    QCOMPARE(NameOf(bar->activeAction()), QStringLiteral("mnuRequests"));
    // Escape hands the keyboard back.
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), before);
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the test class is declared in this source file, not in a header.
QTEST_MAIN(FrmMainAccessibilityTest)
#include "tst_frmmain_accessibility.moc"
