// Many presses of "Execute Database Query" and many browser windows opened
// and closed leave nothing behind: no engine or browser process as a
// zombie, no descriptor, no object, no window. In the sanitizer build LeakSanitizer also checks
// every allocation when the program ends.

#include "query/EngineFiles.h"
#include "shell/BrowserProcess.h"
#include "shell/EngineReaper.h"
#include "shell/OpenWindows.h"
#include "shell/WebEnginePreparation.h"
#include "support/ChildProcesses.h"
#include "support/HttpServer.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/WebBrowser.h"
#include "ui/browser/frmBrowser.h"
#include "ui/dialogs/HelpMenu.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;

namespace {

constexpr int kPresses = 1000;
constexpr int kBrowserWindows = 20;

// Descriptors this process has open on a file in dir or on a process,
// with what each refers to. (Qt opens descriptors of its own as it goes,
// for threads it starts; those are not the hand-off's.)
QStringList HandOffDescriptors(const QString& dir)
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(dir) || target.contains(QLatin1String("pidfd")))
            open.append(fd + QLatin1String(" -> ") + target);
    }
    return open;
}

QList<QWidget*> BrowserWindowsLeft()
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmBrowser*>(widget))
            found.append(widget);
    }
    return found;
}

} // namespace

class LeaksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void pressesLeaveNothingBehind_data();
    void pressesLeaveNothingBehind();
    void browserWindowsLeaveNothingBehind();
    void browserProcessLeavesNothingBehind();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMain> m_window;
    HttpServer m_server;
};

void LeaksTest::initTestCase()
{
    IsolateSettings();
    QVERIFY(m_server.start());
    m_server.addPage(QStringLiteral("/why_monitor.htm"), QStringLiteral("Why monitor"));
    m_server.addPage(QStringLiteral("/leak.htm"), QStringLiteral("Leak"));
}

void LeaksTest::cleanup()
{
    m_window.reset();
    m_dir.reset();
}

void LeaksTest::pressesLeaveNothingBehind_data()
{
    QTest::addColumn<QByteArray>("engineBody");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("lastStillRuns");
    // An engine that is gone at once, and one that outlives the next press,
    // so that the reaper has several engines to watch at a time.
    QTest::newRow("engine ends at once") << QByteArray("exit 0") << QStringLiteral("Emissions") << false;
    QTest::newRow("engine fails at once") << QByteArray("exit 3") << QStringLiteral("Emissions") << false;
    QTest::newRow("engine still running at the next press")
        << QByteArray("sleep 0.2") << QStringLiteral("Sulfur dioxide, 1999 \u00e9") << true;
}

