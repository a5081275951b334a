// frmBrowser against pages that misbehave: script boxes in a loop,
// permission requests, downloads, a refused certificate, a killed renderer,
// console output, huge addresses, endless redirects and new windows. Real
// pages from servers on 127.0.0.1, real faults.

#include "shell/OpenWindows.h"
#include "shell/WebEnginePreparation.h"
#include "support/HttpServer.h"
#include "support/ScriptBoxAnswerer.h"
#include "support/TestSupport.h"
#include "ui/browser/BrowserPage.h"
#include "ui/browser/PageDownloads.h"
#include "ui/browser/WebBrowser.h"
#include "ui/browser/frmBrowser.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <csignal>
#include <functional>
#include <memory>

using namespace browser;

namespace {

// Upper limit in milliseconds for page loads and engine callbacks. The waits that use it return as
// soon as their condition holds, so a large value costs time only in a test that is about to fail.
constexpr int kLoadTimeoutMs = 30000;

// The address is set before show(), so the window already has it when it appears. It gets no
// parent, and tests keep the result in a QPointer because closing a window can delete it: several
// of them wait for isNull() to learn that it has gone.
frmBrowser* OpenBrowser(const QString& startingAddress)
{
    auto* window = new frmBrowser();
    window->setStartingAddress(startingAddress);
    window->show();
    return window;
}

// A main window, shown, that goes when it is closed.
QPointer<frmMain> OpenMainWindow(const QString& workdir)
{
    auto* main = new frmMain(workdir);
    // Without this attribute close() would merely hide the window. The QPointer handed back would
    // then stay set, and the tests that take its turning null as the end of the program would wait
    // in vain.
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    return main;
}

// Finds a widget at any depth by type and objectName, so the names passed here are a contract with
// the windows under test. Null comes back when nothing matches, and most callers use the result at
// once.
template<typename T> T* Child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Toolbar actions are told apart by their dynamic property "Key", not by their text or position,
// so a reworded or moved button is still found. The result is null when no action carries the key.
QAction* Button(frmBrowser* window, const QString& key)
{
    for (QAction* action : Child<QToolBar>(window, "tbToolBar")->actions()) {
        if (action->property("Key").toString() == key)
            return action;
    }
    return nullptr;
}

// The windows a test left open go, so that the next starts clean.
void CloseAllBrowsers()
{
    // topLevelWidgets() returns a list by value, so a window that leaves Qt's own set while it
    // closes does not upset this loop.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmBrowser*>(window))
            window->close();
    }
}

// Counts by the program's own OpenWindows() rather than by Qt's list, and leaves out hidden
// windows, so one that is closed but not yet deleted no longer counts. The pop-up tests take
// last() as the window opened latest, so they rely on the order OpenWindows() gives.
QList<frmBrowser*> BrowserWindows()
{
    QList<frmBrowser*> windows;
    for (QWidget* window : OpenWindows()) {
        if (auto* browser = qobject_cast<frmBrowser*>(window); browser && browser->isVisible())
            windows.append(browser);
    }
    return windows;
}

using BoxAnswerer = test_support::ScriptBoxAnswerer;
using SeenBox = test_support::SeenScriptBox;

// Answers the save dialog of a download as the user would: with the path
// given (a pick of the place and Save), or with Cancel when it is empty;
// with none at all while hold is set.
class SaveDialogAnswerer : public QObject
{
public:
    // The dialog appears while a test is inside some wait, so it is looked for by a timer: a timer
    // fires in whatever event loop is running at that moment. The answerer must exist before the
    // download starts and live until the dialog has been dealt with.
    explicit SaveDialogAnswerer(QString answer)
        : m_answer(std::move(answer))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start(5);
    }

    // Read at each tick after the dialog has been noted. A test can thus set it first, examine the
    // open dialog through the fields below, and then clear it to have the next tick give the
    // answer.
    bool hold = false;
    // The path preselected when the dialog was first seen. It is taken once per dialog, so names
    // typed later do not change it.
    QString offered;
    // Turns null by itself when the dialog is deleted, which is how tests wait for it to be gone.
    QPointer<QFileDialog> dialog;
    // Counts answers given, not dialogs seen. A dialog that refuses its answer stays visible and
    // is answered and counted again at the next tick, so a count of 1 after a pause also says that
    // the answer was taken.
    int answered = 0;

private:
    void poll()
    {
        // One tick deals with the first visible download dialog it meets and returns. Other file
        // dialogs are passed over because their objectName differs.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* found = qobject_cast<QFileDialog*>(widget);
            if (!found || !found->isVisible() || found->objectName() != QLatin1String("downloadDialog"))
                continue;
            // A dialog not seen before: remember it and its offer, even while hold is set, since
            // tests that hold it read both.
            if (found != dialog) {
                dialog = found;
                offered = found->selectedFiles().value(0);
            }
            if (hold)
                return;
            ++answered;
            if (m_answer.isEmpty()) {
                found->reject();
            } else {
                // Typed into the name box, which takes a whole path.
                if (auto* name = found->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(m_answer);
                else
                    found->selectFile(m_answer);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object. In the same thread that is a direct call, and it runs the dialog's
                // own checks just as its Save button would.
                QMetaObject::invokeMethod(found, "accept");
            }
            return;
        }
    }

    QString m_answer;
    QTimer m_poll;
};

// Answers the question asked when a window with downloads running closes,
// with the button of that objectName.
class CloseQuestionAnswerer : public QObject
{
public:
    // Works like the save dialog's answerer, by a timer that looks for the visible box. The two
    // can run side by side, since each reacts to its own objectName.
    explicit CloseQuestionAnswerer(QString button)
        : m_button(std::move(button))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible() || box->objectName() != QLatin1String("downloadsRunning"))
                    continue;
                // The text is noted before the click, since the click can end the box. A box
                // without the wanted button would stay up and be noted again at every tick, so a
                // single entry also shows that the answer took effect.
                asked.append(box->text());
                if (auto* button = box->findChild<QAbstractButton*>(m_button))
                    button->click();
                return;
            }
        });
        m_poll.start(5);
    }

    QStringList asked;

private:
    QString m_button;
    QTimer m_poll;
};

// Every file below folder, at any depth.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    // Hidden files are included so that a partly written file with a dotted name is not missed. A
    // folder that does not exist gives an empty list, which the checks made after a folder has
    // been removed depend on.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// Pages that run the same script on every load.
const QByteArray kSlowBody = QByteArray(300000, 's');

// The title is set before each alert, so it counts the calls even when no box is shown: 'box 57'
// means the 57th call was reached. The next round is started with setTimeout, which lets the page
// return to its event loop in between; nothing in the script ends it.
const QByteArray kAlertLoop = "<html><head><title>Boxes</title></head><body><script>"
                              "let n = 0;"
                              "function next() { n++; document.title = 'box ' + n; alert('box ' + n);"
                              " setTimeout(next, 0); }"
                              "next();"
                              "</script></body></html>";

// The text the page shows, as the engine reports it.
QString PageText(WebBrowser* browser)
{
    QString text;
    bool done = false;
    browser->page()->toPlainText([&](const QString& shown) {
        text = shown;
        done = true;
    });
    // toPlainText() answers through a callback, so the event loop is run until the callback has
    // set done. On a timeout the result is empty, and a caller that looks for some text in it
    // simply does not find it.
    return QTest::qWaitFor([&] { return done; }, kLoadTimeoutMs) ? text : QString();
}

// The title stays "Waiting" until the script sets another one. A test that waits for a title
// therefore cannot mistake a page that has loaded, but whose script has not got that far, for one
// that is finished.
QByteArray Page(const QByteArray& script)
{
    return "<html><head><title>Waiting</title></head><body><script>" + script + "</script></body></html>";
}

// Input reaches a page only a moment after it has loaded, keys later than
// the mouse. With this in the page, a mouse move and Escape (neither is a
// gesture) show when they do.
const QByteArray kInputProbe
    = "addEventListener('mousemove', () => window.mouseArrives = true, true);"
      "addEventListener('keydown', e => { if (e.key === 'Escape') window.keysArrive = true; }, true);";

// The two kinds are waited for separately, because the arrival of one does not show that the other
// arrives too.
enum class Input { Mouse, Keys };

// Sends a harmless event, asks the page whether its probe has seen one, and repeats until it has.
// The page must contain kInputProbe. A failed QVERIFY leaves just this function, so callers have
// to look at QTest::currentTestFailed() before going on.
void WaitUntilThePageTakes(WebBrowser* browser, Input input)
{
    // Shifts the pointer a little at every attempt, by 1, 2, up to 6, then 0 and 1 again pixels
    // from the centre. A move to the place where the pointer already is might not count as a move.
    int moves = 0;
    const auto arrived = [&] {
        QWidget* target = browser->focusProxy();
        if (input == Input::Keys)
            QTest::keyClick(target, Qt::Key_Escape);
        else
            QTest::mouseMove(target, target->rect().center() + QPoint(++moves % 7, 0));
        bool done = false;
        bool seen = false;
        // The comparison with true gives false as long as the flag is undefined, that is, before
        // the probe has seen its event. An event that reaches the page after this question was
        // asked is found by the next attempt.
        browser->page()->runJavaScript(input == Input::Keys ? QStringLiteral("window.keysArrive === true")
                                                            : QStringLiteral("window.mouseArrives === true"),
            [&](const QVariant& value) {
                seen = value.toBool();
                done = true;
            });
        return QTest::qWaitFor([&] { return done; }, kLoadTimeoutMs) && seen;
    };
    QVERIFY(QTest::qWaitFor(arrived, kLoadTimeoutMs));
}

