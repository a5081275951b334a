// The main window's menu bar: its entries as the design has them, with the
// Requests menu at the left end, "E&xit" as the close box, "Defaults"
// showing "Default Values", and the Requests menu's entries and keys.

#include "shell/OpenWindows.h"
#include "support/EngineFileFixtures.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/history/frmHistory.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/frmMain.h"
#include "widgets/DirectoryListBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace test_support;
using namespace wizard;
using widgets::DirectoryListBox;

// Drives the main window's menu bar through QtTest: initTestCase() runs once, then init() runs
// before every test and every data row, and a slot ending in _data supplies the rows of the test
// it is named after. Two tests compare the bar and the Requests menu entry by entry, while the
// others trigger an entry or press its keys and look at the window, dialog or controls that
// result. The tests build their own window, so the one thing they share is the temporary directory
// that init() replaces. The last test calls the folder loader directly with engine files that are
// missing or damaged, and checks that the wizard keeps its state.
class MainMenuBarTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void menuBarEntries();
    void exitClosesTheWindowAsItsCloseBox();
    void defaultsEntryShowsTheDialogWithThePresentDirectory();
    void requestsMenuEntries();
    void historyEntryAndItsKeysOpenTheHistoryWindow_data();
    void historyEntryAndItsKeysOpenTheHistoryWindow();
    void openEngineFilesAsksForAFolderAndLoadsItsPair();
    void aPairTheWizardCannotLoadIsRefused_data();
    void aPairTheWizardCannotLoadIsRefused();

private:
    // Passed to each frmMain as its path and used as the parent of the "colleague" folder. The
    // windows are locals of the tests, so they are gone before init() replaces the directory.
    std::unique_ptr<QTemporaryDir> m_work;
};

void MainMenuBarTest::initTestCase()
{
    IsolateSettings();
    // Tests here close their window. By default Qt asks the application to quit once the last
    // visible window closes, which could cut short an event loop that a later test depends on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void MainMenuBarTest::init()
{
    ClearPlacementTexts();
    // Assigning the new directory deletes the old one with its contents. Without this, a
    // getstate.txt written by an earlier test would still lie in "colleague" and the "no
    // getstate.txt" row would find a file.
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
}

void MainMenuBarTest::menuBarEntries()
{
    frmMain window(m_work->path());
    struct Entry
    {
        const char* name;
        const char* caption;
        bool shown;
        bool enabled;
    };
    // Listed by position on the bar, not by number in the name: blk14, for one, stands between
    // blk9 and blk10. An entry added to or moved on the bar must be added or moved here at the
    // same place.
    const Entry expected[] = {
        { "mnuRequests", "&Requests", true, true },
        { "blk16", "Defaults", false, false },
        { "blk17", "", true, true },
        { "blk18", "", true, true },
        { "blk1", "", true, false },
        { "blk2", "", true, false },
        { "blk3", "", true, false },
        { "blk4", "", true, false },
        { "mnuFileExit_1", "E&xit", true, true },
        { "blk5", "", true, false },
        { "blk6", "", true, false },
        { "blk7", "", true, false },
        { "blk8", "", true, false },
        { "blk9", "", false, false },
        { "blk14", "", true, false },
        { "blk10", "", false, false },
        { "blk11", "", true, false },
        { "blk12", "", true, false },
        { "blk13", "", true, false },
        { "mnuHelp", "Help", true, true },
    };
    const QList<QAction*> entries = window.menuBar()->actions();
    // Must come before the loop, which indexes expected[] by the bar's own count; a longer bar
    // would otherwise read past the table.
    QCOMPARE(entries.size(), qsizetype(std::size(expected)));
    int shownBeforeExit = 0;
    int shownBeforeHelp = 0;
    bool pastExit = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QAction* entry = entries[i];
        // Put into each failure message, since a bare QVERIFY2 in a loop would not tell which
        // entry differed.
        const QString where = QStringLiteral("entry %1 (%2)").arg(i).arg(entry->objectName());
        QVERIFY2(entry->objectName() == QLatin1String(expected[i].name), qPrintable(where));
        QVERIFY2(entry->text() == QLatin1String(expected[i].caption), qPrintable(where));
        QVERIFY2(entry->isVisible() == expected[i].shown, qPrintable(where));
        QVERIFY2(entry->isEnabled() == expected[i].enabled, qPrintable(where));
        // Only Requests and Help drop down; everything else sits on the bar itself.
        QVERIFY2((entry->menu() != nullptr) == (i == 0 || i == entries.size() - 1), qPrintable(where));
        if (entry->objectName() == QLatin1String("mnuFileExit_1"))
            pastExit = true;
        else if (entry->isVisible() && entry->text().isEmpty())
            ++(pastExit ? shownBeforeHelp : shownBeforeExit);
    }
    // Counts entries that are visible but have no caption. Before the exit entry these are blk17,
    // blk18 and blk1 to blk4, which makes 6; the hidden blk16 is left out. After it come blk5 to
    // blk8, blk14 and blk11 to blk13, which makes 8, without the hidden blk9 and blk10.
    QCOMPARE(shownBeforeExit, 6);
    QCOMPARE(shownBeforeHelp, 8);

    auto* mnuHelp = window.menuBar()->findChild<QMenu*>(QStringLiteral("mnuHelp"));
    QVERIFY(mnuHelp);
    QCOMPARE(entries.last(), mnuHelp->menuAction());
    QCOMPARE(mnuHelp->title(), QStringLiteral("Help"));
    QVERIFY(!mnuHelp->actions().isEmpty());
}

