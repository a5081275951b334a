// The browser process on a real X server (Xvfb, the xcb platform) with a
// window manager (openbox), against pages on 127.0.0.1:
// - the program (program_probe: its own start, linked as it is) maps no
//   OpenGL, Mesa or QtWebEngine library, before its first browser window
//   and after, while the browser process does;
// - nothing of the browser process outlives the program, however the
//   program ends;
// - the browser process's window, seen through the X server: maximized,
//   out of the task bar, at its page; a pop-up of its page, clicked as a
//   user clicks, joins the open-window list after its opener;
// - the main window's close closes the other process's windows in their
//   place, newest first, and Keep Downloading in the other process stops
//   it, as before.

#include "shell/BrowserProcess.h"
#include "shell/BuildConfig.h"
#include "shell/OpenWindows.h"
#include "support/ChildProcesses.h"
#include "support/HttpServer.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"
#include "support/WindowProbes.h"
#include "support/X11Windows.h"
#include "ui/dialogs/HelpMenu.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace test_support;

namespace {

constexpr int kTimeoutMs = 30000;
constexpr xcb_keysym_t kReturn = 0xff0d;
constexpr xcb_keysym_t kF1 = 0xffbe;

// What a program has mapped, by file: the shared objects.
QStringList MappedLibraries(qint64 processId)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(processId));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0 || !line.contains(".so"))
            continue;
        const QString path = QString::fromUtf8(line.mid(slash));
        if (!libraries.contains(path))
            libraries.append(path);
    }
    return libraries;
}

// What the browser brings: QtWebEngine, Qt's OpenGL integration for X,
// Mesa's drivers and LLVM. (libQt6Gui itself links the dispatch libraries
// of GLVND, libGLX, libEGL and libOpenGL, which every Qt program maps and
// which load no driver until a context is made.)
const QRegularExpression kBrowserLibraries(QStringLiteral(
    "libQt6WebEngine|libQt6OpenGL|xcbglintegrations|libGLX_mesa|libEGL_mesa|_dri\\.so|libgallium|libglapi"
    "|libLLVM|libdrm"));

QStringList BrowserLibraries(const QStringList& libraries)
{
    QStringList found;
    for (const QString& library : libraries) {
        if (kBrowserLibraries.match(library).hasMatch())
            found.append(library);
    }
    return found;
}

// This process's window of that objectName on the screen, or null.
QWidget* TopLevel(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The program, as a test drives it.
class Program
{
public:
    Program()
    {
        m_process.setProgram(QStringLiteral(VENTORIUM_TEST_PROGRAM_PROBE));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kTimeoutMs);
        }
    }

    bool start()
    {
        m_process.start();
        return m_process.waitForStarted(kTimeoutMs) && waitFor("started");
    }
    void tell(const QByteArray& command) { m_process.write(command + '\n'); }
    // Waits for a report that starts with prefix; its whole line.
    bool waitFor(const QByteArray& prefix)
    {
        return QTest::qWaitFor(
            [&] {
                m_lines += m_process.readAllStandardOutput();
                for (const QByteArray& line : m_lines.split('\n')) {
                    if (line.startsWith(prefix) && !m_used.contains(line)) {
                        m_used.append(line);
                        m_last = line;
                        return true;
                    }
                }
                return false;
            },
            kTimeoutMs);
    }
    QByteArray last() const { return m_last; }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_lines;
    QList<QByteArray> m_used;
    QByteArray m_last;
};

} // namespace

class X11BrowserProcessTest : public QObject
{
    Q_OBJECT

private:
    QString url(const QString& path) const { return m_server.url(path); }
    // The browser process's window titled title, once it is on the screen.
    xcb_window_t waitForWindow(const QString& title);

    WindowManager m_windowManager;
    HttpServer m_server;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<frmMain> m_main;
    QString m_slowName;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void program_mapsNoBrowserLibraries();
    void programEnds_nothingOfTheBrowserLeft_data();
    void programEnds_nothingOfTheBrowserLeft();
    void browserWindow_maximizedOutOfTheTaskBarAtItsPage();
    void popup_joinsTheOpenWindowsAfterItsOpener();
    void mainWindowClose_newestFirstAndKeepDownloadingStopsIt();
    void helpKey_opensTheProgramsHelpAtTheBrowsersPage();
};

