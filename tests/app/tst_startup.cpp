// The whole program run by its own routine in a child process: it starts,
// shows the main window, ends by "E&xit" once every window it opened is
// closed, and finds at the next start the placement it saved in the
// user's settings store. A termination signal ends it the same way and
// leaves a running engine alone; without HOME it still finds the user's
// home folder.

#include "app/Module1.h"
#include "shell/BuildConfig.h"
#include "shell/EngineReaper.h"
#include "shell/OpenWindows.h"
#include "support/CopyingEngine.h"
#include "support/HeldKey.h"
#include "support/TestSupport.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using test_support::EngineRuns;
using test_support::HeldKey;
using test_support::ObjectNames;
using test_support::ReadAll;
using test_support::StatFields;

namespace {

constexpr char kChildVariable[] = "TST_STARTUP_CHILD";

QPointer<QWidget> g_other;

void Say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Says which window is asked to close, in the order asked.
class CloseLog : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            Say(QStringLiteral("close %1").arg(watched->objectName()));
        return false;
    }
};

// In the child: one more open window, which closing the main window closes.
void OpenOtherWindow()
{
    auto* other = new QWidget(nullptr, Qt::Window);
    other->setObjectName(QStringLiteral("other"));
    other->setAttribute(Qt::WA_DeleteOnClose);
    RegisterOpenWindow(other);
    other->show();
    g_other = other;
}

// In the child, where the parent waits for a signal: one more window open,
// the main window moved, "Execute Database Query" pressed, then "ready".
void AwaitSignal(const QString& moveTo)
{
    QTimer::singleShot(200, [moveTo] {
        frmMain* window = MainWindow();
        // "Default Values" as a failed press makes it, then one more window.
        window->defaultDialog();
        OpenOtherWindow();
        auto* log = new CloseLog(qApp);
        for (QWidget* open : OpenWindows())
            open->installEventFilter(log);
        const QStringList at = moveTo.split(QLatin1Char(','));
        window->move(at.value(0).toInt(), at.value(1).toInt());
        window->findChild<QPushButton*>(QStringLiteral("ExecBut"))->click();
        struct sigaction hangUp = {};
        ::sigaction(SIGHUP, nullptr, &hangUp);
        Say(QStringLiteral("SIGHUP %1")
                .arg(hangUp.sa_handler == SIG_IGN      ? QStringLiteral("ignored")
                        : hangUp.sa_handler == SIG_DFL ? QStringLiteral("default")
                                                       : QStringLiteral("handled")));
        Say(QStringLiteral("ready"));
    });
}

// In the child: the home folder, working directory and settings store it
// found, then out without closing anything, so nothing is saved.
void ReportHome()
{
    QTimer::singleShot(0, [] {
        Say(QStringLiteral("home %1").arg(QDir::homePath()));
        Say(QStringLiteral("workdir %1").arg(MainWindow()->workingDirectory()));
        Say(QStringLiteral("settings %1").arg(QSettings().fileName()));
        QCoreApplication::exit(0);
    });
}

// In the child: the four steps chosen, Return held down on "Execute
// Database Query" with the keyboard's repeats; out once the engines it
// started have ended.
void HoldReturnOnExecute()
{
    QTimer::singleShot(200, [] {
        frmMain* window = MainWindow();
        for (const char* name : { "Option1_0", "Option2_0", "Option3_0", "Option8_0" })
            window->findChild<QAbstractButton*>(QLatin1String(name))->click();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            Say(QStringLiteral("not active"));
            QCoreApplication::exit(3);
            return;
        }
        window->findChild<QPushButton*>(QStringLiteral("ExecBut"))->setFocus(Qt::TabFocusReason);
        auto* held = new HeldKey(Qt::Key_Return, 10, 20, window);
        auto* done = new QTimer(window);
        QObject::connect(done, &QTimer::timeout, window, [held] {
            if (held->released() && EngineReaper::instance()->watched().isEmpty())
                QCoreApplication::exit(0);
        });
        done->start(50);
    });
}