// A page that is one button, whose click runs onClick.
QByteArray ClickPage(const QByteArray& onClick)
{
    // The button fills the whole view, so a click in the middle of the widget hits it at any
    // window size. onClick lands inside a double-quoted attribute, so the script passed in must
    // keep to single quotes.
    return "<html><head><title>ready</title></head><body style='margin: 0'>"
           "<button style='position: fixed; inset: 0' onclick=\""
        + onClick + "\">Open</button><script>" + kInputProbe + "</script></body></html>";
}

} // namespace

// QTest runs the private slots as tests in the order of their declaration, and a slot ending in
// _data supplies the rows for the test of the same name. All tests share one server and one
// process, so whatever a test leaves behind, windows or held answers, has to be cleared in
// cleanup().
class BrowserContainedTest : public QObject
{
    Q_OBJECT

private:
    QString url(const QString& path) const { return m_server.url(path); }
    // Its record of requests runs on from test to test. Tests therefore compare with a count taken
    // just before, or look at the last entry, rather than expect absolute numbers.
    test_support::HttpServer m_server;

private Q_SLOTS:
    // Runs once before the first test; cleanup() runs after each test and after each data row,
    // also when the test has failed and returned early.
    void initTestCase();
    void cleanup();

    void scriptBoxes_belongToTheirWindowOnly();
    void scriptBoxes_windowClosesWhileOneIsUp();
    void scriptBoxes_mainWindowClosesEverythingWhileOneIsUp();
    void scriptBoxes_pageCanBeStopped_data();
    void scriptBoxes_pageCanBeStopped();
    void scriptBoxes_loopEndsWhenTheUserStopsIt();
    void scriptBoxes_holdNoOtherWindow_data();
    void scriptBoxes_holdNoOtherWindow();
    void permissions_deniedAtOnce_data();
    void permissions_deniedAtOnce();
    void download_asksWhereAndTells_data();
    void download_asksWhereAndTells();
    void download_failsAloudWhenItsFolderGoes_data();
    void download_failsAloudWhenItsFolderGoes();
    void download_saveDialogHoldsNoOtherWindow();
    void download_oneSaveDialogAtATime();
    void download_longSuggestedNameOffersOneThatSaves();
    void download_closingAsksWhetherToCancel_data();
    void download_closingAsksWhetherToCancel();
    void certificateError_refusedAndTold();
    void killedRenderer_toldAndRefreshReloads();
    void consoleMessages_goNowhere();
    void longAddress_keptWhole();
    void addressList_boundedInMemory();
    void addressList_keepsTheNewest_data();
    void addressList_keepsTheNewest();
    void addressList_endlessRedirectStaysBounded();
    void popups_onlyOnTheUsersGesture_data();
    void popups_onlyOnTheUsersGesture();
    void popups_atMostTheCeilingOpenAtOnce();
};

void BrowserContainedTest::initTestCase()
{
    test_support::IsolateSettings();
    m_server.addPage(QStringLiteral("/start.htm"), QStringLiteral("Start page"));
    m_server.addPage(QStringLiteral("/second.htm"), QStringLiteral("Second page"));
    m_server.addPage(QStringLiteral("/final.htm"), QStringLiteral("Final page"));
    m_server.addPage(QStringLiteral("/long"), QStringLiteral("Long page"));
    m_server.addHtml(QStringLiteral("/alerts.htm"), kAlertLoop);
    // Shows six boxes when none is suppressed: three alerts, a confirm, a prompt and a last alert.
    // The title becomes the answers as JSON, so [true,"typed"] tells at once what confirm and
    // prompt returned and that the script ran to its end.
    m_server.addHtml(QStringLiteral("/answers.htm"),
        Page("const r = [];"
             "for (let i = 0; i < 3; i++) alert('alert ' + i);"
             "r.push(confirm('confirm'));"
             "r.push(prompt('prompt', 'default'));"
             "alert('last');"
             "document.title = JSON.stringify(r);"));
    // A chain of navigations started by script. With n=1 and end=3 it visits 1, 2 and 3 and then
    // sets the title 'done'; with end=0 the first condition is always true and it goes on without
    // end.
    m_server.addHtml(QStringLiteral("/hop"),
        Page("const q = new URLSearchParams(location.search);"
             "const n = +q.get('n'), end = +q.get('end');"
             "document.title = 'hop ' + n;"
             "if (end === 0 || n < end) setTimeout(() => location.href = '/hop?n=' + (n + 1) + '&end=' + "
             "end, 0);"
             "else document.title = 'done';"));
    // In the box pages the title changes after the box call has returned, so the new title proves
    // both that the box was answered and that the page went on.
    m_server.addHtml(QStringLiteral("/box-alert.htm"), Page("alert('hello'); document.title = 'answered';"));
    m_server.addHtml(
        QStringLiteral("/box-confirm.htm"), Page("document.title = 'answered ' + confirm('sure?');"));
    m_server.addHtml(
        QStringLiteral("/box-prompt.htm"), Page("document.title = 'answered ' + prompt('name?', 'def');"));
    m_server.addHtml(QStringLiteral("/box-frame.htm"),
        "<html><head><title>Framed</title></head><body><iframe src='/box-frame-inner.htm'></iframe></body>"
        "</html>");
    // The frame writes to its parent's title once its alert has returned. The browser allows that
    // because both pages come from the same origin.
    m_server.addHtml(QStringLiteral("/box-frame-inner.htm"),
        Page("alert('from the frame'); parent.document.title = 'answered';"));
    // The policy forbids the page to load or request anything while its inline script may still
    // run. The box must therefore work without the page itself being able to make a request.
    m_server.addHtml(QStringLiteral("/box-policy.htm"),
        "<html><head><meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; "
        "script-src 'unsafe-inline'\"><title>Strict</title></head><body><script>alert('strict');"
        "document.title = 'answered';</script></body></html>");
    // Started with n=1 and an empty pad, the page navigates on to n=2, 3, 4 and 5, each time with
    // 1500000 characters of padding. The title is 'grow n' on the way and 'grown' at n=5, where it
    // stops.
    m_server.addHtml(QStringLiteral("/grow"),
        Page("const n = +new URLSearchParams(location.search).get('n');"
             "document.title = n < 5 ? 'grow ' + n : 'grown';"
             "if (n < 5) setTimeout(() => location.href = '/grow?n=' + (n + 1) + '&pad=' + "
             "'a'.repeat(1500000), 0);"));
    // The doubled backslash leaves \x1b for JavaScript to turn into the escape character, so the
    // marker is logged within terminal colour codes. The title is set after both messages, as the
    // sign that they have been sent.
    m_server.addHtml(QStringLiteral("/console.htm"),
        Page("console.log('\\x1b[31mconsole-marker-4711\\x1b[0m');"
             "console.error('console-marker-4711 error');"
             "document.title = 'logged';"));
    m_server.addHtml(QStringLiteral("/open.htm"),
        Page("for (let i = 0; i < 3; i++) window.open('/final.htm'); document.title = 'opened';"));
    // Asks for a window every 50 ms, so requests keep coming while the test types into the address
    // box and after it. Were typing there taken for a gesture on the page, one of them would get
    // through.
    m_server.addHtml(QStringLiteral("/timer-open.htm"),
        Page("setInterval(() => window.open('/final.htm'), 50); document.title = 'ready';"));
    m_server.addHtml(QStringLiteral("/click-open.htm"), ClickPage("window.open('/final.htm');"));
    m_server.addHtml(QStringLiteral("/click-open-blank.htm"), ClickPage("window.open('about:blank');"));
    // One click asks for two windows: the first may open, the second has no gesture left to use.
    m_server.addHtml(QStringLiteral("/click-open-twice.htm"),
        ClickPage("window.open('/final.htm'); window.open('/second.htm');"));
    // Escape is left out because the probe sends it while waiting for the page to take keys.
    // Otherwise the waiting itself would open windows.
    m_server.addHtml(QStringLiteral("/key-open.htm"),
        Page(kInputProbe
            + "document.onkeydown = e => e.key === 'Escape' || window.open('/final.htm');"
              "document.title = 'ready';"));
    // The link covers the whole view, as the button of ClickPage does, so that a click in the
    // middle follows it.
    m_server.addHtml(QStringLiteral("/click-link.htm"),
        "<html><head><title>ready</title></head><body style='margin: 0'>"
        "<a href='/second.htm' target='_blank' style='position: fixed; inset: 0'>second</a><script>"
            + kInputProbe + "</script></body></html>");
    // The same kind of link, but followed by a script as the page loads, without any input from
    // the user.
    m_server.addHtml(QStringLiteral("/link.htm"),
        "<html><head><title>Link</title></head><body>"
        "<a id='link' href='/second.htm' target='_blank'>second</a>"
        "<script>document.getElementById('link').click();</script></body></html>");
    // Sent as an attachment, so going to it starts a download and leaves the current page and its
    // title in place.
    m_server.addAnswer(QStringLiteral("/file.bin"), "application/octet-stream",
        "Content-Disposition: attachment; filename=\"data.bin\"\r\n", QByteArray("downloaded bytes\n"));
    // Its first kilobyte at once, the rest when released.
    m_server.addHeldAnswer(QStringLiteral("/slow.bin"), "application/octet-stream",
        "Content-Disposition: attachment; filename=\"slow.bin\"\r\n", kSlowBody, 1024);
    // Each link has its own query and its own suggested name, so these are three separate
    // downloads rather than one repeated.
    m_server.addHtml(QStringLiteral("/three-downloads.htm"),
        Page("for (let i = 1; i <= 3; i++) {"
             "  const link = document.createElement('a');"
             "  link.href = '/file.bin?' + i; link.download = 'data' + i + '.bin';"
             "  document.body.appendChild(link); link.click();"
             "}"));
    // The suggested name has 600 + 4 = 604 bytes, more than the 255 that common file systems allow
    // for one name, so it cannot be used as it is.
    m_server.addAnswer(QStringLiteral("/long-name.bin"), "application/octet-stream",
        "Content-Disposition: attachment; filename=\"" + QByteArray(600, 'n') + ".bin\"\r\n",
        QByteArray("long name\n"));
    QVERIFY(m_server.start());
}