void X11BrowserProcessTest::initTestCase()
{
    IsolateSettings();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QVERIFY(XConnection());
    // Orphans of the browser process stay below this one, to be seen.
    QVERIFY(AdoptOrphans());
    m_windowManager.start();
    if (QTest::currentTestFailed())
        return;
    m_server.addPage(QStringLiteral("/one.htm"), QStringLiteral("One"));
    m_server.addPage(QStringLiteral("/final.htm"), QStringLiteral("Final page"));
    m_server.addHtml(QStringLiteral("/click-open.htm"),
        "<html><head><title>ready</title></head><body style='margin: 0'>"
        "<button style='position: fixed; inset: 0' onclick=\"window.open('/final.htm')\">Open</button>"
        "</body></html>");
    // A download whose end waits for the test; its name is this run's own,
    // since it is saved where the user's downloads go (the tests' home).
    m_slowName = QStringLiteral("slow-%1.bin").arg(QCoreApplication::applicationPid());
    m_server.addHeldAnswer(QLatin1Char('/') + m_slowName, "application/octet-stream",
        "Content-Disposition: attachment\r\n", QByteArray(64 * 1024, 'x'), 1024);
    QVERIFY(m_server.start());
    QApplication::setQuitOnLastWindowClosed(false);
}

void X11BrowserProcessTest::cleanupTestCase()
{
    m_windowManager.stop();
}

void X11BrowserProcessTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // This process's main window, where Help > Web Site is chosen (the
    // program's own start is program_probe's).
    m_main = std::make_unique<frmMain>(m_work->path());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void X11BrowserProcessTest::cleanup()
{
    m_server.releaseHeld();
    SetClosingWithoutQuestions(true);
    if (m_main)
        m_main->close();
    for (QWidget* standIn : BrowserProcess::instance()->windows())
        standIn->close();
    SetClosingWithoutQuestions(false);
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE_WITH_TIMEOUT(BrowserProcess::instance()->processId(), 0, kTimeoutMs);
}

xcb_window_t X11BrowserProcessTest::waitForWindow(const QString& title)
{
    const qint64 process = BrowserProcess::instance()->processId();
    xcb_window_t window = 0;
    return QTest::qWaitFor([&] { return (window = MappedWindowOf(process, title)) != 0; }, kTimeoutMs)
        ? window
        : 0;
}

void X11BrowserProcessTest::program_mapsNoBrowserLibraries()
{
    Program program;
    QVERIFY(program.start());
    const qint64 pid = program.process().processId();
    // Painted and idle, as far as a start goes.
    QTest::qWait(500);
    const QStringList before = MappedLibraries(pid);
    QVERIFY2(before.size() > 10, "no libraries read");
    QVERIFY2(before.filter(QStringLiteral("libQt6Widgets")).size() == 1, "not a Qt program's maps");
    QCOMPARE(BrowserLibraries(before), QStringList());

    program.tell("web " + url(QStringLiteral("/one.htm")).toUtf8());
    QVERIFY(program.waitFor("loaded "));
    const QList<QByteArray> loaded = program.last().split(' ');
    QCOMPARE(loaded.value(3), QByteArray("1"));
    const qint64 browser = loaded.value(1).toLongLong();
    QVERIFY(browser > 0 && browser != pid);
    QCOMPARE(BrowserLibraries(MappedLibraries(pid)), QStringList());
    // Where they went: the browser process, with OpenGL on this display.
    const QStringList there = BrowserLibraries(MappedLibraries(browser));
    QVERIFY2(!there.filter(QStringLiteral("libQt6WebEngineCore")).isEmpty(), qPrintable(there.join(' ')));
    QVERIFY2(!there.filter(QStringLiteral("libGLX_mesa")).isEmpty(), qPrintable(there.join(' ')));

    program.tell("close");
    QVERIFY(program.process().waitForFinished(kTimeoutMs));
    QCOMPARE(program.process().exitCode(), 0);
}

