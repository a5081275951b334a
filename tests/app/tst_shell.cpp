// The application shell: the list of open windows and how the main window's
// unload step closes them, the main window's menu bar, and the start-up
// routine.

#include "app/Module1.h"
#include "app/WindowIcon.h"
#include "shell/OpenWindows.h"
#include "support/TestSupport.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/frmMain.h"
#include "widgets/DirectoryListBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Left, top, width and height, in the order the placement texts are stored, at 15 twips to a
// pixel. A frame at 150, 120 of 500 by 400 pixels gives "2250", "1800", "7500", "6000".
QStringList InTwips(const QRect& frame)
{
    return { QString::number(frame.left() * 15), QString::number(frame.top() * 15),
        QString::number(frame.width() * 15), QString::number(frame.height() * 15) };
}

// Writes down, by objectName, every window that is asked to close.
class CloseLog : public QObject
{
public:
    QStringList closed;
    // Runs from the event filter, so before the window's own closeEvent, and can look at the state
    // of things at that moment.
    std::function<void(QObject*)> onClose;

    void watch(QWidget* window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // Logged before the window has answered, so a window that refuses to close is listed
            // too.
            closed.append(watched->objectName());
            if (onClose)
                onClose(watched);
        }
        // False lets the event go on to the window; true would swallow it, and closeEvent would
        // never run.
        return false;
    }
};

// A window that may refuse to close, or do something to other windows as
// it closes.
class ProbeWindow : public QWidget
{
public:
    // Qt::Window keeps it a window of its own even when it is given a parent.
    explicit ProbeWindow(const QString& name, QWidget* parent = nullptr)
        : QWidget(parent, Qt::Window)
    {
        setObjectName(name);
    }

    bool refuse = false;
    // Must not destroy this window itself: closeEvent reads refuse after it returns.
    std::function<void()> whileClosing;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (whileClosing)
            whileClosing();
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// Keeps the order of the list, so that comparing names also checks the order of the windows.
QStringList Names(const QList<QWidget*>& windows)
{
    QStringList names;
    for (const QWidget* window : windows)
        names.append(window->objectName());
    return names;
}

// Looks the entry up by objectName, because many captions on the bar are empty. Gives null when no
// entry has the name.
QAction* BarEntry(QMainWindow& window, const char* name)
{
    for (QAction* entry : window.menuBar()->actions()) {
        if (entry->objectName() == QLatin1String(name))
            return entry;
    }
    return nullptr;
}

} // namespace

// QTest runs init and cleanup around each data row as well as around each plain test, so every row
// starts with no stored placement, a new working directory and an empty list of open windows. Only
// the settings store lasts for the whole run.
class tst_Shell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openWindowsInOrderOfOpening();
    void closeOtherWindows_data();
    void closeOtherWindows();

    void mainWindowUnload_data();
    void mainWindowUnload();

    void menuBarEntries();
    void exitClosesTheWindowAsItsCloseBox();
    void defaultsEntryShowsTheDialogWithThePresentDirectory();

    void startUpShowsTheMainWindow();

    void windowIconIsTheSvgDrawnAtEachSize_data();
    void windowIconIsTheSvgDrawnAtEachSize();

private:
    QTemporaryDir m_store;
    std::unique_ptr<QTemporaryDir> m_work;
};

