// Help > Web Site's windows in the browser process, seen from the main
// window: a real ventorium-browser against pages on 127.0.0.1, killed or
// stopped under the main window; and programs that stand in for a broken
// browser (one that cannot start, ends at once, speaks nonsense or crashes).

#include "shell/BrowserProcess.h"
#include "shell/OpenWindows.h"
#include "support/ChildProcesses.h"
#include "support/HttpServer.h"
#include "support/TestSupport.h"
#include "support/WindowProbes.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/HelpMenu.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace test_support;

namespace {

constexpr int kTimeoutMs = 30000;

// The box that told the user the browser ended, while it is up.
QMessageBox* BrowserEndedBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->objectName() == QLatin1String("browserEnded") && box->isVisible())
            return box;
    }
    return nullptr;
}

// A program standing in for the browser: a shell script.
QString WriteProgram(const QString& dir, const QString& name, const QByteArray& body)
{
    const QString path = QDir(dir).filePath(name);
    if (!WriteFile(path, "#!/bin/sh\n" + body + "\n",
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup))
        return {};
    return path;
}

} // namespace

class BrowserProcessTest : public QObject
{
    Q_OBJECT

private:
    QString url(const QString& path) const { return m_server.url(path); }
    // A page of the window opened, loaded: its window's name is loaded's.
    void waitLoaded(QSignalSpy& loaded, int count, const QString& window, const QString& title);

    HttpServer m_server;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<frmMain> m_main;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windows_inTheOpenWindowListAndClosedNewestFirst();
    void browserGone_mainWindowGoesOnAndTheNextOneWorks_data();
    void browserGone_mainWindowGoesOnAndTheNextOneWorks();
    void brokenBrowser_toldAndNothingLeft_data();
    void brokenBrowser_toldAndNothingLeft();
    void browserEndedByItself_aWindowOnItsWayGetsAFreshOne();
    void helpTopic_askedByTheBrowserReachesTheProgram();
};

void BrowserProcessTest::initTestCase()
{
    IsolateSettings();
    m_server.addPage(QStringLiteral("/one.htm"), QStringLiteral("One"));
    m_server.addPage(QStringLiteral("/two.htm"), QStringLiteral("Two"));
    QVERIFY(m_server.start());
    // The tests close the last window many times; the test run goes on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void BrowserProcessTest::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_main = std::make_unique<frmMain>(m_work->path());
    QVERIFY(ShowWizard(*m_main));
    QCOMPARE(OpenWindows(), QList<QWidget*>({ m_main.get() }));
}

void BrowserProcessTest::cleanup()
{
    BrowserProcess* browser = BrowserProcess::instance();
    browser->setHangTimeout(BrowserProcess::kHangTimeoutMs);
    for (QWidget* standIn : browser->windows())
        standIn->close();
    if (QMessageBox* box = BrowserEndedBox())
        box->close();
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE_WITH_TIMEOUT(browser->processId(), 0, kTimeoutMs);
}

void BrowserProcessTest::waitLoaded(
    QSignalSpy& loaded, int count, const QString& window, const QString& title)
{
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), count, kTimeoutMs);
    const QList<QVariant> report = loaded.at(count - 1);
    QCOMPARE(report.at(0).toString(), window);
    QVERIFY(report.at(1).toBool());
    QCOMPARE(report.at(3).toString(), title);
}