// In the child: once the event loop runs, report what start-up left, open
// one more window, move the main window where the parent asks, and choose
// "E&xit".
void ScriptTheChild()
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        return;
    const QString mode = qEnvironmentVariable(kChildVariable);
    if (mode.startsWith(QLatin1String("signal:")))
        return AwaitSignal(mode.mid(7));
    if (mode == QLatin1String("home"))
        return ReportHome();
    if (mode == QLatin1String("held"))
        return HoldReturnOnExecute();
    QTimer::singleShot(200, [] {
        frmMain* window = MainWindow();
        if (!window) {
            Say(QStringLiteral("no main window"));
            QCoreApplication::exit(3);
            return;
        }
        Say(QStringLiteral("application %1").arg(QCoreApplication::applicationName()));
        Say(QStringLiteral("visible %1").arg(window->isVisible()));
        const QRect frame = window->frameGeometry();
        Say(QStringLiteral("frame %1 %2 %3 %4")
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height()));

        // Start-up leaves the main window alone; "Default Values" comes
        // when first needed (here as a failed press makes it), then one
        // more window.
        Say(QStringLiteral("windows at start %1").arg(ObjectNames(OpenWindows()).join(QLatin1Char(' '))));
        window->defaultDialog();
        OpenOtherWindow();
        Say(QStringLiteral("windows %1").arg(ObjectNames(OpenWindows()).join(QLatin1Char(' '))));

        const QStringList moveTo = qEnvironmentVariable(kChildVariable).split(QLatin1Char(','));
        if (moveTo.size() == 2)
            window->move(moveTo[0].toInt(), moveTo[1].toInt());
        QTimer::singleShot(100, window, [window] {
            for (QAction* entry : window->menuBar()->actions()) {
                if (entry->objectName() == QLatin1String("mnuFileExit_1"))
                    entry->trigger();
            }
            QStringList visible;
            for (QWidget* open : OpenWindows()) {
                if (open->isVisible())
                    visible.append(open->objectName());
            }
            Say(QStringLiteral("visible after exit: %1").arg(visible.join(QLatin1Char(' '))));
        });
    });
}
Q_COREAPP_STARTUP_FUNCTION(ScriptTheChild)

} // namespace

class StartUpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUpShowsTheMainWindow();
    void runsEndsAndRemembersItsPlacement();
    void signalClosesAsTheCloseBoxAndSparesTheEngine_data();
    void signalClosesAsTheCloseBoxAndSparesTheEngine();
    void homeFolderComesFromTheAccountWithoutHome_data();
    void homeFolderComesFromTheAccountWithoutHome();
    void heldReturnStartsOneEngine();

private:
    // Runs the program once; its output lines.
    QStringList runProgram(const QString& home, const QString& moveTo);
};

namespace {

// The environment of a child run of the program with its own home.
QProcessEnvironment ChildEnvironment(const QString& home, const QString& mode)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), mode);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(
        home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    return environment;
}

QStringList OutputLines(QProcess& program)
{
    QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

} // namespace

void StartUpTest::initTestCase()
{
    // An engine outlives the program that started it; it comes to this
    // process instead of to init, so that the test can end it and collect it.
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // StartUp in this process, too: its placement goes to a store of its own.
    test_support::IsolateSettings();
    test_support::ClearPlacementTexts();
    QApplication::setQuitOnLastWindowClosed(false);
}

void StartUpTest::startUpShowsTheMainWindow()
{
    frmMain* window = StartUp();
    QVERIFY(window);
    QCOMPARE(MainWindow(), window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(OpenWindows().value(0), window);
    // "Default Values" waits until it is first needed, then stays hidden.
    QCOMPARE(ObjectNames(OpenWindows()), QStringList({ "frmMain" }));
    QVERIFY(!window->defaultDialog()->isVisible());
    QCOMPARE(ObjectNames(OpenWindows()), QStringList({ "frmMain", "frmDefault" }));
    // First run: the default placement.
    QTRY_COMPARE(window->frameGeometry(), QRect(67, 67, 433, 433));

    for (QAction* entry : window->menuBar()->actions()) {
        if (entry->objectName() == QLatin1String("mnuFileExit_1"))
            entry->trigger();
    }
    QVERIFY(!window->isVisible());
    QCOMPARE(test_support::StoredPlacementTexts(), QStringList({ "1005", "1005", "6495", "6495" }));
    // Held for the whole run, until the program lets it go.
    QCOMPARE(MainWindow(), window);
    delete window;
    QCOMPARE(MainWindow(), nullptr);
}

QStringList StartUpTest::runProgram(const QString& home, const QString& moveTo)
{
    const QProcessEnvironment environment
        = ChildEnvironment(home, moveTo.isEmpty() ? QStringLiteral("-") : moveTo);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    if (!program.waitForStarted(10000) || !program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return { QStringLiteral("did not end") };
    }
    QStringList lines = OutputLines(program);
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        lines.append(QStringLiteral("exit %1").arg(program.exitCode()));
    return lines;
}

void StartUpTest::runsEndsAndRemembersItsPlacement()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());

    const QStringList first = runProgram(home.path(), QStringLiteral("150,120"));
    QCOMPARE(first,
        QStringList({ "application Ventorium", "visible 1", "frame 67 67 433 433", "windows at start frmMain",
            "windows frmMain frmDefault other", "visible after exit: ", "released 1 1" }));

    // The settings store of the user, under the application's name.
    const QString storeFile = home.filePath(QStringLiteral(".config/Ventorium/Ventorium.conf"));
    QVERIFY2(QFile::exists(storeFile), qPrintable(storeFile));
    QSettings store(storeFile, QSettings::IniFormat);
    store.beginGroup(QStringLiteral("Settings"));
    QCOMPARE(store.value(QStringLiteral("MainLeft")).toString(), QStringLiteral("2250"));
    QCOMPARE(store.value(QStringLiteral("MainTop")).toString(), QStringLiteral("1800"));
    QCOMPARE(store.value(QStringLiteral("MainWidth")).toString(), QStringLiteral("6495"));
    QCOMPARE(store.value(QStringLiteral("MainHeight")).toString(), QStringLiteral("6495"));

    const QStringList second = runProgram(home.path(), QString());
    QCOMPARE(second.value(2), QStringLiteral("frame 150 120 433 433"));
    QCOMPARE(second.value(5), QStringLiteral("visible after exit: "));
    QCOMPARE(second.value(6), QStringLiteral("released 1 1"));
    QCOMPARE(second.size(), 7);
}