void tst_Shell::initTestCase()
{
    testsupport::IsolateSettings();
    // A store of this run's own: other test programs running beside this
    // one share the isolated folder.
    QVERIFY(m_store.isValid());
    // Has to come after IsolateSettings, whose path it replaces for native user settings, and
    // before a test makes a QSettings, since the path does not change for settings objects that
    // exist already.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store.path());
    // The tests close the last window many times; the test run goes on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void tst_Shell::init()
{
    // The store outlives each test, so a placement saved by the test before would otherwise be
    // restored here, and the default placement expected at a first run would not appear.
    testsupport::ClearPlacementTexts();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // A window left over from an earlier test would shift the lists compared below; the message
    // names the culprits.
    QVERIFY2(OpenWindows().isEmpty(), qPrintable(Names(OpenWindows()).join(QLatin1Char(' '))));
}

void tst_Shell::cleanup()
{
    // Windows closed with WA_DeleteOnClose go at the next deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_Shell::openWindowsInOrderOfOpening()
{
    auto main = std::make_unique<ProbeWindow>(QStringLiteral("main"));
    auto first = std::make_unique<ProbeWindow>(QStringLiteral("first"));
    auto second = std::make_unique<ProbeWindow>(QStringLiteral("second"));
    RegisterOpenWindow(main.get());
    RegisterOpenWindow(first.get());
    RegisterOpenWindow(second.get());
    // Registering a window again neither lists it twice nor moves it to the end.
    RegisterOpenWindow(first.get());
    QCOMPARE(Names(OpenWindows()), QStringList({ "main", "first", "second" }));

    // Destroying a window is enough to take it off the list; nothing here unregisters it.
    first.reset();
    QCOMPARE(Names(OpenWindows()), QStringList({ "main", "second" }));
    auto third = std::make_unique<ProbeWindow>(QStringLiteral("third"));
    RegisterOpenWindow(third.get());
    QCOMPARE(Names(OpenWindows()), QStringList({ "main", "second", "third" }));
}

void tst_Shell::closeOtherWindows_data()
{
    // Windows w1..w4 open after the main window w0. A behaviour, by window:
    // "refuse" keeps it open; "delete wN" destroys window N as it closes;
    // "open" opens one more window as it closes.
    QTest::addColumn<QStringList>("behaviour");
    // The windows that got a close event, in that order, whether or not they agreed to it. The
    // next column lists what is still visible, in order of opening.
    QTest::addColumn<QStringList>("closed");
    QTest::addColumn<QStringList>("stillOpen");

    // The length of the first list is the number of windows, w0 included, so one empty string
    // means w0 alone with nothing special to do.
    QTest::newRow("only the main window") << QStringList { "" } << QStringList {} << QStringList { "w0" };
    QTest::newRow("newest first") << QStringList { "", "", "", "" } << QStringList { "w3", "w2", "w1" }
                                  << QStringList { "w0" };
    // The window that refuses still appears among those asked, and w1, older than it, is asked all
    // the same.
    QTest::newRow("one refuses, the rest close") << QStringList { "", "", "refuse",
        "" } << QStringList { "w3", "w2", "w1" } << QStringList { "w0", "w2" };
    // w3 is asked first and destroys w2, which therefore never gets a close event; w1 is next.
    QTest::newRow("a window that is gone is skipped")
        << QStringList { "", "", "", "delete w2" } << QStringList { "w3", "w1" } << QStringList { "w0" };
    // w2 opens w3 while it closes. w3 is not asked to close, and its being open does not turn the
    // result to false.
    QTest::newRow("a window opened meanwhile is not counted")
        << QStringList { "", "", "open" } << QStringList { "w2", "w1" } << QStringList { "w0", "w3" };
}

void tst_Shell::closeOtherWindows()
{
    QFETCH(QStringList, behaviour);
    QFETCH(QStringList, closed);
    QFETCH(QStringList, stillOpen);

    CloseLog log;
    // A window's slot number is the number in its name. A destroyed window leaves a null slot
    // instead of being erased, so the later numbers stay right.
    std::vector<std::unique_ptr<ProbeWindow>> windows;
    // Also used as a closing action, when it runs in the middle of CloseOtherWindows. The vector
    // may then grow and move its pointers, but the windows themselves stay where they are.
    const auto open = [&] {
        windows.push_back(std::make_unique<ProbeWindow>(QStringLiteral("w%1").arg(windows.size())));
        log.watch(windows.back().get());
        RegisterOpenWindow(windows.back().get());
        windows.back()->show();
    };
    for (int i = 0; i < behaviour.size(); ++i)
        open();
    for (int i = 0; i < behaviour.size(); ++i) {
        ProbeWindow* window = windows[i].get();
        const QString what = behaviour[i];
        // "delete w2" gives "2" and so 2. The other behaviours have no " w" and give 0, which is
        // not used.
        const int other = what.section(QLatin1String(" w"), 1).toInt();
        if (what == QLatin1String("refuse"))
            window->refuse = true;
        else if (what.startsWith(QLatin1String("delete")))
            window->whileClosing = [&windows, other] { windows[other].reset(); };
        else if (what == QLatin1String("open"))
            window->whileClosing = open;
    }

    // It says whether every window went.
    QCOMPARE(CloseOtherWindows(), !behaviour.contains(QStringLiteral("refuse")));

    QCOMPARE(log.closed, closed);
    QStringList open_;
    // Windows that closed still exist here, only hidden, because they are not deleted on close;
    // visibility tells which are open, and the null check passes over destroyed ones.
    for (const auto& window : windows) {
        if (window && window->isVisible())
            open_.append(window->objectName());
    }
    QCOMPARE(open_, stillOpen);
}

void tst_Shell::mainWindowUnload_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<QString>("state");

    for (const bool byExit : { false, true }) {
        const char* how = byExit ? "E&xit" : "close box";
        for (const char* state : { "normal", "minimized", "maximized" })
            QTest::addRow("%s, %s", how, state) << byExit << QString::fromLatin1(state);
    }
}

void tst_Shell::mainWindowUnload()
{
    QFETCH(bool, byExit);
    QFETCH(QString, state);

    // In pixels this is a frame at 100, 100 of 500 by 400. It is stored before the main window is
    // made, which then has to come up there.
    const QStringList earlier { "1500", "1500", "7500", "6000" };
    testsupport::StorePlacementTexts(earlier);
    frmMain window(m_work->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry(), QRect(100, 100, 500, 400));
    // Moves the window off its stored place, so that a save can be told from the old texts.
    window.move(150, 120);
    if (state == QLatin1String("minimized"))
        window.showMinimized();
    else if (state == QLatin1String("maximized"))
        window.showMaximized();
    // The window system may change the state only later, so both checks wait for it.
    QTRY_COMPARE(window.isMinimized(), state == QLatin1String("minimized"));
    QTRY_COMPARE(window.isMaximized(), state == QLatin1String("maximized"));
    // Stays as it is for the minimized window: closing it must leave the earlier placement in the
    // store, even though the window was moved.
    QStringList expected = earlier;
    if (state == QLatin1String("normal")) {
        QTRY_COMPARE(window.frameGeometry(), QRect(150, 120, 500, 400));
        expected = InTwips(QRect(150, 120, 500, 400));
    } else if (state == QLatin1String("maximized")) {
        // The offscreen screen is 800 x 800.
        QTRY_COMPARE(window.frameGeometry(), QRect(0, 0, 800, 800));
        expected = InTwips(QRect(0, 0, 800, 800));
    }

    // The dialog, made hidden by the load step, and two windows opened later.
    QPointer<frmDefault> dialog = window.defaultDialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    auto* first = new ProbeWindow(QStringLiteral("first"));
    auto* second = new ProbeWindow(QStringLiteral("second"));
    // The windows have no parent and delete themselves on closing, so only guarded pointers can be
    // asked about them afterwards.
    QPointer<QWidget> firstAlive(first), secondAlive(second);
    for (QWidget* other : { static_cast<QWidget*>(first), static_cast<QWidget*>(second) }) {
        other->setAttribute(Qt::WA_DeleteOnClose);
        RegisterOpenWindow(other);
        other->show();
    }
    // The dialog was asked for before the other two were registered, so it stands second and must
    // be closed last.
    QCOMPARE(Names(OpenWindows()), QStringList({ "frmMain", "frmDefault", "first", "second" }));

    CloseLog log;
    for (QWidget* watched : { static_cast<QWidget*>(dialog.data()), static_cast<QWidget*>(first),
             static_cast<QWidget*>(second), static_cast<QWidget*>(&window) })
        log.watch(watched);
    QStringList storedWhileClosing;
    // The dialog is the last to be closed, so what is stored at its close event shows whether a
    // save came too early.
    log.onClose = [&](QObject* watched) {
        if (watched == dialog)
            storedWhileClosing = testsupport::StoredPlacementTexts();
    };

    if (byExit)
        BarEntry(window, "mnuFileExit_1")->trigger();
    else
        window.close();

    // The main window's own event comes first, since it sets off the rest; the others follow from
    // newest to oldest.
    QCOMPARE(log.closed, QStringList({ "frmMain", "second", "first", "frmDefault" }));
    // The others were closed before anything was saved.
    QCOMPARE(storedWhileClosing, earlier);
    QCOMPARE(testsupport::StoredPlacementTexts(), expected);
    QVERIFY(!window.isVisible());
    // Deletion waits for the event loop, which QTRY_VERIFY keeps running. The dialog must go too,
    // although the main window still exists.
    QTRY_VERIFY(!dialog && !firstAlive && !secondAlive);
}

void tst_Shell::menuBarEntries()
{
    // Never shown here: visible and enabled are properties of the actions themselves.
    frmMain window(m_work->path());
    struct Entry
    {
        const char* name;
        const char* caption;
        bool shown;
        bool enabled;
    };
    // In the order of the bar, left to right; the loop compares by position.
    const Entry expected[] = {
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
    // Checked first, so that the loop cannot run past the end of the table.
    QCOMPARE(entries.size(), qsizetype(std::size(expected)));
    int shownBeforeExit = 0;
    int shownBeforeHelp = 0;
    bool pastExit = false;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QAction* entry = entries[i];
        const QString where = QStringLiteral("entry %1 (%2)").arg(i).arg(entry->objectName());
        QVERIFY2(entry->objectName() == QLatin1String(expected[i].name), qPrintable(where));
        QVERIFY2(entry->text() == QLatin1String(expected[i].caption), qPrintable(where));
        QVERIFY2(entry->isVisible() == expected[i].shown, qPrintable(where));
        QVERIFY2(entry->isEnabled() == expected[i].enabled, qPrintable(where));
        // Only Help drops down; everything else sits on the bar itself.
        QVERIFY2((entry->menu() != nullptr) == (i == entries.size() - 1), qPrintable(where));
        // Counts the visible entries without a caption on either side of E&xit. Hidden entries do
        // not count: blk9 and blk10 are left out of the second group.
        if (entry->objectName() == QLatin1String("mnuFileExit_1"))
            pastExit = true;
        else if (entry->isVisible() && entry->text().isEmpty())
            ++(pastExit ? shownBeforeHelp : shownBeforeExit);
    }
    QCOMPARE(shownBeforeExit, 6);
    QCOMPARE(shownBeforeHelp, 8);

    // The type matters in this search, as the menu's action on the bar has the same objectName.
    auto* mnuHelp = window.menuBar()->findChild<QMenu*>(QStringLiteral("mnuHelp"));
    QVERIFY(mnuHelp);
    QCOMPARE(entries.last(), mnuHelp->menuAction());
    QCOMPARE(mnuHelp->title(), QStringLiteral("Help"));
    QVERIFY(!mnuHelp->actions().isEmpty());
}

void tst_Shell::exitClosesTheWindowAsItsCloseBox()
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
            event->setAccepted(!refuse);
        }
    } window;
    BuildMainMenuBar(window);
    window.show();
    QAction* exit = BarEntry(window, "mnuFileExit_1");
    QVERIFY(exit);

    // The window refuses, so it must still be visible after exactly one close event; an exit that
    // hid the window or quit directly would fail here.
    exit->trigger();
    QCOMPARE(window.closeEvents, 1);
    QVERIFY(window.isVisible());

    window.refuse = false;
    exit->trigger();
    QCOMPARE(window.closeEvents, 2);
    QVERIFY(!window.isVisible());
}