void X11BrowserProcessTest::programEnds_nothingOfTheBrowserLeft_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("closed") << QStringLiteral("close");
    QTest::newRow("terminated") << QStringLiteral("SIGTERM");
    // No time to say anything: the browser ends on its parent's death.
    QTest::newRow("killed") << QStringLiteral("SIGKILL");
}

void X11BrowserProcessTest::programEnds_nothingOfTheBrowserLeft()
{
    QFETCH(QString, how);
    Program program;
    QVERIFY(program.start());
    program.tell("web " + url(QStringLiteral("/one.htm")).toUtf8());
    program.tell("web " + url(QStringLiteral("/one.htm")).toUtf8());
    QVERIFY(program.waitFor("loaded "));
    QVERIFY(program.waitFor("loaded "));
    const qint64 pid = program.process().processId();
    const QList<long long> tree = Descendants(pid);
    // The browser process and QtWebEngine's under it.
    QVERIFY2(tree.size() >= 2, qPrintable(QString::number(tree.size())));

    if (how == QLatin1String("close"))
        program.tell("close");
    else
        ::kill(pid_t(pid), how == QLatin1String("SIGTERM") ? SIGTERM : SIGKILL);
    QVERIFY(program.process().waitForFinished(kTimeoutMs));
    if (how != QLatin1String("SIGKILL"))
        QCOMPARE(program.process().exitCode(), 0);
    // Handed to this process as orphans, they end: none is left running.
    QTRY_COMPARE_WITH_TIMEOUT(Running(tree), QList<long long>(), kTimeoutMs);
    CollectAdopted(tree);
}

void X11BrowserProcessTest::browserWindow_maximizedOutOfTheTaskBarAtItsPage()
{
    QSignalSpy loaded(BrowserProcess::instance(), &BrowserProcess::pageLoaded);
    dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/one.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
    // The caption is the page's title.
    const xcb_window_t window = waitForWindow(QStringLiteral("One"));
    QVERIFY(window);
    // Long enough for the web view's own native window to come and settle.
    QTest::qWait(1000);
    const QList<xcb_atom_t> states
        = States(MappedWindowOf(BrowserProcess::instance()->processId(), QStringLiteral("One")));
    QVERIFY(states.contains(Atom("_NET_WM_STATE_MAXIMIZED_VERT")));
    QVERIFY(states.contains(Atom("_NET_WM_STATE_MAXIMIZED_HORZ")));
    QCOMPARE(states.count(Atom("_NET_WM_STATE_SKIP_TASKBAR")), 1);
    // A second Help > Web Site is a second window of the same process.
    dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/one.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(MappedWindowsOf(BrowserProcess::instance()->processId()).size(), 2, kTimeoutMs);
}

void X11BrowserProcessTest::popup_joinsTheOpenWindowsAfterItsOpener()
{
    BrowserProcess* browser = BrowserProcess::instance();
    QSignalSpy loaded(browser, &BrowserProcess::pageLoaded);
    QPointer<QWidget> opener = dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/click-open.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
    const xcb_window_t window = waitForWindow(QStringLiteral("ready"));
    QVERIFY(window);
    // The page is one button: a click in the middle of the window opens a
    // window, once the page takes input; until it does, clicks go on.
    const auto opened = [&] { return browser->windows().size() > 1; };
    for (int click = 0; click < 60 && !opened(); ++click) {
        ClickAt(ScreenGeometry(MappedWindowOf(browser->processId(), QStringLiteral("ready"))).center());
        if (QTest::qWaitFor(opened, 500))
            break;
    }
    QVERIFY(opened());
    const QList<QWidget*> windows = OpenWindows();
    QCOMPARE(windows.value(0), m_main.get());
    QCOMPARE(windows.value(1), opener.data());
    const QString popup = BrowserProcess::windowName(windows.value(2));
    QVERIFY(popup.startsWith(QLatin1Char('p')));
    // Its page is the one the page opened.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(loaded.begin(), loaded.end(),
                                 [&](const QList<QVariant>& report) {
                                     return report.at(0).toString() == popup
                                         && report.at(3).toString() == QLatin1String("Final page");
                                 }),
        kTimeoutMs);
}