void BrowserContainedTest::cleanup()
{
    // A download a test left running is cancelled without a question.
    SetClosingWithoutQuestions(true);
    CloseAllBrowsers();
    // Put back at once, because the setting is shared by the whole program and would otherwise
    // silence the questions the next test is waiting for.
    SetClosingWithoutQuestions(false);
    // Lets go of any answer still held, also when the test failed before it came to release it.
    m_server.releaseHeld();
    // Closing may finish in the event loop, so the list is polled until it is empty instead of
    // being checked once.
    QTRY_VERIFY(BrowserWindows().isEmpty());
    // A last turn of the event loop for deletions and timers still pending, before the next test
    // begins.
    QTest::qWait(50);
}

void BrowserContainedTest::scriptBoxes_belongToTheirWindowOnly()
{
    // While a box is up, a timer elsewhere in the program keeps ticking and
    // another window takes input.
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    other.show();
    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, this, [&ticks] { ++ticks; });
    clock.start(1);
    // Starts at -1, so that the check for a positive number fails as well when the callback has
    // not run for the second box.
    int ticksDuringBox = -1;
    QString typedDuringBox;
    // The callback runs while the box is up, with boxes numbered from 1. Typing and waiting inside
    // it show what the rest of the program can do during that time; work after the box would prove
    // nothing.
    BoxAnswerer answerer([&](QDialog*, int number) {
        if (number != 2)
            return;
        const int before = ticks;
        QTest::keyClicks(otherEdit, QStringLiteral("typed"));
        QTest::qWait(50);
        ticksDuringBox = ticks - before;
        typedDuringBox = otherEdit->text();
    });

    QPointer<frmBrowser> window = OpenBrowser(url("/alerts.htm"));
    // The answerer keeps answering and the page keeps asking, so there may be more than three
    // boxes by the time this is checked.
    QTRY_VERIFY_WITH_TIMEOUT(answerer.seen.size() >= 3, kLoadTimeoutMs);
    // Each box belongs to the window whose page asked for it and is neither application-modal nor
    // window-modal. Modality would block input elsewhere, which is why the window holds back its
    // own controls itself.
    for (const SeenBox& box : answerer.seen) {
        QCOMPARE(box.owner.data(), window.data());
        QVERIFY(!box.applicationModal);
        QVERIFY(!box.windowModal);
        // The window's own controls wait for the box instead.
        QVERIFY(box.ownerControlsWaiting);
    }
    QCOMPARE(answerer.seen.at(0).message, QStringLiteral("box 1"));
    QCOMPARE(answerer.seen.at(1).message, QStringLiteral("box 2"));
    QVERIFY(ticksDuringBox > 0);
    QCOMPARE(typedDuringBox, QStringLiteral("typed"));
}