void tst_Shell::defaultsEntryShowsTheDialogWithThePresentDirectory()
{
    frmMain window(m_work->path());
    window.show();
    frmDefault* dialog = window.defaultDialog();
    QVERIFY(!dialog->isVisible());
    auto* text1 = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* dir1 = dialog->findChild<DirectoryListBox*>(QStringLiteral("Dir1"));
    QVERIFY(text1 && dir1);
    QCOMPARE(text1->text(), QStringLiteral("Text1"));

    // Nothing in the program enables it; its command is there all the same.
    QAction* defaults = BarEntry(window, "blk16");
    QVERIFY(defaults);
    // Triggering a disabled action does nothing, so the dialog must stay hidden.
    defaults->trigger();
    QVERIFY(!dialog->isVisible());

    // The entry itself remains hidden on the bar; being enabled is enough for its command to run.
    defaults->setEnabled(true);
    defaults->trigger();
    QVERIFY(dialog->isVisible());
    // Showing the dialog replaced the placeholder text checked above with the path of Dir1.
    QCOMPARE(text1->text(), dir1->path());
    window.close();
}

void tst_Shell::startUpShowsTheMainWindow()
{
    frmMain* window = StartUp();
    QVERIFY(window);
    QCOMPARE(MainWindow(), window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    // value(0) gives null for an empty list, so the comparison fails instead of reading past the
    // end.
    QCOMPARE(OpenWindows().value(0), window);
    // "Default Values" waits until it is first needed, then stays hidden.
    QCOMPARE(Names(OpenWindows()), QStringList({ "frmMain" }));
    // This call is what makes the dialog, as the lists before and after it show.
    QVERIFY(!window->defaultDialog()->isVisible());
    QCOMPARE(Names(OpenWindows()), QStringList({ "frmMain", "frmDefault" }));
    // First run: the default placement.
    QTRY_COMPARE(window->frameGeometry(), QRect(67, 67, 433, 433));

    BarEntry(*window, "mnuFileExit_1")->trigger();
    QVERIFY(!window->isVisible());
    // The default placement unchanged: 67 * 15 is 1005 and 433 * 15 is 6495.
    QCOMPARE(testsupport::StoredPlacementTexts(), QStringList({ "1005", "1005", "6495", "6495" }));
    // Held for the whole run, until the program lets it go.
    QCOMPARE(MainWindow(), window);
    // Closing only hid the window; the caller of StartUp deletes it, which also clears
    // MainWindow() and takes it off the list that init checks.
    delete window;
    QCOMPARE(MainWindow(), nullptr);
}

void tst_Shell::windowIconIsTheSvgDrawnAtEachSize_data()
{
    // Includes sizes the icon does not list, such as 22, 48 and 256, which must match the SVG as
    // well.
    QTest::addColumn<int>("side");
    for (const int side : { 16, 22, 24, 32, 48, 64, 128, 256 })
        QTest::addRow("%d", side) << side;
}

void tst_Shell::windowIconIsTheSvgDrawnAtEachSize()
{
    QFETCH(int, side);
    const QIcon icon = ProgramWindowIcon();
    // Offered at the sizes a window system asked the SVG for; at each size
    // drawn, the SVG's own drawing.
    QCOMPARE(icon.availableSizes(), QList<QSize>({ { 16, 16 }, { 32, 32 }, { 64, 64 }, { 128, 128 } }));
    // The ratio of 1.0 makes the pixmap's pixels equal the size asked for. Both images are brought
    // to one format, so that the comparison turns on the pixels alone.
    const QImage drawn = icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), QSize(side, side));
    const QImage svg = QIcon(QStringLiteral(":/ventorium/ventorium.svg"))
                           .pixmap(QSize(side, side), 1.0)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn, svg);
}

QTEST_MAIN(tst_Shell)
#include "tst_shell.moc"