void BrowserProcessTest::windows_inTheOpenWindowListAndClosedNewestFirst()
{
    BrowserProcess* browser = BrowserProcess::instance();
    QSignalSpy loaded(browser, &BrowserProcess::pageLoaded);
    QPointer<QWidget> first = dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/one.htm")));
    QVERIFY(first);
    waitLoaded(loaded, 1, BrowserProcess::windowName(first), QStringLiteral("One"));
    const qint64 process = browser->processId();
    QVERIFY(process > 0);
    // A window of this process between the two.
    auto* local = new ProbeWindow(QStringLiteral("local"));
    local->setAttribute(Qt::WA_DeleteOnClose);
    RegisterOpenWindow(local);
    local->show();
    QPointer<QWidget> second = dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/two.htm")));
    waitLoaded(loaded, 2, BrowserProcess::windowName(second), QStringLiteral("Two"));
    // The second window is a later one of the same process.
    QCOMPARE(browser->processId(), process);
    QVERIFY(BrowserProcess::windowName(first) != BrowserProcess::windowName(second));
    QCOMPARE(OpenWindows(), QList<QWidget*>({ m_main.get(), first.data(), local, second.data() }));

    CloseLog log;
    log.watch(OpenWindows());
    const QList<QObject*> expected { m_main.get(), second.data(), local, first.data() };
    QVERIFY(m_main->close());
    QCOMPARE(log.closedWindows, expected);
    // Closed there, not only here: with its last window the process ends.
    QTRY_VERIFY(first.isNull() && second.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(browser->processId(), 0, kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(Running({ process }), QList<long long>(), kTimeoutMs);
}

void BrowserProcessTest::browserGone_mainWindowGoesOnAndTheNextOneWorks_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<BrowserProcess::End>("why");
    QTest::newRow("killed") << int(SIGKILL) << BrowserProcess::End::Crashed;
    // A browser that stops answering: it is ended after the hang timeout.
    QTest::newRow("stopped, a hang") << int(SIGSTOP) << BrowserProcess::End::Hung;
}

void BrowserProcessTest::browserGone_mainWindowGoesOnAndTheNextOneWorks()
{
    QFETCH(int, signal);
    QFETCH(BrowserProcess::End, why);
    BrowserProcess* browser = BrowserProcess::instance();
    browser->setHangTimeout(2000);
    QSignalSpy loaded(browser, &BrowserProcess::pageLoaded);
    QPointer<QWidget> window = dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/one.htm")));
    waitLoaded(loaded, 1, BrowserProcess::windowName(window), QStringLiteral("One"));
    const qint64 process = browser->processId();
    QList<long long> tree = Descendants(process);
    tree.append(process);

    int ticks = 0;
    QTimer ticking;
    connect(&ticking, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticking.start(50);
    QCOMPARE(::kill(pid_t(process), signal), 0);
    // The main window takes the user's clicks meanwhile.
    QCOMPARE(Click(*m_main, QStringLiteral("Option1_9")), QString());
    QCOMPARE(ShownPanels(*m_main), QStringList({ QStringLiteral("fraTier1") }));

    QTRY_VERIFY_WITH_TIMEOUT(BrowserEndedBox(), kTimeoutMs);
    QMessageBox* box = BrowserEndedBox();
    QCOMPARE(box->text(), dialogs::BrowserEndedText(why, QString()));
    QCOMPARE(box->windowTitle(), QStringLiteral("Ventorium"));
    // Told beside the main window, which it does not hold.
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    // While it hung, this process went on with its own work.
    if (why == BrowserProcess::End::Hung)
        QVERIFY(ticks > 0);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(OpenWindows(), QList<QWidget*>({ m_main.get() }));
    // Nothing of it is left, QtWebEngine's processes included.
    QTRY_COMPARE_WITH_TIMEOUT(Running(tree), QList<long long>(), kTimeoutMs);
    QCOMPARE(ZombieChildren(), QList<long long>());
    box->close();

    // The next Help > Web Site starts a fresh one.
    QPointer<QWidget> next = dialogs::OpenWebSite(m_main.get(), url(QStringLiteral("/two.htm")));
    waitLoaded(loaded, 2, BrowserProcess::windowName(next), QStringLiteral("Two"));
    QVERIFY(browser->processId() != process);
    QCOMPARE(OpenWindows(), QList<QWidget*>({ m_main.get(), next.data() }));
}

void BrowserProcessTest::brokenBrowser_toldAndNothingLeft_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<BrowserProcess::End>("why");
    QTest::addColumn<QString>("detail");
    // Empty body: no program there at all.
    QTest::newRow("no program") << QByteArray() << BrowserProcess::End::CannotStart << QString();
    QTest::newRow("ends at once") << QByteArray("exit 0") << BrowserProcess::End::CannotStart
                                  << QStringLiteral("it ended before it opened a window.");
    QTest::newRow("fails at once") << QByteArray("exit 3") << BrowserProcess::End::Crashed << QString();
    QTest::newRow("speaks nonsense") << QByteArray("echo hello; exec sleep 60")
                                     << BrowserProcess::End::Crashed << QString();
    QTest::newRow("crashes after opening")
        << QByteArray("read line; echo '{\"kind\":\"opened\",\"window\":\"w1\",\"address\":\"a\","
                      "\"byPage\":false}'; kill -SEGV $$")
        << BrowserProcess::End::Crashed << QString();
}

void BrowserProcessTest::brokenBrowser_toldAndNothingLeft()
{
    QFETCH(QByteArray, body);
    QFETCH(BrowserProcess::End, why);
    QFETCH(QString, detail);
    const QString program = body.isEmpty() ? QDir(m_work->path()).filePath(QStringLiteral("no-such-browser"))
                                           : WriteProgram(m_work->path(), QStringLiteral("browser"), body);
    QVERIFY(!program.isEmpty());
    BrowserProcess browser(program);
    QSignalSpy ended(&browser, &BrowserProcess::ended);
    QPointer<QWidget> standIn = browser.openWindow(QStringLiteral("about:blank"));
    QVERIFY(standIn);
    QCOMPARE(OpenWindows().last(), standIn.data());

    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kTimeoutMs);
    QCOMPARE(ended.first().at(0).value<BrowserProcess::End>(), why);
    if (body.isEmpty())
        QVERIFY2(!ended.first().at(1).toString().isEmpty(), "no reason given");
    else
        QCOMPARE(ended.first().at(1).toString(), detail);
    QVERIFY(browser.windows().isEmpty());
    QTRY_VERIFY(standIn.isNull());
    QCOMPARE(browser.processId(), 0);
    QTest::qWait(200);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ZombieChildren(), QList<long long>());
}

