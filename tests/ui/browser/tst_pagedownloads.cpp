// What downloads leave in the cache when the program is killed during one:
// real programs (this one, started again as a browser) downloading from a
// server on 127.0.0.1, one killed, one still running, and a third one
// started after them.
//   tst_pagedownloads --download ADDRESS   opens a browser window at
//       ADDRESS, says "staged FOLDER" once the download is being written
//       into FOLDER, and goes on until it is ended
//   tst_pagedownloads --start              opens a browser window, says
//       "started" and ends

#include "shell/WebEnginePreparation.h"
#include "support/HttpServer.h"
#include "support/TestSupport.h"
#include "ui/browser/PageDownloads.h"
#include "ui/browser/frmBrowser.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace browser;

namespace {

constexpr int kTimeoutMs = 60000;

// The folders of downloads being written, and the size written in each.
QHash<QString, qint64> StagedFolders()
{
    QHash<QString, qint64> folders;
    QDirIterator it(PageDownloads::stagingRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        folders[file.absolutePath()] += file.size();
    }
    return folders;
}

int RunAsBrowser(const QString& mode, const QString& address)
{
    auto* window = new frmBrowser();
    window->setStartingAddress(address);
    window->show();
    if (mode == QLatin1String("--start")) {
        std::printf("started\n");
        std::fflush(stdout);
        delete window;
        return 0;
    }
    const QHash<QString, qint64> before = StagedFolders();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QHash<QString, qint64> now = StagedFolders();
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (!before.contains(it.key()) && it.value() >= 1024) {
                std::printf("staged %s\n", qPrintable(it.key()));
                std::fflush(stdout);
                poll.stop();
            }
        }
    });
    poll.start(10);
    return QApplication::exec();
}

} // namespace

class PageDownloadsTest : public QObject
{
    Q_OBJECT

private:
    // This program as a browser, once it said the line that starts with
    // saying; false when it ended without.
    static bool runAsBrowser(
        QProcess& process, const QStringList& arguments, const QString& saying, QString* said)
    {
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        bool heard = false;
        const bool ended = QTest::qWaitFor(
            [&] {
                while (!heard && process.canReadLine()) {
                    const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
                    heard = line.startsWith(saying);
                    if (heard && said)
                        *said = line.mid(saying.size());
                }
                return heard || process.state() == QProcess::NotRunning;
            },
            kTimeoutMs);
        return ended && heard;
    }

    static bool ended(QProcess& process)
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(kTimeoutMs);
    }

    test_support::HttpServer m_server;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void killedDownloadsFolderGoesAtTheNextStart();
};

void PageDownloadsTest::initTestCase()
{
    test_support::IsolateSettings();
    // Its first 64 KiB at once, the rest never (until the test ends).
    m_server.addHeldAnswer(QStringLiteral("/held.bin"), "application/octet-stream",
        "Content-Disposition: attachment; filename=\"held.bin\"\r\n", QByteArray(1 << 20, 'h'), 64 * 1024,
        10 * kTimeoutMs);
    QVERIFY(m_server.start());
    QDir(PageDownloads::stagingRoot()).removeRecursively();
}

void PageDownloadsTest::cleanupTestCase()
{
    m_server.releaseHeld();
}

void PageDownloadsTest::killedDownloadsFolderGoesAtTheNextStart()
{
    // A program killed during its download leaves the download's folder.
    QProcess killed;
    QString left;
    QVERIFY(runAsBrowser(killed,
        { QStringLiteral("--download"), m_server.url(QStringLiteral("/held.bin?killed")) },
        QStringLiteral("staged "), &left));
    QCOMPARE(::kill(pid_t(killed.processId()), SIGKILL), 0);
    QVERIFY(ended(killed));
    QVERIFY(StagedFolders().value(left) >= 1024);

    // Another one downloads still.
    QProcess running;
    QString held;
    QVERIFY(runAsBrowser(running,
        { QStringLiteral("--download"), m_server.url(QStringLiteral("/held.bin?running")) },
        QStringLiteral("staged "), &held));
    QVERIFY(held != left);

    // The next browser to start removes what the killed one left, and
    // keeps what the running one writes.
    QProcess next;
    QVERIFY(runAsBrowser(next, { QStringLiteral("--start") }, QStringLiteral("started"), nullptr));
    QVERIFY(ended(next));
    QCOMPARE(next.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(StagedFolders().value(held) >= 1024);
    QCOMPARE(running.state(), QProcess::Running);

    // Killed in its turn, its folder goes at the start after.
    QCOMPARE(::kill(pid_t(running.processId()), SIGKILL), 0);
    QVERIFY(ended(running));
    QVERIFY(QFileInfo::exists(held));
    QProcess last;
    QVERIFY(runAsBrowser(last, { QStringLiteral("--start") }, QStringLiteral("started"), nullptr));
    QVERIFY(ended(last));
    QCOMPARE(last.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(held));
    QVERIFY(StagedFolders().isEmpty());
}

int main(int argc, char* argv[])
{
    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 2 && arguments.at(1).startsWith(QLatin1String("--"))) {
        test_support::IsolateSettings();
        return RunAsBrowser(arguments.at(1), arguments.value(2));
    }
    PageDownloadsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagedownloads.moc"