void StartUpTest::signalClosesAsTheCloseBoxAndSparesTheEngine_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("usersSandboxSwitch");
    QTest::addColumn<bool>("nohup");
    QTest::newRow("SIGTERM") << SIGTERM << false << false;
    QTest::newRow("SIGINT") << SIGINT << false << false;
    QTest::newRow("SIGHUP") << SIGHUP << false << false;
    QTest::newRow("SIGINT, the user's own sandbox switch") << SIGINT << true << false;
    // A SIGHUP ignored from the start stays ignored: the SIGTERM sent
    // after it (signals come in the order of their numbers) closes it.
    QTest::newRow("SIGTERM after a SIGHUP, started with nohup") << SIGTERM << false << true;
}

void StartUpTest::signalClosesAsTheCloseBoxAndSparesTheEngine()
{
    QFETCH(int, signal);
    QFETCH(bool, usersSandboxSwitch);
    QFETCH(bool, nohup);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The engine notes its process status and environment, then runs on
    // as a long query would.
    const QString workdir = home.filePath(QStringLiteral("ventorium"));
    QVERIFY(QDir().mkpath(workdir));
    QFile engine(workdir + QStringLiteral("/vistas_query.exe"));
    QVERIFY(engine.open(QIODevice::WriteOnly));
    engine.write(R"(#!/bin/sh
W=$(dirname "$0")
env > "$W/environment"
cat /proc/$$/stat > "$W/stat.tmp"
mv "$W/stat.tmp" "$W/stat"
exec sleep 120
)");
    engine.close();
    QVERIFY(engine.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment environment = ChildEnvironment(home.path(), QStringLiteral("signal:150,120"));
    if (usersSandboxSwitch)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    else
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // As started from a terminal: a process group of its own (the one a
    // Ctrl+C goes to), and none of the three signals ignored.
    program.setChildProcessModifier([nohup] {
        ::setpgid(0, 0);
        for (const int s : { SIGTERM, SIGINT, SIGHUP })
            ::signal(s, SIG_DFL);
        if (nohup)
            ::signal(SIGHUP, SIG_IGN);
    });
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForStarted(10000));

    QByteArray output;
    const QString statFile = workdir + QStringLiteral("/stat");
    QDeadlineTimer deadline(60000);
    while (!(output.contains("ready\n") && QFile::exists(statFile)) && !deadline.hasExpired()) {
        program.waitForReadyRead(100);
        output += program.readAllStandardOutput();
    }
    QVERIFY2(output.contains("ready\n"), output.constData());
    QVERIFY(QFile::exists(statFile));
    const pid_t enginePid = pid_t(ReadAll(statFile).split(' ').value(0).toLongLong());
    QVERIFY(enginePid > 0);

    QVERIFY2(output.contains(nohup ? "SIGHUP ignored\n" : "SIGHUP handled\n"), output.constData());
    if (nohup)
        QCOMPARE(::kill(-pid_t(program.processId()), SIGHUP), 0);
    QCOMPARE(::kill(-pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(60000));
    output += program.readAllStandardOutput();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // The close box's way: the main window asked first, then the others
    // newest first, the placement saved, every window released.
    QStringList closes;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("close "))
            closes.append(QString::fromLatin1(line.mid(6)));
    }
    QCOMPARE(closes, QStringList({ "frmMain", "other", "frmDefault" }));
    QVERIFY2(output.contains("released 1 1\n"), output.constData());
    QSettings store(home.filePath(QStringLiteral(".config/Ventorium/Ventorium.conf")), QSettings::IniFormat);
    store.beginGroup(QStringLiteral("Settings"));
    QCOMPARE(store.value(QStringLiteral("MainLeft")).toString(), QStringLiteral("2250"));
    QCOMPARE(store.value(QStringLiteral("MainTop")).toString(), QStringLiteral("1800"));

    // The engine was not in the group the signal went to, and runs on.
    const QList<QByteArray> fields = StatFields(ReadAll(QStringLiteral("/proc/%1/stat").arg(enginePid)));
    QVERIFY2(fields.size() > 3 && fields[0] != "Z", fields.join(' ').constData());
    QCOMPARE(fields[2].toLongLong(), (long long)enginePid);
    QCOMPARE(fields[3].toLongLong(), (long long)enginePid);
    QVERIFY(::getsid(0) != enginePid);
    QCOMPARE(::kill(enginePid, SIGKILL), 0);
    QCOMPARE(::waitpid(enginePid, nullptr, 0), enginePid);

    // The sandbox switch the program sets for its browser as root is not
    // handed on; the user's own is.
    const QList<QByteArray> engineEnvironment = ReadAll(workdir + QStringLiteral("/environment")).split('\n');
    QVERIFY(engineEnvironment.contains("HOME=" + QFile::encodeName(home.path())));
    QCOMPARE(engineEnvironment.contains("QTWEBENGINE_DISABLE_SANDBOX=1"), usersSandboxSwitch);
    for (const QByteArray& line : engineEnvironment) {
        if (!usersSandboxSwitch)
            QVERIFY2(!line.startsWith("QTWEBENGINE_DISABLE_SANDBOX="), line.constData());
    }
}