void BrowserProcessTest::browserEndedByItself_aWindowOnItsWayGetsAFreshOne()
{
    // The first process opens its first window and ends, as if the user
    // closed it, before it reads the second; the second process stays.
    const QString log = m_work->filePath(QStringLiteral("log"));
    const QByteArray body = "n=$(ls '" + QFile::encodeName(log)
        + "'* 2>/dev/null | wc -l)\n"
          "if [ \"$n\" = 0 ]; then\n"
          "  read line; echo \"$line\" >'"
        + QFile::encodeName(log)
        + "1'\n"
          "  echo '{\"kind\":\"opened\",\"window\":\"w1\",\"address\":\"a\",\"byPage\":false}'\n"
          "  sleep 0.5; exit 0\n"
          "fi\n"
          "while read line; do echo \"$line\" >>'"
        + QFile::encodeName(log) + "2'; done";
    const QString program = WriteProgram(m_work->path(), QStringLiteral("browser"), body);
    QVERIFY(!program.isEmpty());
    auto browser = std::make_unique<BrowserProcess>(program);
    QSignalSpy ended(browser.get(), &BrowserProcess::ended);
    QPointer<QWidget> first = browser->openWindow(url(QStringLiteral("/one.htm")));
    QPointer<QWidget> second = browser->openWindow(url(QStringLiteral("/two.htm")));
    QCOMPARE(BrowserProcess::windowName(first), QStringLiteral("w1"));

    // The window that opened went with its process; the other was asked
    // of a fresh one, once.
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log + QLatin1Char('2')), kTimeoutMs);
    QTest::qWait(300);
    QCOMPARE(browser->windows(), QList<QWidget*>({ second.data() }));
    QCOMPARE(ReadAll(log + QLatin1Char('1')),
        browser_channel::Encode(
            browser_channel::Open(QStringLiteral("w1"), url(QStringLiteral("/one.htm")))));
    const QList<QByteArray> secondGot = ReadAll(log + QLatin1Char('2')).split('\n');
    QCOMPARE(secondGot.first() + '\n',
        browser_channel::Encode(
            browser_channel::Open(QStringLiteral("w2"), url(QStringLiteral("/two.htm")))));
    QVERIFY(browser->processId() > 0);
    QCOMPARE(ended.count(), 0);
    // The end of its input ends it.
    browser.reset();
    QVERIFY(second.isNull());
    QCOMPARE(ZombieChildren(), QList<long long>());
}

void BrowserProcessTest::helpTopic_askedByTheBrowserReachesTheProgram()
{
    const QString program = WriteProgram(m_work->path(), QStringLiteral("browser"),
        "read line\n"
        "echo '{\"kind\":\"opened\",\"window\":\"w1\",\"address\":\"a\",\"byPage\":false}'\n"
        "echo '{\"kind\":\"show help topic\",\"page\":\"browser.html#address\"}'\n"
        "cat >/dev/null");
    QVERIFY(!program.isEmpty());
    BrowserProcess browser(program);
    QSignalSpy asked(&browser, &BrowserProcess::helpTopicRequested);
    browser.openWindow(QStringLiteral("about:blank"));
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, kTimeoutMs);
    QCOMPARE(asked.first().at(0).toString(), QStringLiteral("browser.html#address"));
}

QTEST_MAIN(BrowserProcessTest)
#include "tst_browserprocess.moc"