void LeaksTest::pressesLeaveNothingBehind()
{
    QFETCH(QByteArray, engineBody);
    QFETCH(QString, title);
    QFETCH(bool, lastStillRuns);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(!WriteScriptEngine(m_dir->path(), engineBody).isEmpty());
    m_window = std::make_unique<frmMain>(m_dir->path());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* text1 = m_window->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(text1);
    text1->setText(title);
    auto* execBut = m_window->findChild<QPushButton*>(QStringLiteral("ExecBut"));
    QVERIFY(execBut && execBut->isEnabled());

    const QueryRequest request = ReadQueryRequest(*m_window);
    const QByteArray parameterFile = QByteArray::fromStdString(ParameterFileBytes(request));
    const QByteArray stateListFile = QByteArray::fromStdString(StateListFileBytes(request));
    const QList<QWidget*> windowsBefore = OpenWindows();

    for (int press = 0; press < kPresses; ++press) {
        execBut->click();
        // Now and then the event loop runs, as it would between a person's
        // clicks; the reaper collects what has ended.
        if (press % 10 == 9)
            QCoreApplication::processEvents();
    }

    // Nothing failed along the way: a failure would have shown Default Values.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(
            !widget->isVisible() || widget->objectName() != QLatin1String("frmDefault"), "a press failed");
    QCOMPARE(ReadAll(m_dir->filePath(QStringLiteral("variable.txt"))), parameterFile);
    QCOMPARE(ReadAll(m_dir->filePath(QStringLiteral("getstate.txt"))), stateListFile);

    // The reaper holds a descriptor on each engine it waits for.
    if (lastStillRuns)
        QVERIFY(!HandOffDescriptors(QDir(m_dir->path()).canonicalPath()).isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(EngineReaper::instance()->watched().isEmpty(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(ZombieChildren(), QList<long long>(), 10000);
    QTRY_COMPARE(ChildProcesses().size(), 0);
    // The reaper's notifiers go once their engines are collected.
    QTRY_COMPARE(EngineReaper::instance()->findChildren<QSocketNotifier*>().size(), 0);
    // Every engine file and process descriptor was closed.
    QCOMPARE(HandOffDescriptors(QDir(m_dir->path()).canonicalPath()), QStringList());
    QCOMPARE(OpenWindows(), windowsBefore);
}

void LeaksTest::browserWindowsLeaveNothingBehind()
{
    // The browser program's windows, opened and closed at the program's
    // word, here in this process, where LeakSanitizer sees them.
    const QList<QWidget*> windowsBefore = OpenWindows();
    const QString address = m_server.url(QStringLiteral("/why_monitor.htm"));
    QList<browser_channel::Message> told;

    for (int i = 0; i < kBrowserWindows; ++i) {
        // Each the only window, as in a browser process of its own.
        browser::BrowserWindows windows(
            [&told](const browser_channel::Message& message) { told.append(message); });
        const QString name = QStringLiteral("w%1").arg(i);
        windows.receive(browser_channel::Open(name, address));
        QPointer<frmBrowser> window = windows.window(name);
        QVERIFY(window);
        auto* view = window->findChild<browser::WebBrowser*>(QStringLiteral("brwWebBrowser"));
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(view->LocationName(), QStringLiteral("Why monitor"), 30000);
        QCOMPARE(OpenWindows().size(), windowsBefore.size() + 1);
        windows.receive(browser_channel::Close(name, true));
        QCOMPARE(told.last().kind, browser_channel::Kind::Closed);
        // Closing deletes the window once the event loop comes round.
        QTRY_VERIFY(window.isNull());
    }
    QCOMPARE(m_server.requestCount(QStringLiteral("/why_monitor.htm")), kBrowserWindows);
    QCOMPARE(BrowserWindowsLeft(), QList<QWidget*>());
    QCOMPARE(OpenWindows(), windowsBefore);
}

void LeaksTest::browserProcessLeavesNothingBehind()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<frmMain>(m_dir->path());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QList<QWidget*> windowsBefore = OpenWindows();
    const QString address = m_server.url(QStringLiteral("/leak.htm"));
    BrowserProcess* browser = BrowserProcess::instance();
    QSignalSpy loaded(browser, &BrowserProcess::pageLoaded);

    QSet<long long> processes;
    for (int i = 0; i < kBrowserWindows; ++i) {
        QPointer<QWidget> standIn = dialogs::OpenWebSite(m_window.get(), address);
        QVERIFY(standIn);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), i + 1, 30000);
        // The browser process and QtWebEngine's processes under it.
        processes.insert(browser->processId());
        for (const long long pid : Descendants(browser->processId()))
            processes.insert(pid);
        QCOMPARE(OpenWindows().size(), windowsBefore.size() + 1);
        QVERIFY(standIn->close());
        QTRY_VERIFY(standIn.isNull());
    }
    QCOMPARE(m_server.requestCount(QStringLiteral("/leak.htm")), kBrowserWindows);
    QCOMPARE(OpenWindows(), windowsBefore);
    // Each process ended with its last window and was collected, and
    // QtWebEngine's processes under it ended too. (QtWebEngine's processes
    // of the windows made in this process stay: they are not looked at.)
    QTRY_COMPARE_WITH_TIMEOUT(browser->processId(), 0, 30000);
    const auto left = [&processes] {
        QList<long long> found;
        for (const ChildProcess& process : ProcessTable()) {
            if (processes.contains(process.pid))
                found.append(process.pid);
        }
        return found;
    };
    QTRY_COMPARE_WITH_TIMEOUT(left(), QList<long long>(), 30000);
    QCOMPARE(ZombieChildren(), QList<long long>());
}

int main(int argc, char* argv[])
{
    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    LeaksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leaks.moc"