void X11BrowserProcessTest::mainWindowClose_newestFirstAndKeepDownloadingStopsIt()
{
    QDir().mkpath(QDir::home().filePath(QStringLiteral("Downloads")));
    const QString saved = QDir::home().filePath(QStringLiteral("Downloads/") + m_slowName);
    QFile::remove(saved);
    BrowserProcess* browser = BrowserProcess::instance();
    QSignalSpy loaded(browser, &BrowserProcess::pageLoaded);
    QPointer<QWidget> first = dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/one.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
    auto* local = new ProbeWindow(QStringLiteral("local"));
    local->setAttribute(Qt::WA_DeleteOnClose);
    RegisterOpenWindow(local);
    local->show();
    QPointer<QWidget> localAlive(local);
    // The newest window downloads: its save dialog, there, is answered as
    // the user answers it: picked in the task bar, then Return.
    QPointer<QWidget> second = dialogs::OpenWebSite(m_main.get(), url(QLatin1Char('/') + m_slowName));
    const xcb_window_t dialog = waitForWindow(QStringLiteral("Save File"));
    QVERIFY(dialog);
    Activate(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), dialog, kTimeoutMs);
    PressKey(kReturn);
    QTRY_VERIFY_WITH_TIMEOUT(!MappedWindowOf(browser->processId(), QStringLiteral("Save File")), kTimeoutMs);
    QCOMPARE(OpenWindows(), QList<QWidget*>({ m_main.get(), first.data(), local, second.data() }));

    // The question comes up there while the main window waits in its close:
    // its close box keeps the download, as Keep Downloading does.
    int asked = 0;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        if (const xcb_window_t question
            = MappedWindowOf(browser->processId(), QStringLiteral("Download running"))) {
            ++asked;
            AskToClose(question);
        }
    });
    answer.start(100);
    CloseLog log;
    log.watch(OpenWindows());
    const QList<QObject*> expected { m_main.get(), second.data(), local, first.data() };
    QVERIFY(!m_main->close());
    answer.stop();
    // Newest first; the kept one keeps the program, the others close.
    QCOMPARE(log.closedWindows, expected);
    QVERIFY(asked >= 1);
    QVERIFY(m_main->isVisible());
    QTRY_VERIFY(first.isNull() && localAlive.isNull());
    QVERIFY(second);
    QCOMPARE(OpenWindows(), QList<QWidget*>({ m_main.get(), second.data() }));
    QVERIFY(!MappedWindowsOf(browser->processId()).isEmpty());

    // Its download goes on to its end.
    m_server.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(saved).size(), 64 * 1024, kTimeoutMs);
    QFile::remove(saved);
}

void X11BrowserProcessTest::helpKey_opensTheProgramsHelpAtTheBrowsersPage()
{
    if (!QFile::exists(dialogs::ResolveHelpFile(QString::fromUtf8(build_config::kHelpFile))))
        QSKIP("this build has no manual");
    QSignalSpy loaded(BrowserProcess::instance(), &BrowserProcess::pageLoaded);
    dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/one.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kTimeoutMs);
    const xcb_window_t window = waitForWindow(QStringLiteral("One"));
    QVERIFY(window);
    // F1 in the browser window, as the user presses it there.
    Activate(window);
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), window, kTimeoutMs);
    PressKey(kF1);
    // This program's help viewer, at the manual's page for the window.
    QWidget* viewer = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((viewer = TopLevel(QStringLiteral("HelpViewer"))) != nullptr, kTimeoutMs);
    auto* page = viewer->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    QVERIFY(page);
    QTRY_COMPARE_WITH_TIMEOUT(page->source().fileName(), QStringLiteral("browser.html"), kTimeoutMs);
    viewer->close();
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    X11BrowserProcessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_browserprocess.moc"