void StartUpTest::homeFolderComesFromTheAccountWithoutHome_data()
{
    QTest::addColumn<bool>("unset");
    QTest::newRow("HOME unset") << true;
    QTest::newRow("HOME empty") << false;
}

void StartUpTest::homeFolderComesFromTheAccountWithoutHome()
{
    QFETCH(bool, unset);
    const passwd* account = ::getpwuid(::getuid());
    QVERIFY(account && account->pw_dir && *account->pw_dir);
    const QString accountHome = QFile::decodeName(account->pw_dir);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QProcessEnvironment environment = ChildEnvironment(scratch.path(), QStringLiteral("home"));
    if (unset)
        environment.remove(QStringLiteral("HOME"));
    else
        environment.insert(QStringLiteral("HOME"), QString());
    // Settings found through the home folder; nothing is written there.
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForStarted(10000));
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QStringList lines = OutputLines(program);

    const QString configured = QString::fromUtf8(build_config::kWorkingDirectory);
    const QString home = accountHome.endsWith(QLatin1Char('/')) ? accountHome.chopped(1) : accountHome;
    const QString workdir
        = configured.startsWith(QLatin1String("~/")) ? home + configured.mid(1) : configured;
    QCOMPARE(lines.value(0), QStringLiteral("home ") + accountHome);
    QCOMPARE(lines.value(1), QStringLiteral("workdir ") + workdir);
    QCOMPARE(lines.value(2), QStringLiteral("settings %1/.config/Ventorium/Ventorium.conf").arg(home));
    QCOMPARE(lines.value(3), QStringLiteral("released 1 1"));
}

// The program's own start makes a held key one press.
void StartUpTest::heldReturnStartsOneEngine()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString workdir = home.filePath(QStringLiteral("ventorium"));
    QVERIFY(QDir().mkpath(workdir));
    QVERIFY(!test_support::WriteCopyingEngine(workdir).isEmpty());
    QProcess program;
    program.setProcessEnvironment(ChildEnvironment(home.path(), QStringLiteral("held")));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForStarted(10000));
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(EngineRuns(workdir).size(), 1);
}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        const int result = RunProgram(argc, argv);
        Say(QStringLiteral("released %1 %2").arg(MainWindow() == nullptr).arg(g_other.isNull()));
        return result;
    }
    QApplication application(argc, argv);
    StartUpTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