void BrowserContainedTest::scriptBoxes_windowClosesWhileOneIsUp()
{
    // Declared before the answerer, whose callback captures it by reference, and filled
    // afterwards. The answerer has to be running before the page can show its first box.
    QPointer<frmBrowser> window;
    bool closedWithBoxUp = false;
    BoxAnswerer answerer([&](QDialog* box, int number) {
        if (number != 3)
            return;
        // The box is left up; the user closes the window.
        closedWithBoxUp = box->isVisible();
        // Called from within the callback, so the window closes underneath a box that nobody has
        // answered. The page's script is still waiting inside alert() at that point.
        window->close();
    });
    window = OpenBrowser(url("/alerts.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), kLoadTimeoutMs);
    QVERIFY(closedWithBoxUp);
    // Time in which the looping page could show a fourth box, if it were still running.
    QTest::qWait(300);
    // No more boxes once it is gone, and none left behind.
    QCOMPARE(answerer.seen.size(), 3);
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(widget->objectName() != QLatin1String("javaScriptDialog") || !widget->isVisible());
}

void BrowserContainedTest::scriptBoxes_mainWindowClosesEverythingWhileOneIsUp()
{
    QTemporaryDir workdir;
    QVERIFY(workdir.isValid());
    QPointer<frmMain> mainAlive = OpenMainWindow(workdir.path());
    // Made here, in the main window's process: the class is the browser
    // program's window (tst_x11_browserprocess closes the other process's).
    QPointer<QWidget> first = OpenBrowser(url("/alerts.htm"));
    QPointer<QWidget> second = OpenBrowser(url("/alerts.htm"));
    QVERIFY(first && second);
    // Without a parent, the browser windows are not destroyed along with the main window through
    // Qt's ownership. They go because the program closes them, and that is what this test checks.
    QVERIFY(!first->parentWidget());
    bool closedWithBoxUp = false;
    BoxAnswerer answerer([&](QDialog* box, int number) {
        // Both windows have shown boxes; one is up now.
        if (number < 4 || !mainAlive)
            return;
        closedWithBoxUp = box->isVisible();
        mainAlive->close();
    });
    // First the main window has to go, then both browser windows. The box of one of them is up
    // when the closing begins, and neither that box nor the waiting page may hold it back.
    QTRY_VERIFY_WITH_TIMEOUT(mainAlive.isNull(), kLoadTimeoutMs);
    QVERIFY(closedWithBoxUp);
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull() && second.isNull(), kLoadTimeoutMs);
}

void BrowserContainedTest::scriptBoxes_pageCanBeStopped_data()
{
    QTest::addColumn<bool>("prevent");
    QTest::addColumn<QString>("title");
    // Three alerts, a confirm, a prompt and the last alert make 6 boxes. When the third is ticked,
    // the alerts numbered 0, 1 and 2 have been shown and the later calls return without a box,
    // which makes 3.
    QTest::addColumn<int>("boxes");
    // Answered: OK to the confirm, "typed" into the prompt.
    QTest::newRow("answered") << false << QStringLiteral("[true,\"typed\"]") << 6;
    // The third box in a row offers to prevent more; taken, confirm is
    // false, prompt null and the last alert never shows.
    QTest::newRow("prevented at the third") << true << QStringLiteral("[false,null]") << 3;
}

void BrowserContainedTest::scriptBoxes_pageCanBeStopped()
{
    QFETCH(bool, prevent);
    QFETCH(QString, title);
    QFETCH(int, boxes);
    // The checkbox is in the box once the offer is made and the answer field is there for a
    // prompt, so finding them also tells what kind of box it is. Missing ones come back as null
    // and are skipped.
    BoxAnswerer answerer([&](QDialog* box, int number) {
        if (auto* check = Child<QCheckBox>(box, "preventMoreDialogs"); check && prevent)
            check->setChecked(true);
        if (auto* answer = Child<QLineEdit>(box, "answer")) {
            QCOMPARE(answer->text(), QStringLiteral("default"));
            answer->setText(QStringLiteral("typed"));
        }
        Q_UNUSED(number);
    });
    QPointer<frmBrowser> window = OpenBrowser(url("/answers.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), title, kLoadTimeoutMs);
    QCOMPARE(answerer.seen.size(), boxes);
    // Index i is box number i + 1. With the offer made from the third box on, indexes 0 and 1 must
    // be without it and index 2 and those after it must have it.
    for (int i = 0; i < answerer.seen.size(); ++i)
        QCOMPARE(answerer.seen.at(i).offeredToPrevent, i + 1 >= BrowserPage::kBoxesBeforeOffer);
}

void BrowserContainedTest::scriptBoxes_loopEndsWhenTheUserStopsIt()
{
    // A page that loops on alert: the user takes the offer, the page runs
    // on without boxes, and a navigation of the user's lets it show boxes
    // again, counted afresh.
    BoxAnswerer answerer([](QDialog* box, int) {
        if (auto* check = Child<QCheckBox>(box, "preventMoreDialogs"))
            check->setChecked(true);
    });
    QPointer<frmBrowser> window = OpenBrowser(url("/alerts.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), BrowserPage::kBoxesBeforeOffer, kLoadTimeoutMs);
    // The page's own title counts its alerts.
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    // LocationName() is something like "box 57"; mid(4) leaves "57". Waiting for 50 means the
    // script has called alert() many times since the user stopped the boxes, so the page is still
    // running. Text that is no number gives 0 and the wait goes on.
    QTRY_VERIFY_WITH_TIMEOUT(browser->LocationName().mid(4).toInt() >= 50, kLoadTimeoutMs);
    QCOMPARE(answerer.seen.size(), BrowserPage::kBoxesBeforeOffer);

    Button(window, QStringLiteral("Refresh"))->trigger();
    // Refresh starts a second round of the same length, since the callback accepts the offer again
    // as soon as it comes.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 2 * BrowserPage::kBoxesBeforeOffer, kLoadTimeoutMs);
    // The first box after Refresh sits at index kBoxesBeforeOffer. If the old count had been kept,
    // it would already carry the offer.
    QVERIFY(!answerer.seen.at(BrowserPage::kBoxesBeforeOffer).offeredToPrevent);
}

void BrowserContainedTest::scriptBoxes_holdNoOtherWindow_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("message");
    // The title the page takes once its box has returned. For confirm and prompt it includes the
    // returned value, so "answered typed" shows that the text reached the script.
    QTest::addColumn<QString>("answered");
    QTest::newRow("alert") << QStringLiteral("/box-alert.htm") << QStringLiteral("hello")
                           << QStringLiteral("answered");
    QTest::newRow("confirm") << QStringLiteral("/box-confirm.htm") << QStringLiteral("sure?")
                             << QStringLiteral("answered true");
    QTest::newRow("prompt") << QStringLiteral("/box-prompt.htm") << QStringLiteral("name?")
                            << QStringLiteral("answered typed");
    QTest::newRow("a frame of the same site")
        << QStringLiteral("/box-frame.htm") << QStringLiteral("from the frame") << QStringLiteral("answered");
    QTest::newRow("a page whose policy forbids its requests")
        << QStringLiteral("/box-policy.htm") << QStringLiteral("strict") << QStringLiteral("answered");
}

void BrowserContainedTest::scriptBoxes_holdNoOtherWindow()
{
    QFETCH(QString, page);
    QFETCH(QString, message);
    QFETCH(QString, answered);
    // Opened from within the callback, so its whole load falls into the time during which the
    // first window's box is waiting.
    QPointer<frmBrowser> second;
    bool loadedMeanwhile = false;
    bool boxStillUp = false;
    BoxAnswerer answerer([&](QDialog* box, int) {
        // While the box waits for the user, another window loads a page.
        second = OpenBrowser(url("/second.htm"));
        // This wait runs inside the callback, with the box still unanswered. If the box held up
        // the whole program or the engine's network traffic, the second page could not finish and
        // the wait would time out.
        loadedMeanwhile = QTest::qWaitFor(
            [&] {
                return Child<WebBrowser>(second, "brwWebBrowser")->title() == QLatin1String("Second page");
            },
            kLoadTimeoutMs);
        boxStillUp = box->isVisible();
        if (auto* edit = Child<QLineEdit>(box, "answer"))
            edit->setText(QStringLiteral("typed"));
    });
    QPointer<frmBrowser> window = OpenBrowser(url(page));
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    QTRY_COMPARE_WITH_TIMEOUT(browser->title(), answered, kLoadTimeoutMs);
    // One box for one call: opening another window meanwhile must not show it a second time.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().message, message);
    QCOMPARE(answerer.seen.first().owner.data(), window.data());
    QVERIFY(answerer.seen.first().ownerControlsWaiting);
    QVERIFY(loadedMeanwhile);
    QVERIFY(boxStillUp);
    // The window's controls are back once it is answered.
    QVERIFY(Child<QComboBox>(window, "cboAddress")->isEnabled());
}

void BrowserContainedTest::permissions_deniedAtOnce_data()
{
    QTest::addColumn<QByteArray>("script");
    // What the page itself gets to know, read from its title. Any granted request would set
    // another text, so a match means a refusal rather than just the lack of an answer.
    QTest::addColumn<QString>("denied");
    // Whether the engine is expected to raise featurePermissionRequested for this request. Where
    // it is false, the number of signals is not checked.
    QTest::addColumn<bool>("asks");

    // Code 1 is PERMISSION_DENIED in the geolocation standard. An unavailable position would give
    // 2 and a timeout 3, so the code tells a refusal from a machine that has no location to give.
    QTest::newRow("location") << QByteArray("navigator.geolocation.getCurrentPosition("
                                            "() => document.title = 'granted',"
                                            " e => document.title = 'error ' + e.code);")
                              << QStringLiteral("error 1") << true;
    QTest::newRow("notifications") << QByteArray(
        "Notification.requestPermission().then(p => document.title = p);")
                                   << QStringLiteral("denied") << true;
    QTest::newRow("camera") << QByteArray("navigator.mediaDevices.getUserMedia({ video: true })"
                                          ".then(() => document.title = 'granted',"
                                          " e => document.title = e.name);")
                            << QStringLiteral("NotAllowedError") << true;
    QTest::newRow("microphone") << QByteArray("navigator.mediaDevices.getUserMedia({ audio: true })"
                                              ".then(() => document.title = 'granted',"
                                              " e => document.title = e.name);")
                                << QStringLiteral("NotAllowedError") << true;
    QTest::newRow("clipboard") << QByteArray("navigator.clipboard.readText()"
                                             ".then(() => document.title = 'granted',"
                                             " e => document.title = e.name);")
                               << QStringLiteral("NotAllowedError") << false;
}

void BrowserContainedTest::permissions_deniedAtOnce()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, denied);
    QFETCH(bool, asks);
    // The row's name is part of the path, for example /permission-camera.htm, so that each row has
    // a page of its own on the shared server.
    const QString path
        = QStringLiteral("/permission-%1.htm").arg(QString::fromLatin1(QTest::currentDataTag()));
    m_server.addHtml(path, Page(script));

    QPointer<frmBrowser> window = OpenBrowser(QString());
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    // Connected while the window has no page yet; the page asks during its load, and a spy set up
    // after that could miss the signal.
    QSignalSpy asked(browser->page(), &QWebEnginePage::featurePermissionRequested);
    browser->Navigate(url(path));
    // The answer comes after the load; the page's title tells it.
    QTRY_COMPARE_WITH_TIMEOUT(browser->LocationName(), denied, kLoadTimeoutMs);
    if (asks)
        QCOMPARE(asked.count(), 1);
}

void BrowserContainedTest::download_asksWhereAndTells_data()
{
    // A path relative to the test's temporary folder, or empty when the user presses Cancel.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    // The start of the expected notice. Empty means that no notice may appear at all, since a user
    // who cancels needs no telling.
    QTest::addColumn<QString>("notice");
    QTest::newRow("saved where the user said")
        << QStringLiteral("target/data.bin") << true << QStringLiteral("Download finished: ");
    QTest::newRow("cancelled: nothing saved") << QString() << false << QString();
    // A plain file where the folder should be: the download fails.
    QTest::newRow("folder is a file")
        << QStringLiteral("blocker/data.bin") << false << QStringLiteral("Download of ");
}

void BrowserContainedTest::download_asksWhereAndTells()
{
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    QFETCH(QString, notice);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("target")));
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The user's download folder, in the test's own home.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QVERIFY(QDir().mkpath(downloads));

    QString offered;
    // Starts as the wrong result, so a dialog that was never examined cannot pass for one that is
    // not modal.
    bool applicationModal = true;
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible() || dialog->objectName() != QLatin1String("downloadDialog"))
                continue;
            // Stopped before the answer is given, so the dialog is answered once even if accepting
            // it runs the event loop.
            answerer.stop();
            offered = dialog->selectedFiles().value(0);
            // activeModalWidget() covers window modality as well as application modality, so null
            // rules out both.
            applicationModal = QApplication::activeModalWidget() != nullptr;
            if (answer.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(dir.filePath(answer));
                QMetaObject::invokeMethod(dialog, "accept");
            }
            return;
        }
    });
    answerer.start(5);

    QPointer<frmBrowser> window = OpenBrowser(url("/start.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Start page"), kLoadTimeoutMs);
    auto* noticeBar = Child<QWidget>(window, "noticeBar");
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    browser->Navigate(url("/file.bin"));
    QTRY_VERIFY_WITH_TIMEOUT(!offered.isEmpty(), kLoadTimeoutMs);
    // The name comes from the Content-Disposition header and the folder is the user's download
    // folder. Nothing of the address is left in the offer except what the header confirms.
    QCOMPARE(offered, QDir(downloads).filePath(QStringLiteral("data.bin")));
    QVERIFY(!applicationModal);

    const QString target = dir.filePath(answer);
    if (!notice.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(noticeBar->isVisible(), kLoadTimeoutMs);
        const QString text = Child<QLabel>(window, "noticeText")->text();
        QVERIFY2(text.startsWith(notice), qPrintable(text));
        QVERIFY2(text.contains(target), qPrintable(text));
    } else {
        // The absence of a notice has no signal to wait for, so the test allows it some time to
        // appear.
        QTest::qWait(500);
        QVERIFY(!noticeBar->isVisible());
    }
    // In the cancelled row the answer is empty and target is the temporary folder itself, which
    // exists. isFile() keeps that folder from being counted as a saved file.
    QCOMPARE(QFileInfo::exists(target) && QFileInfo(target).isFile(), saved);
    if (saved)
        QCOMPARE(test_support::ReadAll(target), QByteArray("downloaded bytes\n"));
    // Never saved unasked.
    QVERIFY(!QFileInfo::exists(QDir(downloads).filePath(QStringLiteral("data.bin"))));
    // Starting a download is no change of page: title and content stay those of the page that was
    // open before.
    QCOMPARE(window->windowTitle(), QStringLiteral("Start page"));
}