void MainMenuBarTest::exitClosesTheWindowAsItsCloseBox()
{
    // Any main window: E&xit sends it the close its close box would.
    class Refusing : public QMainWindow
    {
    public:
        int closeEvents = 0;
        bool refuse = true;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            ++closeEvents;
            // An event that is not accepted leaves the window open, so refuse decides whether
            // close() takes effect.
            event->setAccepted(!refuse);
        }
    } window;
    BuildMainMenuBar(window);
    window.show();
    QAction* exit = BarEntry(window, "mnuFileExit_1");
    QVERIFY(exit);

    exit->trigger();
    // Read straight after trigger(), so the close has to reach the window before trigger()
    // returns. The window is still visible because it refused, which shows that the entry asks for
    // a close and does not hide the window or quit by itself.
    QCOMPARE(window.closeEvents, 1);
    QVERIFY(window.isVisible());

    window.refuse = false;
    exit->trigger();
    QCOMPARE(window.closeEvents, 2);
    QVERIFY(!window.isVisible());
}

void MainMenuBarTest::defaultsEntryShowsTheDialogWithThePresentDirectory()
{
    frmMain window(m_work->path());
    window.show();
    frmDefault* dialog = window.defaultDialog();
    QVERIFY(!dialog->isVisible());
    auto* text1 = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* dir1 = dialog->findChild<DirectoryListBox*>(QStringLiteral("Dir1"));
    QVERIFY(text1 && dir1);
    // The starting text matters for the last comparison: the field holds "Text1" until the dialog
    // is shown by the command, so finding the directory there later proves that the command filled
    // it in.
    QCOMPARE(text1->text(), QStringLiteral("Text1"));

    // Nothing in the program enables it; its command is there all the same.
    QAction* defaults = BarEntry(window, "blk16");
    QVERIFY(defaults);
    // A disabled QAction ignores trigger(), so the dialog must stay hidden until the entry is
    // enabled below.
    defaults->trigger();
    QVERIFY(!dialog->isVisible());

    defaults->setEnabled(true);
    defaults->trigger();
    // Checked right after trigger(), so the command must show the dialog without waiting for it to
    // be closed.
    QVERIFY(dialog->isVisible());
    QCOMPARE(text1->text(), dir1->path());
    window.close();
}

void MainMenuBarTest::requestsMenuEntries()
{
    frmMain window(m_work->path());
    auto* mnuRequests = window.menuBar()->findChild<QMenu*>(QStringLiteral("mnuRequests"));
    QVERIFY(mnuRequests);
    QCOMPARE(mnuRequests->title(), QStringLiteral("&Requests"));
    // Compared as whole lists, so order and number count as well: an extra entry or a separator
    // would add an element and fail the test.
    QStringList names, captions, keys;
    for (const QAction* entry : mnuRequests->actions()) {
        names << entry->objectName();
        captions << entry->text();
        // PortableText gives the same spelling on every platform and in every language, so the
        // keys can be compared with fixed strings.
        keys << entry->shortcut().toString(QKeySequence::PortableText);
        QVERIFY(entry->isVisible() && entry->isEnabled());
    }
    QCOMPARE(names, QStringList({ "mnuRequestsHistory", "mnuRequestsOpen" }));
    QCOMPARE(captions, QStringList({ "&History...", "&Open Engine Files..." }));
    QCOMPARE(keys, QStringList({ "Ctrl+H", "Ctrl+O" }));
}

void MainMenuBarTest::historyEntryAndItsKeysOpenTheHistoryWindow_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("the entry") << false;
    QTest::newRow("Ctrl+H") << true;
}

void MainMenuBarTest::historyEntryAndItsKeysOpenTheHistoryWindow()
{
    QFETCH(bool, byKeys);
    frmMain window(m_work->path());
    QVERIFY(ShowWizard(window));
    window.activateWindow();
    // Qt delivers shortcuts only in the active window, so the key press must wait until activation
    // has really happened.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (byKeys)
        QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    else
        window.findChild<QAction*>(QStringLiteral("mnuRequestsHistory"))->trigger();
    // QPointer turns null when its object is destroyed. That is how the end of the test sees that
    // closing the main window deleted the history window and did not merely hide it; the check is
    // retried because deletion may wait for the event loop.
    QPointer<frmHistory> history = window.historyWindow();
    QTRY_VERIFY(history->isVisible());
    QCOMPARE(history->objectName(), QStringLiteral("frmHistory"));
    // One of the program's windows: in the list, closed with the main one.
    QVERIFY(OpenWindows().contains(history.data()));
    window.close();
    QTRY_VERIFY(!history);
}

