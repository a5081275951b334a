// The whole program run by its own routine in a child process: it starts,
// shows the main window, ends by "E&xit" once every window it opened is
// closed, and finds at the next start the placement it saved in the
// user's settings store.

#include "app/Module1.h"
#include "app/OpenWindows.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// The executable plays two parts. Without this variable it is the test, which starts itself as a
// child with the variable set; with it, main hands over to the program's own routine while a timer
// queued at application start-up drives the windows. The child reports over standard output, one
// fact to a line, and the parent compares those lines by position, so their order is part of the
// check. Both runs share one temporary home, which is how the second start finds what the first
// one saved.
constexpr char kChildVariable[] = "TST_STARTUP_CHILD";

// Turns null when the widget is destroyed, so main can tell after the run whether closing really
// freed it.
QPointer<QWidget> g_other;

QString Names(const QList<QWidget*>& windows)
{
    QStringList names;
    for (const QWidget* window : windows)
        names.append(window->objectName());
    return names.join(QLatin1Char(' '));
}

void Say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // A pipe is block buffered; flushing at once gets the line to the parent even if the child
    // crashes later.
    std::fflush(stdout);
}

// In the child: once the event loop runs, report what start-up left, open
// one more window, move the main window where the parent asks, and choose
// "E&xit".
void ScriptTheChild()
{
    // The parent constructs an application too and so comes through here; without this check it
    // would script itself.
    if (!qEnvironmentVariableIsSet(kChildVariable))
        return;
    QTimer::singleShot(200, [] {
        frmMain* window = MainWindow();
        if (!window) {
            Say(QStringLiteral("no main window"));
            // A non-zero code makes the parent add a line "exit 3" to the output it compares.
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

        auto* other = new QWidget(nullptr, Qt::Window);
        other->setObjectName(QStringLiteral("other"));
        // Closing then destroys the widget as well, which g_other reports at the end.
        other->setAttribute(Qt::WA_DeleteOnClose);
        RegisterOpenWindow(other);
        other->show();
        g_other = other;
        Say(QStringLiteral("windows %1").arg(Names(OpenWindows())));

        // "150,120" splits into two numbers; the "-" of a run without a move gives one part, and
        // the window stays where start-up put it.
        const QStringList moveTo = qEnvironmentVariable(kChildVariable).split(QLatin1Char(','));
        if (moveTo.size() == 2)
            window->move(moveTo[0].toInt(), moveTo[1].toInt());
        // With the window as context the call is dropped if the window is gone before the delay
        // ends.
        QTimer::singleShot(100, window, [window] {
            // These are the entries of the bar itself, not those inside its menus.
            for (QAction* entry : window->menuBar()->actions()) {
                if (entry->objectName() == QLatin1String("mnuFileExit_1"))
                    entry->trigger();
            }
            QStringList visible;
            // A closed window may still await its deferred deletion and be listed, so visibility
            // is what counts here.
            for (QWidget* open : OpenWindows()) {
                if (open->isVisible())
                    visible.append(open->objectName());
            }
            Say(QStringLiteral("visible after exit: %1").arg(visible.join(QLatin1Char(' '))));
        });
    });
}
// Runs the function from inside the application object's constructor, so RunProgram needs no hook
// for the test.
Q_COREAPP_STARTUP_FUNCTION(ScriptTheChild)

} // namespace

class tst_StartUp : public QObject
{
    Q_OBJECT

private slots:
    void runsEndsAndRemembersItsPlacement();

private:
    // Runs the program once; its output lines.
    QStringList runProgram(const QString& home, const QString& moveTo);
};

QStringList tst_StartUp::runProgram(const QString& home, const QString& moveTo)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), moveTo.isEmpty() ? QStringLiteral("-") : moveTo);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    // Points the settings store into the temporary home, away from the settings of whoever runs
    // the test.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    // Qt expects the runtime directory to be accessible to its owner alone and warns otherwise.
    QFile::setPermissions(
        home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));

    QProcess program;
    program.setProcessEnvironment(environment);
    // The child's warnings go to the test's own error output and cannot mix with the compared
    // lines.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    if (!program.waitForStarted(10000) || !program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return { QStringLiteral("did not end") };
    }
    QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The newline after the last line leaves an empty piece behind the split.
    lines.removeAll(QString());
    // A bad end becomes one more line, so the comparison fails and shows the code.
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        lines.append(QStringLiteral("exit %1").arg(program.exitCode()));
    return lines;
}

void tst_StartUp::runsEndsAndRemembersItsPlacement()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());

    const QStringList first = runProgram(home.path(), QStringLiteral("150,120"));
    QCOMPARE(first,
        QStringList({ "application Ventorium", "visible 1", "frame 67 67 433 433",
            "windows frmMain frmDefault other", "visible after exit: ", "released 1 1" }));

    // The settings store of the user, under the application's name.
    const QString storeFile = home.filePath(QStringLiteral(".config/Ventorium/Ventorium.conf"));
    QVERIFY2(QFile::exists(storeFile), qPrintable(storeFile));
    QSettings store(storeFile, QSettings::IniFormat);
    store.beginGroup(QStringLiteral("Settings"));
    // Stored in twips, 15 to the pixel: 150 * 15 = 2250, 120 * 15 = 1800 and 433 * 15 = 6495.
    QCOMPARE(store.value(QStringLiteral("MainLeft")).toString(), QStringLiteral("2250"));
    QCOMPARE(store.value(QStringLiteral("MainTop")).toString(), QStringLiteral("1800"));
    QCOMPARE(store.value(QStringLiteral("MainWidth")).toString(), QStringLiteral("6495"));
    QCOMPARE(store.value(QStringLiteral("MainHeight")).toString(), QStringLiteral("6495"));

    const QStringList second = runProgram(home.path(), QString());
    // value() gives an empty string for a missing line, so a short output fails the comparison
    // instead of asserting.
    QCOMPARE(second.value(2), QStringLiteral("frame 150 120 433 433"));
    QCOMPARE(second.value(4), QStringLiteral("visible after exit: "));
    QCOMPARE(second.value(5), QStringLiteral("released 1 1"));
    QCOMPARE(second.size(), 6);
}

int main(int argc, char* argv[])
{
    // Decided before the QApplication below is made, because the child's routine brings up its own
    // and a process can hold one at a time.
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        const int result = RunProgram(argc, argv);
        Say(QStringLiteral("released %1 %2").arg(MainWindow() == nullptr).arg(g_other.isNull()));
        return result;
    }
    QApplication application(argc, argv);
    tst_StartUp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