void BrowserContainedTest::download_failsAloudWhenItsFolderGoes_data()
{
    // Which of the two folders is taken away while the download runs: the one it is staged in, or
    // the one the user chose.
    QTest::addColumn<bool>("stagingFolder");
    QTest::newRow("the folder it is saved into") << false;
    QTest::newRow("the folder it is written to meanwhile") << true;
}

void BrowserContainedTest::download_failsAloudWhenItsFolderGoes()
{
    QFETCH(bool, stagingFolder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("slow.bin"));
    SaveDialogAnswerer answerer(target);

    QPointer<frmBrowser> window = OpenBrowser(url("/start.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Start page"), kLoadTimeoutMs);
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    QSignalSpy told(browser->browserPage(), &BrowserPage::notice);
    browser->Navigate(url("/slow.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answered, 1, kLoadTimeoutMs);
    // Named and running: its first kilobyte is written, wherever it is
    // kept meanwhile.
    const QString staging = PageDownloads::stagingRoot();
    // Exactly one file in both places together, with at least the 1024 bytes the server sends
    // before it holds back the rest. Looking in both places keeps the test independent of where
    // the unfinished file is kept.
    const auto written = [&] {
        const QStringList files = FilesBelow(staging) + FilesBelow(folder);
        return files.size() == 1 && QFileInfo(files.first()).size() >= 1024;
    };
    QTRY_VERIFY_WITH_TIMEOUT(written(), kLoadTimeoutMs);
    QCOMPARE(told.count(), 0);

    // The folder goes while the server holds the remaining 298976 of 300000 bytes, so the download
    // is certainly unfinished. Releasing the rest first would let it complete and there would be
    // no failure to see.
    QVERIFY(QDir(stagingFolder ? staging : folder).removeRecursively());
    m_server.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, kLoadTimeoutMs);
    const QString text = told.first().first().toString();
    // The message names the full target path and must go on for more than three characters after
    // the colon, so that a failure without a reason does not pass.
    const QString lead = QStringLiteral("Download of %1 failed: ").arg(target);
    QVERIFY2(text.startsWith(lead) && text.size() > lead.size() + 3, qPrintable(text));
    if (!stagingFolder)
        QVERIFY2(text.contains(QStringLiteral("the folder %1 is gone").arg(folder)), qPrintable(text));
    // Nothing that looks like the file, anywhere; no folder made again.
    QVERIFY(!QFileInfo::exists(target));
    // True for one row and false for the other: the chosen folder is still there if the staging
    // folder was removed, and must not have been created again if it was itself removed.
    QCOMPARE(QFileInfo::exists(folder), stagingFolder);
    QTRY_VERIFY(FilesBelow(staging).isEmpty());
    // Leaves time for a second notice, since one failure is to be told once.
    QTest::qWait(300);
    QCOMPARE(told.count(), 1);
    QVERIFY(!QFileInfo::exists(target));
}

void BrowserContainedTest::download_saveDialogHoldsNoOtherWindow()
{
    // Written with braces because round ones would make this the declaration of a function. An
    // answerer with an empty answer cancels the dialog as soon as hold is cleared.
    SaveDialogAnswerer answerer { QString() };
    answerer.hold = true;
    QPointer<frmBrowser> first = OpenBrowser(url("/start.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(first->windowTitle(), QStringLiteral("Start page"), kLoadTimeoutMs);
    Child<WebBrowser>(first, "brwWebBrowser")->Navigate(url("/file.bin"));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.dialog, kLoadTimeoutMs);

    // While the user has the dialog up, another window loads its page.
    const int requests = m_server.requestCount(QStringLiteral("/second.htm"));
    QPointer<frmBrowser> second = OpenBrowser(url("/second.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(second->windowTitle(), QStringLiteral("Second page"), kLoadTimeoutMs);
    QCOMPARE(m_server.requestCount(QStringLiteral("/second.htm")), requests + 1);
    QVERIFY(answerer.dialog && answerer.dialog->isVisible());
    // Some other window being modal would be just as much of a hindrance, so the whole application
    // is asked and not merely the dialog.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // From here the next tick cancels the dialog. The pointer turning null shows that it was
    // deleted, and the staging folder has to be emptied as well, since the engine may have begun
    // to write while the user was deciding.
    answerer.hold = false;
    QTRY_VERIFY(!answerer.dialog);
    QTRY_VERIFY(FilesBelow(PageDownloads::stagingRoot()).isEmpty());
}

void BrowserContainedTest::download_oneSaveDialogAtATime()
{
    // A page that asks for three downloads at once gets one dialog; the
    // others are refused, and that is told once.
    SaveDialogAnswerer answerer { QString() };
    answerer.hold = true;
    QPointer<frmBrowser> window = OpenBrowser(QString());
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    // Set up before the page loads, as the page starts its downloads during the load.
    QSignalSpy told(browser->browserPage(), &BrowserPage::notice);
    browser->Navigate(url("/three-downloads.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.dialog, kLoadTimeoutMs);
    // Two of the three requests are refused while the dialog is up, yet they add up to a single
    // notice. The wait after it gives a second one the chance to show.
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, kLoadTimeoutMs);
    QVERIFY2(told.first().first().toString().contains(QLatin1String("refused")),
        qPrintable(told.first().first().toString()));
    QTest::qWait(500);
    QCOMPARE(told.count(), 1);
    int dialogs = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        dialogs += widget->objectName() == QLatin1String("downloadDialog") && widget->isVisible() ? 1 : 0;
    QCOMPARE(dialogs, 1);

    // Cancelled, nothing is left, and no other dialog follows.
    answerer.hold = false;
    QTRY_VERIFY(!answerer.dialog);
    QTest::qWait(500);
    // The counter rises with every dialog answered. Still being 1 after the pause, it shows that
    // the refused downloads were not merely put off until the first dialog had closed.
    QCOMPARE(answerer.answered, 1);
    QTRY_VERIFY(FilesBelow(PageDownloads::stagingRoot()).isEmpty());
}

void BrowserContainedTest::download_longSuggestedNameOffersOneThatSaves()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SaveDialogAnswerer answerer { QString() };
    // Stays set for the whole test, so the answerer only records the dialog and its offer. The
    // test itself types into the dialog and accepts it.
    answerer.hold = true;
    QPointer<frmBrowser> window = OpenBrowser(url("/start.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Start page"), kLoadTimeoutMs);
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    QSignalSpy told(browser->browserPage(), &BrowserPage::notice);
    browser->Navigate(url("/long-name.bin"));
    QTRY_VERIFY_WITH_TIMEOUT(answerer.dialog, kLoadTimeoutMs);
    QFileDialog* dialog = answerer.dialog;

    // Offered: a name that fits, its extension kept, and Save ready.
    const QString offered = QFileInfo(answerer.offered).fileName();
    // The limit applies to the UTF-8 bytes of the name, not to its characters, hence the
    // conversion. The next check, more than 200 characters, makes sure that the name was not cut
    // down much further than needed.
    QVERIFY2(offered.toUtf8().size() <= PageDownloads::kLongestFileName, qPrintable(offered));
    QVERIFY(offered.size() > 200);
    QVERIFY(offered.startsWith(QLatin1String("nnnn")));
    QVERIFY(offered.endsWith(QLatin1String(".bin")));
    auto* save = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    QVERIFY(save);
    QTRY_VERIFY(save->isEnabled());
    auto* problem = Child<QLabel>(dialog, "downloadNameProblem");
    QVERIFY(problem && !problem->isVisible());

    // A name typed too long is refused with the reason.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(QString(300, QLatin1Char('x')));
    QVERIFY(problem->isVisible());
    // The message gives the measured length: 300 letters x are 300 bytes, one byte each.
    QVERIFY2(problem->text().contains(QLatin1String("300 bytes")), qPrintable(problem->text()));
    // Fewer characters, more bytes: the same.
    name->setText(QString(200, QChar(0x00e9)));
    QVERIFY(problem->isVisible());
    // The letter U+00E9 takes two bytes in UTF-8, so 200 of them are 400 bytes. A check that
    // counted characters would find 200 and let the name through.
    QVERIFY2(problem->text().contains(QLatin1String("400 bytes")), qPrintable(problem->text()));
    // Accepting with a name that is too long has to leave the dialog open, so that the user can
    // correct it.
    QMetaObject::invokeMethod(dialog, "accept");
    QVERIFY(dialog->isVisible());

    const QString target = dir.filePath(offered);
    // The folder is typed along with the offered name, and the message disappears as the text
    // changes, without the dialog having to be opened again.
    name->setText(target);
    QVERIFY(!problem->isVisible());
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, kLoadTimeoutMs);
    QCOMPARE(told.first().first().toString(), QStringLiteral("Download finished: %1").arg(target));
    QCOMPARE(test_support::ReadAll(target), QByteArray("long name\n"));
}

void BrowserContainedTest::download_closingAsksWhetherToCancel_data()
{
    // What is closed: the browser window, the main window, or the main window in the manner of a
    // termination signal.
    QTest::addColumn<QString>("closed");
    // The objectName of the button the user presses in the question. The signal row has none, as
    // no question may come there.
    QTest::addColumn<QString>("answer");
    // Whether the download, and with it the window, is expected to live on.
    QTest::addColumn<bool>("kept");
    QTest::newRow("its window, kept")
        << QStringLiteral("browser") << QStringLiteral("keepDownloading") << true;
    QTest::newRow("its window, cancelled")
        << QStringLiteral("browser") << QStringLiteral("cancelDownloads") << false;
    QTest::newRow("the program, kept") << QStringLiteral("main") << QStringLiteral("keepDownloading") << true;
    QTest::newRow("the program, cancelled")
        << QStringLiteral("main") << QStringLiteral("cancelDownloads") << false;
    // A termination signal ends the program without a question.
    QTest::newRow("the program, on a signal") << QStringLiteral("signal") << QString() << false;
}

void BrowserContainedTest::download_closingAsksWhetherToCancel()
{
    QFETCH(QString, closed);
    QFETCH(QString, answer);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("slow.bin"));
    SaveDialogAnswerer saver(target);
    QTemporaryDir workdir;
    QVERIFY(workdir.isValid());
    QPointer<frmMain> mainAlive = OpenMainWindow(workdir.path());
    frmMain* main = mainAlive;
    QPointer<frmBrowser> window = OpenBrowser(url("/start.htm"));
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Start page"), kLoadTimeoutMs);
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    QSignalSpy told(browser->browserPage(), &BrowserPage::notice);
    browser->Navigate(url("/slow.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(saver.answered, 1, kLoadTimeoutMs);
    // Running: its first kilobyte is written, wherever it is kept meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(
        !(FilesBelow(PageDownloads::stagingRoot()) + FilesBelow(dir.path())).isEmpty(), kLoadTimeoutMs);

    // Started once the download is certainly under way. Before that there would be nothing to ask
    // about, and closing would go through without a question.
    CloseQuestionAnswerer questions(answer);
    if (closed == QLatin1String("browser")) {
        window->close();
    } else {
        // No signal is sent to the process. The row sets the same switch that cleanup() uses and
        // then closes the main window in the ordinary way.
        SetClosingWithoutQuestions(closed == QLatin1String("signal"));
        main->close();
        SetClosingWithoutQuestions(false);
    }
    // The sign to wait for depends on the row: with the download kept, the question has been
    // asked; otherwise, the browser window has been deleted.
    QTRY_VERIFY_WITH_TIMEOUT(kept ? !questions.asked.isEmpty() : window.isNull(), kLoadTimeoutMs);
    if (closed == QLatin1String("signal")) {
        QVERIFY(questions.asked.isEmpty());
    } else {
        QCOMPARE(questions.asked.size(), 1);
        // The question has to name the file concerned, by its full path, so that the user knows
        // what would be lost.
        QVERIFY2(questions.asked.first().contains(target), qPrintable(questions.asked.first()));
    }
    // The program closes with its window, or stays with it.
    if (closed != QLatin1String("browser"))
        QTRY_COMPARE(mainAlive.isNull(), !kept);
    // Closing the browser window leaves the main window open, whatever the answer was.
    QVERIFY(mainAlive || closed != QLatin1String("browser"));

    // The rest of the body is sent in every row. A kept download can then finish, and a cancelled
    // one has its chance to show that it still writes.
    m_server.releaseHeld();
    if (kept) {
        QVERIFY(window && window->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, kLoadTimeoutMs);
        QCOMPARE(told.first().first().toString(), QStringLiteral("Download finished: %1").arg(target));
        // Compares all 300000 bytes, so a download that went on after the question but lost a part
        // on the way is noticed.
        QCOMPARE(test_support::ReadAll(target), kSlowBody);
    } else {
        QTest::qWait(500);
        QVERIFY(!QFileInfo::exists(target));
    }
    QTRY_VERIFY(FilesBelow(PageDownloads::stagingRoot()).isEmpty());
    // The main window is still there when the download was kept, or when just the browser window
    // was closed. It is closed here without a question, so that it does not reach into the next
    // test.
    if (mainAlive) {
        SetClosingWithoutQuestions(true);
        mainAlive->close();
        SetClosingWithoutQuestions(false);
    }
}

void BrowserContainedTest::certificateError_refusedAndTold()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    QVERIFY2(!openssl.isEmpty(), "openssl is missing (scripts/deps.sh installs it)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = dir.filePath(QStringLiteral("certificate.pem"));
    QProcess make;
    make.start(openssl,
        { "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1", "-keyout",
            key, "-out", certificate });
    QVERIFY(make.waitForFinished(60000));
    QCOMPARE(make.exitCode(), 0);

    // A free port for the TLS server.
    quint16 port = 0;
    {
        // Listening on port 0 lets the system choose a free port. The probe is destroyed at the
        // end of this block, which frees the port again for openssl.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    // With -www the server answers any request with a status page of its own, which mentions
    // s_server. That word is what the test later looks for to tell whether the page got through.
    server.start(openssl,
        { "s_server", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert", certificate, "-key", key,
            "-www" });
    QVERIFY(server.waitForStarted());
    // It serves once it takes connections.
    const auto accepts = [port] {
        // A plain TCP connection without a TLS handshake is enough to show that the server is
        // listening.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(1000);
    };
    // Also ends when the server has exited, for instance because it could not take the port. The
    // comparison after it then reports that at once instead of after the full timeout.
    QTRY_VERIFY_WITH_TIMEOUT(accepts() || server.state() != QProcess::Running, 30000);
    QCOMPARE(server.state(), QProcess::Running);

    QPointer<frmBrowser> window = OpenBrowser(QStringLiteral("https://127.0.0.1:%1/").arg(port));
    auto* noticeBar = Child<QWidget>(window, "noticeBar");
    QTRY_VERIFY_WITH_TIMEOUT(noticeBar->isVisible(), kLoadTimeoutMs);
    const QString text = Child<QLabel>(window, "noticeText")->text();
    const QString lead = QStringLiteral("The certificate of 127.0.0.1 was refused: ");
    // More than five characters have to follow the fixed beginning, so that a notice without the
    // reason for the refusal does not pass.
    QVERIFY2(text.startsWith(lead) && text.size() > lead.size() + 5, qPrintable(text));
    // The server's page never shows.
    QTRY_VERIFY_WITH_TIMEOUT(!Child<QTimer>(window, "timTimer")->isActive(), kLoadTimeoutMs);
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    QVERIFY(!browser->LocationName().contains(QLatin1String("s_server")));
    // The page shown instead says the same as the notice, not that the
    // site may be down.
    QString shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        (shown = PageText(browser)).contains(QLatin1String("The certificate of 127.0.0.1 was refused")),
        kLoadTimeoutMs);
    QVERIFY2(!shown.contains(QLatin1String("temporarily down")), qPrintable(shown));
    // The part of the notice after the fixed beginning is the reason, and the page shown must
    // contain the same words.
    QVERIFY2(shown.contains(text.mid(lead.size())), qPrintable(shown));
    // The server runs until it is stopped. Waiting after kill() lets the process end before its
    // QProcess object is destroyed.
    server.kill();
    server.waitForFinished();
}

void BrowserContainedTest::killedRenderer_toldAndRefreshReloads()
{
    QPointer<frmBrowser> window = OpenBrowser(url("/start.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Start page"), kLoadTimeoutMs);
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    auto* noticeBar = Child<QWidget>(window, "noticeBar");
    QVERIFY(!noticeBar->isVisible());
    const qint64 renderer = browser->page()->renderProcessPid();
    QVERIFY(renderer > 0);
    // In place before the kill, so the signal cannot arrive unobserved.
    QSignalSpy ended(browser->page(), &QWebEnginePage::renderProcessTerminated);
    // SIGKILL cannot be caught, so the renderer ends without tidying up, as it would after a real
    // crash. The result 0 means that the signal was delivered.
    QCOMPARE(::kill(pid_t(renderer), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kLoadTimeoutMs);
    QTRY_VERIFY(noticeBar->isVisible());
    QCOMPARE(Child<QLabel>(window, "noticeText")->text(),
        QStringLiteral("The page stopped working. Refresh loads it again."));

    const int requests = m_server.requestCount(QStringLiteral("/start.htm"));
    Button(window, QStringLiteral("Refresh"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(
        m_server.requestCount(QStringLiteral("/start.htm")), requests + 1, kLoadTimeoutMs);
    // The window's timer runs while a page is loading, so its stopping is taken as the end of the
    // load. The title alone would say nothing, because it was "Start page" before the crash too.
    QTRY_VERIFY_WITH_TIMEOUT(!Child<QTimer>(window, "timTimer")->isActive(), kLoadTimeoutMs);
    QCOMPARE(window->windowTitle(), QStringLiteral("Start page"));
    QVERIFY(!noticeBar->isVisible());
    QVERIFY(browser->page()->renderProcessPid() > 0);
    // Another process number shows that the page runs in a new renderer rather than being a
    // leftover picture of the old one.
    QVERIFY(browser->page()->renderProcessPid() != renderer);
}

namespace {
// Global because Qt's message handler is a plain function without any context argument, so it has
// nowhere else to put what it receives.
QStringList g_messages;
void NoteMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages.append(message);
}
} // namespace

void BrowserContainedTest::consoleMessages_goNowhere()
{
    QPointer<frmBrowser> window = OpenBrowser(QString());
    g_messages.clear();
    // Installed after the window has been opened, so messages from its start are not collected.
    // The handler returned is the one to put back later.
    const QtMessageHandler previous = qInstallMessageHandler(NoteMessage);
    Child<WebBrowser>(window, "brwWebBrowser")->Navigate(url("/console.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("logged"), kLoadTimeoutMs);
    // The title may arrive ahead of the console messages, so the handler stays in place a little
    // longer.
    QTest::qWait(200);
    // Put back before the checks, because a failing check leaves the method at once and reports
    // through Qt's usual output.
    qInstallMessageHandler(previous);
    for (const QString& message : std::as_const(g_messages))
        QVERIFY2(!message.contains(QLatin1String("console-marker-4711")), qPrintable(message));
}

void BrowserContainedTest::longAddress_keptWhole()
{
    // Right at the web engine's own limit of 2 MB, as the server sees it.
    const QString head = url("/long?");
    // Pads the address to exactly kMaxAddressLength, here 2 * 1024 * 1024 = 2097152 characters
    // including the server's part, so that one character more would be too long.
    const QString address = head + QString(frmBrowser::kMaxAddressLength - head.size(), QLatin1Char('a'));
    QCOMPARE(address.size(), 2 * 1024 * 1024);
    QPointer<frmBrowser> window = OpenBrowser(url("/start.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Start page"), kLoadTimeoutMs);
    auto* addressBox = Child<QComboBox>(window, "cboAddress");

    addressBox->lineEdit()->setText(address);
    // A QLineEdit takes 32767 characters by default and cuts off the rest without a word. This
    // catches a box whose limit has not been raised.
    QCOMPARE(addressBox->currentText().size(), address.size());
    QTest::keyClick(addressBox->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Long page"), kLoadTimeoutMs);
    // url() with an empty path gives just the server's part. Cutting off that many characters
    // leaves the path and query as they stand in a request.
    const QString path = address.mid(url(QString()).size());
    // The lengths are compared first, so that a shortened address is reported by two numbers
    // before two texts of two million characters are compared.
    QCOMPARE(m_server.requests().last().size(), path.size());
    QCOMPARE(m_server.requests().last(), path);
    QTRY_COMPARE_WITH_TIMEOUT(address_list::AddressAt(addressBox, 0).size(), address.size(), kLoadTimeoutMs);
    QCOMPARE(address_list::AddressAt(addressBox, 0), address);
    QCOMPARE(addressBox->currentText(), address);
    // The list shows it shortened, its start and its end.
    const QString shown = addressBox->itemText(0);
    QCOMPARE(shown.size(), address_list::kShownLength);
    // The character U+2026 is the ellipsis that marks the cut. What stands before it must begin
    // the address and what stands after it must end it.
    QVERIFY(address.startsWith(shown.left(shown.indexOf(QChar(0x2026)))));
    QVERIFY(address.endsWith(shown.mid(shown.indexOf(QChar(0x2026)) + 1)));
}

void BrowserContainedTest::addressList_boundedInMemory()
{
    // Five addresses of 1.5 million characters (3 MiB each as kept).
    const int navigations = 5;
    // Builds again the address the page makes for step n, so that list entries and requests can be
    // compared character by character.
    const auto grown = [this](int n) {
        return url(QStringLiteral("/grow?n=%1&pad=%2").arg(n).arg(QString(1500000, QLatin1Char('a'))));
    };
    QPointer<frmBrowser> window = OpenBrowser(url(QStringLiteral("/grow?n=1&pad=")));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("grown"), 120000);
    auto* addressBox = Child<QComboBox>(window, "cboAddress");
    QTRY_COMPARE(address_list::AddressAt(addressBox, 0), grown(navigations));
    QVERIFY2(address_list::Bytes(addressBox) <= address_list::kMaxBytes,
        qPrintable(QString::number(address_list::Bytes(addressBox))));
    // The newest that fit, newest first, each whole; the list shows them short.
    QCOMPARE(addressBox->count(), 2);
    for (int i = 0; i < addressBox->count(); ++i) {
        QCOMPARE(address_list::AddressAt(addressBox, i), grown(navigations - i));
        QVERIFY(addressBox->itemText(i).size() <= address_list::kShownLength);
    }

    // Picked from the drop-down, an entry loads its whole address.
    const int requests = int(m_server.requests().size());
    addressBox->showPopup();
    QAbstractItemView* view = addressBox->view();
    QTRY_VERIFY(view->isVisible());
    // Row 1 is the second newest entry, n=4. Row 0 would be the page already shown, and picking it
    // would prove less.
    view->setCurrentIndex(view->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() > requests, kLoadTimeoutMs);
    // The drop-down shows shortened text, so a request for the whole path proves that the address
    // loaded is the kept one and not the text of the entry.
    QCOMPARE(m_server.requests().at(requests), grown(navigations - 1).mid(url(QString()).size()));
    QCOMPARE(addressBox->currentText(), grown(navigations - 1));
}

void BrowserContainedTest::addressList_keepsTheNewest_data()
{
    // The rows lie on both sides of the limit of 100 entries: just under it, at it, one above it,
    // and well beyond.
    QTest::addColumn<int>("navigations");
    QTest::newRow("1") << 1;
    QTest::newRow("99") << 99;
    QTest::newRow("100") << 100;
    QTest::newRow("101: the oldest goes") << 101;
    QTest::newRow("130") << 130;
}

void BrowserContainedTest::addressList_keepsTheNewest()
{
    QFETCH(int, navigations);
    const auto hop = [this, navigations](
                         int n) { return url(QStringLiteral("/hop?n=%1&end=%2").arg(n).arg(navigations)); };
    QPointer<frmBrowser> window = OpenBrowser(hop(1));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("done"), 120000);
    auto* addressBox = Child<QComboBox>(window, "cboAddress");
    // The list may be updated a moment after the title, so its first entry is polled.
    QTRY_COMPARE(addressBox->itemText(0), hop(navigations));
    // With 130 navigations and room for 100, the list must run from hop 130 down to hop 31; with
    // 101 it ends at hop 2. Below the limit every address is still there.
    const int kept = qMin(navigations, frmBrowser::kMaxAddresses);
    QCOMPARE(addressBox->count(), kept);
    for (int i = 0; i < kept; ++i)
        QCOMPARE(addressBox->itemText(i), hop(navigations - i));
}

void BrowserContainedTest::addressList_endlessRedirectStaysBounded()
{
    const QString start = url(QStringLiteral("/hop?n=1&end=0"));
    QPointer<frmBrowser> window = OpenBrowser(start);
    auto* addressBox = Child<QComboBox>(window, "cboAddress");
    // The largest size seen by a timer that looks every millisecond. It would show a list that
    // outgrows its limit for a while and is trimmed later, which a check at the end would miss.
    int most = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] { most = qMax(most, addressBox->count()); });
    watch.start(1);
    // Well past the list's size (the web engine itself throttles a page
    // after 200 navigations in a few seconds).
    QTRY_VERIFY2_WITH_TIMEOUT(m_server.requestCount(QStringLiteral("/hop?n=150&end=0")) > 0,
        qPrintable(m_server.requests().join(QLatin1Char(' ')).right(300)), 120000);
    QTRY_COMPARE(addressBox->count(), frmBrowser::kMaxAddresses);
    QVERIFY(most <= frmBrowser::kMaxAddresses);
    // The address the window started with is the oldest, so after 150 navigations it must have
    // been pushed out. findText() gives -1 when there is no such entry.
    QCOMPARE(addressBox->findText(start, Qt::MatchExactly | Qt::MatchCaseSensitive), -1);
    // The page goes on navigating by itself until its window is closed.
    window->close();
}

void BrowserContainedTest::popups_onlyOnTheUsersGesture_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("openerTitle");
    // The input given once the page has loaded: a click, a key, typing in the address box, or
    // nothing.
    QTest::addColumn<QString>("gesture");
    // The path the new window must show. Empty means that no window may open.
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("openedTitle");
    // Whether the user must be told of a blocked window. That can be so even when one opens, as
    // with one click that asks for two.
    QTest::addColumn<bool>("refused");
    // No gesture of the user's: every window refused, and told once.
    QTest::newRow("window.open at load, three times")
        << QStringLiteral("/open.htm") << QStringLiteral("opened") << QString() << QString() << QString()
        << true;
    QTest::newRow("a script clicks a link with a target")
        << QStringLiteral("/link.htm") << QStringLiteral("Link") << QString() << QString() << QString()
        << true;
    QTest::newRow("typing in the address box is no gesture on the page")
        << QStringLiteral("/timer-open.htm") << QStringLiteral("ready") << QStringLiteral("address box")
        << QString() << QString() << true;
    // One window for one gesture.
    QTest::newRow("a click on a button that opens")
        << QStringLiteral("/click-open.htm") << QStringLiteral("ready") << QStringLiteral("click")
        << QStringLiteral("/final.htm") << QStringLiteral("Final page") << false;
    QTest::newRow("a click on a link with a target")
        << QStringLiteral("/click-link.htm") << QStringLiteral("ready") << QStringLiteral("click")
        << QStringLiteral("/second.htm") << QStringLiteral("Second page") << false;
    QTest::newRow("a key that opens")
        << QStringLiteral("/key-open.htm") << QStringLiteral("ready") << QStringLiteral("key")
        << QStringLiteral("/final.htm") << QStringLiteral("Final page") << false;
    QTest::newRow("one click, two windows asked")
        << QStringLiteral("/click-open-twice.htm") << QStringLiteral("ready") << QStringLiteral("click")
        << QStringLiteral("/final.htm") << QStringLiteral("Final page") << true;
}

void BrowserContainedTest::popups_onlyOnTheUsersGesture()
{
    QFETCH(QString, opener);
    QFETCH(QString, openerTitle);
    QFETCH(QString, gesture);
    QFETCH(QString, opened);
    QFETCH(QString, openedTitle);
    QFETCH(bool, refused);
    QPointer<frmBrowser> window = OpenBrowser(QString());
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    // Connected before the page is loaded, since some of the pages ask for their windows while
    // loading and are refused then.
    QSignalSpy told(browser->browserPage(), &BrowserPage::notice);
    browser->Navigate(url(opener));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), openerTitle, kLoadTimeoutMs);

    // Input as the user gives it, to the widget that takes the page's input.
    QWidget* input = browser->focusProxy();
    QVERIFY(input);
    if (gesture == QLatin1String("click")) {
        WaitUntilThePageTakes(browser, Input::Mouse);
        // The wait fails inside its own function, and that does not end this one. Without the
        // check the click would go to a page that may not take it, and the later failure would
        // mislead.
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
    } else if (gesture == QLatin1String("key")) {
        // The page has the focus, as after a Tab into it.
        browser->setFocus(Qt::TabFocusReason);
        WaitUntilThePageTakes(browser, Input::Keys);
        if (QTest::currentTestFailed())
            return;
        // Any key but Escape will do, since the page opens its window on all others.
        QTest::keyClick(input, Qt::Key_Space);
    } else if (gesture == QLatin1String("address box"))
        QTest::keyClicks(Child<QComboBox>(window, "cboAddress")->lineEdit(), QStringLiteral("typed"));

    if (refused) {
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, kLoadTimeoutMs);
        QVERIFY2(told.first().first().toString().startsWith(QLatin1String("A pop-up window of this page was "
                                                                          "blocked")),
            qPrintable(told.first().first().toString()));
        QVERIFY(Child<QWidget>(window, "noticeBar")->isVisible());
    }
    if (opened.isEmpty()) {
        // The page goes on asking; nothing opens, and it is told once.
        QTest::qWait(500);
        QCOMPARE(BrowserWindows().size(), 1);
        QCOMPARE(told.count(), 1);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(BrowserWindows().size(), 2, kLoadTimeoutMs);
    // The window opened latest comes last in the list, so this is the pop-up and not its opener.
    frmBrowser* child = BrowserWindows().last();
    QVERIFY(child != window);
    // A window of its own in every respect: no parent, so it outlives its opener, and not modal,
    // so it does not hold up any other.
    QVERIFY(!child->parentWidget());
    QVERIFY(!child->isModal());
    QCOMPARE(child->windowModality(), Qt::NonModal);
    QCOMPARE(child->StartingAddress(), url(opened));
    QTRY_COMPARE_WITH_TIMEOUT(child->windowTitle(), openedTitle, kLoadTimeoutMs);
    QCOMPARE(Child<QComboBox>(child, "cboAddress")->itemText(0), url(opened));
    // The opener stays where it was.
    QCOMPARE(window->windowTitle(), openerTitle);
    QCOMPARE(browser->LocationURL(), url(opener));
    QVERIFY(OpenWindows().contains(child));
    // Time for a second window to appear where the click asked for two.
    QTest::qWait(300);
    QCOMPARE(BrowserWindows().size(), 2);
    QCOMPARE(told.count(), refused ? 1 : 0);
}

void BrowserContainedTest::popups_atMostTheCeilingOpenAtOnce()
{
    // The windows opened here show about:blank, so that opening as many as the limit allows needs
    // no answers from the server.
    QPointer<frmBrowser> window = OpenBrowser(url("/click-open-blank.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("ready"), kLoadTimeoutMs);
    auto* browser = Child<WebBrowser>(window, "brwWebBrowser");
    QSignalSpy told(browser->browserPage(), &BrowserPage::notice);
    QWidget* input = browser->focusProxy();
    WaitUntilThePageTakes(browser, Input::Mouse);
    if (QTest::currentTestFailed())
        return;
    const auto click = [&] { QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center()); };
    const int ceiling = BrowserPage::kMaxWindowsOpenedByPages;
    // Each click is followed by a wait for its window, giving 1 + i windows with the opener.
    // Without the wait, clicks could overtake one another and it would be unclear which of them
    // was refused.
    for (int i = 1; i <= ceiling; ++i) {
        click();
        QTRY_COMPARE_WITH_TIMEOUT(BrowserWindows().size(), 1 + i, kLoadTimeoutMs);
    }
    // The counter is static and shared by all pages. Windows that an earlier test had left counted
    // would make it reach the limit too soon here.
    QCOMPARE(BrowserPage::windowsOpenedByPages(), ceiling);
    QCOMPARE(told.count(), 0);

    // One more click: no window, and the user is told why.
    click();
    QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, kLoadTimeoutMs);
    // The notice has to name the limit itself, which sets it apart from the one about a window
    // without a gesture.
    QVERIFY2(told.first().first().toString().contains(QString::number(ceiling)),
        qPrintable(told.first().first().toString()));
    QTest::qWait(300);
    QCOMPARE(BrowserWindows().size(), 1 + ceiling);

    // With one of them closed, a click opens one again.
    QPointer<frmBrowser> last = BrowserWindows().last();
    last->close();
    // Waits for the deletion and not just for the window to be hidden, so that its place has been
    // given back before the next click.
    QTRY_VERIFY(last.isNull());
    click();
    QTRY_COMPARE_WITH_TIMEOUT(BrowserWindows().size(), 1 + ceiling, kLoadTimeoutMs);
    // Closing took one off and the click added one, so the counter is back at the limit. It
    // follows the windows open now, not the number ever opened.
    QCOMPARE(BrowserPage::windowsOpenedByPages(), ceiling);
}

int main(int argc, char* argv[])
{
    // Has to come before the QApplication is made, as its name says, and that is one reason for a
    // main() written out here instead of QTest's ready-made one.
    PrepareWebEngineBeforeApplication();
    // Stand-in camera and microphone, so that a page's request for them
    // reaches the permission question (no machine here has real ones).
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --use-fake-device-for-media-stream");
    // Made after the flags are in the environment, because the engine reads them when it starts.
    // The new flag is added to those already set, so flags given from outside stay in force.
    QApplication app(argc, argv);
    // Fixes the resolution at 96 DPI, so that font sizes and layouts do not depend on the screen
    // the tests run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    BrowserContainedTest test;
    // No app.exec() is needed, as the waits inside the tests run the event loop. qExec() returns
    // the number of failures, so the process ends with 0 when all tests pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browser_contained.moc"