void MainMenuBarTest::openEngineFilesAsksForAFolderAndLoadsItsPair()
{
    const QString pair = m_work->filePath(QStringLiteral("colleague"));
    QVERIFY(QDir().mkpath(pair));
    QVERIFY(WriteFile(QDir(pair).filePath(QStringLiteral("variable.txt")), WorkedExampleParameterFile()));
    QVERIFY(WriteFile(QDir(pair).filePath(QStringLiteral("getstate.txt")), WorkedExampleStateListFile()));
    frmMain window(m_work->path());
    QVERIFY(ShowWizard(window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The folder is chosen in the dialog the keys open.
    QString asked;
    // Queued before the key press because a modal dialog can hold keyClick() until it is closed.
    // The lambda then runs from the event loop, waits for the dialog to become the active modal
    // widget and answers it.
    QTimer::singleShot(0, &window, [&] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        asked = dialog->windowTitle();
        dialog->selectFile(pair);
        // QFileDialog declares accept() protected, while it is public in QDialog. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(asked, QStringLiteral("Open Engine Files"));
    // Only the title is waited for. The checks after it read the other controls at once, so the
    // load must have set them by the time the title can be seen.
    QTRY_COMPARE(window.controls().text1->text(), QStringLiteral("Sulfur dioxide by county"));
    QCOMPARE(Selected(window, "Option1"), 9);
    QCOMPARE(Checked(window, "Check1"), ParseIndices(QStringLiteral("37 51 57")));
    QCOMPARE(ShownPanels(window), QStringList({ "Frame1" }));
}

void MainMenuBarTest::aPairTheWizardCannotLoadIsRefused_data()
{
    QTest::addColumn<QByteArray>("parameterFile");
    QTest::addColumn<QByteArray>("stateListFile");
    QTest::addColumn<QString>("reason");
    const QByteArray parameters = WorkedExampleParameterFile();
    // "none" is a marker that tells the test to write no getstate.txt. The expected reason stops
    // after the colon because it is matched as a part of the message, which leaves the rest open.
    QTest::newRow("no getstate.txt") << parameters << QByteArray("none") << "getstate.txt: cannot be read: ";
    QTest::newRow("a state not in the table")
        << parameters << QByteArray(" 1 \r\n 99 \r\n")
        << "getstate.txt, line 2: state code 99 is not in the state table";
    // replace() changes the array it is called on, so each row works on a copy. If the searched
    // text were no longer in the example, the file would stay intact, load normally and fail the
    // row.
    QTest::newRow("a line end of Unix")
        << QByteArray(parameters).replace("Mode           2 \r\n", "Mode           2 \n")
        << WorkedExampleStateListFile()
        << "variable.txt, line 2: the line ends in a bare line feed, not CR LF";
    QTest::newRow("a greyed year")
        << QByteArray(parameters).replace("Calc           16 ", "Calc           17 ")
        << WorkedExampleStateListFile()
        << "variable.txt, line 3: the inventory \"2008 Base Case\" cannot be chosen";
}

// Refused with the file, the line and the reason; the wizard as it was.
void MainMenuBarTest::aPairTheWizardCannotLoadIsRefused()
{
    QFETCH(QByteArray, parameterFile);
    QFETCH(QByteArray, stateListFile);
    QFETCH(QString, reason);
    const QString pair = m_work->filePath(QStringLiteral("colleague"));
    QVERIFY(QDir().mkpath(pair));
    QVERIFY(WriteFile(QDir(pair).filePath(QStringLiteral("variable.txt")), parameterFile));
    if (stateListFile != "none")
        QVERIFY(WriteFile(QDir(pair).filePath(QStringLiteral("getstate.txt")), stateListFile));
    frmMain window(m_work->path());
    QVERIFY(ShowWizard(window));
    // Moves the wizard away from its initial choices first; otherwise a refused load that reset
    // everything could leave the same snapshot as one that touched nothing. An empty string from
    // ClickAll() is the result expected here.
    QCOMPARE(ClickAll(window, QStringLiteral("Option1_6 Option2_1 Option4_3 Option8_0")), QString());
    const QStringList before = Snapshot(window);
    // Must exist before the folder is opened, as it records the message box that the refusal
    // raises.
    MessageBoxAnswerer answers;
    QVERIFY(!window.openEngineFolder(pair));
    // Exactly one box for each refusal; this also makes the front() calls below valid.
    QCOMPARE(answers.seen.size(), 1);
    QVERIFY2(answers.seen.front().text.contains(reason), qPrintable(answers.seen.front().text));
    QVERIFY(answers.seen.front().text.contains(QDir::toNativeSeparators(pair)));
    QCOMPARE(answers.seen.front().icon, QMessageBox::Warning);
    QCOMPARE(Snapshot(window), before);
}

// Supplies main() with the application object and runs the slots. The .moc include after it is
// needed because a Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(MainMenuBarTest)
#include "tst_mainmenubar.moc"
