// The real program's command line, run as a child process with no display
// at all (no DISPLAY, no WAYLAND_DISPLAY, no platform chosen) and a home
// folder of its own: --help and --version, the usage and exit status 2 for
// a wrong option, --history, --describe, --run and --export over a real
// history and real engine files, each failure with exit status 1 and its
// reason on standard error; and Qt's own options still starting the
// window.

#include "history/HistoryDatabase.h"
#include "history/HistoryFolder.h"
#include "query/EngineFiles.h"
#include "query/RequestDescription.h"
#include "shell/BuildConfig.h"
#include "support/CopyingEngine.h"
#include "support/EngineFileFixtures.h"
#include "support/HandOffFaults.h"
#include "support/HistoryFixtures.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace test_support;

namespace {

// What one run of the program left behind. exitCode stays -1 when the program did not start,
// crashed or took over a minute, which matches none of the statuses 0, 1 and 2 the tests expect.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// Each test has a home folder of its own, which the program finds through its environment. Tests
// put presses on record straight through HistoryDatabase, run the program as a child process, and
// then look at its output, its files and the history it left.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void aWrongOptionGivesTheUsageAndTwo_data();
    void aWrongOptionGivesTheUsageAndTwo();
    void historyPrintsTheNewestPresses();
    void historyOfNoPressIsEmpty();
    void describeTellsThePairInWords();
    void runHandsARecordedPressOffAgain();
    void runTellsWhatFailed();
    void exportWritesBothFilesAndReplacesNothing();
    void aDamagedHistoryIsToldOnStandardError();
    void qtsOwnOptionsStillStartTheWindow();

private:
    Run run(const QStringList& arguments);
    QString home() const { return m_home->path(); }
    // Where the program keeps its history with this home.
    QString historyFolder() const { return home() + QStringLiteral("/data/Ventorium/Ventorium"); }
    // The program is not told this path: it is the build's ~/ventorium with HOME pointing at the
    // test's folder, which is why init skips a build with another working directory.
    QString workdir() const { return home() + QStringLiteral("/ventorium"); }
    void record(const std::vector<history::PressRecord>& records);
    QProcessEnvironment environment() const;

    std::unique_ptr<QTemporaryDir> m_home;
};

void CommandLineTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // The program works in its build's working directory: here one under
    // the home folder, which the test gives it.
    if (QString::fromUtf8(build_config::kWorkingDirectory) != QLatin1String("~/ventorium"))
        QSKIP("the working directory of this build is not ~/ventorium");
    QVERIFY(QDir().mkpath(workdir()));
}

void CommandLineTest::cleanup()
{
    // Destroying the QTemporaryDir deletes the folder with its history and engine files, so press
    // numbers start at 1 again in the next test.
    m_home.reset();
}

// The test's own environment, less what could lead to a display, and with the home, data and
// configuration folders moved under the temporary home.
QProcessEnvironment CommandLineTest::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a platform chosen for the test run would otherwise reach the
    // program and hide that it needs a display.
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("HOME"), home());
    // Set beside HOME because an XDG folder inherited from the user's session would win over the
    // one derived from HOME, and the program would then read and write the user's own history.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/config"));
    return environment;
}

// Runs the program to its end and collects both streams. It suits only arguments that make the
// program end by itself; the test that opens the window starts its own process.
Run CommandLineTest::run(const QStringList& arguments)
{
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/ventorium"), arguments);
    Run result;
    // A failed start also makes waitForFinished return false. A program still running after the
    // minute is killed when the QProcess goes out of scope.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = program.exitCode();
    result.out = QString::fromUtf8(program.readAllStandardOutput());
    result.err = QString::fromUtf8(program.readAllStandardError());
    return result;
}

// Puts presses on record without the program. In a fresh history they are numbered from 1 in the
// order given, and the tests name them by those numbers. The database object is gone before the
// caller runs the program.
void CommandLineTest::record(const std::vector<history::PressRecord>& records)
{
    history::HistoryDatabase history(historyFolder());
    QVERIFY(history.open(history::HistoryDatabase::Mode::Writing));
    for (const history::PressRecord& press : records)
        QVERIFY(history.insert(press));
}

void CommandLineTest::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed");
    for (const char* help : { "--help", "-h", "-?" })
        QTest::newRow(help) << QStringList { help } << "Usage: ventorium [OPTION]\n";
    for (const char* version : { "--version", "-v" })
        QTest::newRow(version) << QStringList { version } << "Ventorium Tool Version 1.0.0\n";
}

void CommandLineTest::helpAndVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 0);
    // Only the beginning is compared, since the help goes on with the list of options, which is
    // looked at below for the help rows alone.
    QVERIFY2(result.out.startsWith(printed), qPrintable(result.out));
    QCOMPARE(result.err, QString());
    if (printed.startsWith(QLatin1String("Usage"))) {
        for (const char* option :
            { "--history [N]", "--describe [FOLDER]", "--run NUMBER", "--export NUMBER FOLDER" })
            QVERIFY2(result.out.contains(QLatin1String(option)), option);
    }
}

// Each row holds the arguments and a piece of the reason expected on standard error. The rows
// cover unknown options and arguments, counts and numbers that are none, missing values, values
// too many and two modes together.
void CommandLineTest::aWrongOptionGivesTheUsageAndTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("an option of no one") << QStringList { "--bogus" } << "Unknown option 'bogus'";
    QTest::newRow("a file name") << QStringList { "variable.txt" } << "unknown argument: variable.txt";
    QTest::newRow("no number of presses") << QStringList { "--history", "many" } << "not many";
    // Zero is a number but no count of presses, so it is refused as a word is; it also takes the
    // form with an equals sign.
    QTest::newRow("none at all") << QStringList { "--history=0" } << "not 0";
    QTest::newRow("two modes") << QStringList { "--history", "--describe" } << "one at a time";
    QTest::newRow("run without a number") << QStringList { "--run" } << "Missing value after '--run'";
    QTest::newRow("run of a word") << QStringList { "--run", "first" } << "not first";
    QTest::newRow("run with more") << QStringList { "--run", "1", "again" } << "nothing more";
    QTest::newRow("export without a folder") << QStringList { "--export", "1" } << "one folder";
    // Qt's options belong to the window; beside ours they are wrong.
    QTest::newRow("Qt's option with ours")
        << QStringList { "-platform", "offscreen", "--history" } << "Unknown option";
}

void CommandLineTest::aWrongOptionGivesTheUsageAndTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    // Nothing may reach standard output, so a script reading it never takes the usage for a
    // result; prefix, reason and usage all go to standard error.
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(QStringLiteral("ventorium: ")), qPrintable(result.err));
    QVERIFY2(result.err.contains(said), qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("Usage: ventorium [OPTION]")), qPrintable(result.err));
}

// Records 25 presses, five more than are printed when no count is given, so that both the limit
// and the order, newest first, show in the output.
void CommandLineTest::historyPrintsTheNewestPresses()
{
    std::vector<history::PressRecord> records;
    for (int i = 1; i <= 25; ++i) {
        history::PressRecord press = PressOf(NumberedRequest(i));
        // The tab would split the title into two columns if it were printed as it is; the expected
        // line below has a space in its place.
        press.request.reportTitle = "press " + std::to_string(i) + "\twith a tab";
        // Only the newest press has failed, so the first line printed shows how a failure reads in
        // the last column.
        if (i == 25)
            press.outcome.failure = history::AttemptFailure { QStringLiteral("StartEngine"),
                QStringLiteral("It could not be started.") };
        records.push_back(press);
    }
    record(records);

    const Run newest = run({ QStringLiteral("--history") });
    QCOMPARE(newest.exitCode, 0);
    QCOMPARE(newest.err, QString());
    const QStringList lines = newest.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 20);
    const QStringList first = lines.front().split(QLatin1Char('\t'));
    // The seven columns are number, time, category, data set, states, title and outcome. The time
    // is on record in UTC and printed in local time, so the expected text is converted too; the
    // program inherits the test's time zone.
    QCOMPARE(first,
        QStringList({ "25",
            QDateTime(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC)
                .toLocalTime()
                .toString("yyyy-MM-dd HH:mm:ss"),
            "Select One or more Tier 1 Categories: County", "VISTAS, 2002 Base Case",
            "Alabama, Arkansas, California", "press 25 with a tab", "Failed: It could not be started." }));
    // Twenty lines from 25 downwards end at 25 - 20 + 1 = 6.
    QCOMPARE(lines.back().section(QLatin1Char('\t'), 0, 0), QStringLiteral("6"));

    // The count is accepted as an argument of its own and after an equals sign. A value starting
    // with a dash is passed whole; the other gets --history put before it.
    for (const QString& three : { QStringLiteral("3"), QStringLiteral("--history=3") }) {
        const QStringList arguments = three.startsWith('-')
            ? QStringList { three }
            : QStringList { QStringLiteral("--history"), three };
        const Run few = run(arguments);
        QCOMPARE(few.exitCode, 0);
        QCOMPARE(few.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);
        QVERIFY(few.out.startsWith(QStringLiteral("25\t")));
    }
}

// The test creates no history here, so a history folder found afterwards could only come from the
// program. An absent history is no error: status 0 and both streams empty.
void CommandLineTest::historyOfNoPressIsEmpty()
{
    const Run result = run({ QStringLiteral("--history") });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QString());
    // Reading made nothing.
    QVERIFY(!QFileInfo::exists(historyFolder()));
}

void CommandLineTest::describeTellsThePairInWords()
{
    const QString pair = home() + QStringLiteral("/pair");
    QVERIFY(QDir().mkpath(pair));
    QVERIFY(WriteFile(pair + QStringLiteral("/variable.txt"), WorkedExampleParameterFile()));
    QVERIFY(WriteFile(pair + QStringLiteral("/getstate.txt"), WorkedExampleStateListFile()));
    QStringList expected;
    // The expected lines come from the same function called in this process, so the comparison is
    // about what the program prints; the title checked below is written out, so the wording is not
    // only compared with itself.
    for (const std::string& line : DescribeEngineFolder(QFile::encodeName(pair).toStdString()).lines)
        expected << Q(line);
    const Run described = run({ QStringLiteral("--describe"), pair });
    QCOMPARE(described.exitCode, 0);
    // Every line is ended by a newline, the last one too.
    QCOMPARE(described.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QVERIFY(described.out.contains(QStringLiteral("Title: Sulfur dioxide by county")));

    // Without a folder, the working directory's pair.
    QVERIFY(QFile::copy(pair + QStringLiteral("/variable.txt"), workdir() + QStringLiteral("/variable.txt")));
    QVERIFY(QFile::copy(pair + QStringLiteral("/getstate.txt"), workdir() + QStringLiteral("/getstate.txt")));
    // The files are the same, so the words must be the same whichever folder they are read from.
    QCOMPARE(run({ QStringLiteral("--describe") }).out, described.out);

    // A malformed pair: its file, line and reason, and 1.
    QVERIFY(WriteFile(pair + QStringLiteral("/getstate.txt"), " 1 \r\n 99 \r\n"));
    const Run malformed = run({ QStringLiteral("--describe"), pair });
    QCOMPARE(malformed.exitCode, 1);
    QCOMPARE(malformed.out, QString());
    QVERIFY2(malformed.err.contains(
                 QStringLiteral("getstate.txt, line 2: state code 99 is not in the state table")),
        qPrintable(malformed.err));
}

void CommandLineTest::runHandsARecordedPressOffAgain()
{
    // These become presses 1 and 2, so the repeat is press 3. The second differs from the first,
    // which shows that the number picks the press and not merely the newest one.
    record({ PressOf(WorkedExampleRequest()), PressOf(Tier2Request()) });
    QVERIFY(!WriteCopyingEngine(workdir()).isEmpty());
    const Run again = run({ QStringLiteral("--run"), QStringLiteral("1") });
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.startsWith(QStringLiteral("Press 1 handed to the query engine again: ")),
        qPrintable(again.out));
    QVERIFY2(again.out.contains(QStringLiteral("recorded as press 3")), qPrintable(again.out));
    // The engine is a process of its own and may write down its run after the program has ended,
    // so this waits for it.
    QTRY_COMPARE(EngineRuns(workdir()).size(), 1);
    QCOMPARE(EngineRuns(workdir()).constFirst().parameterFile, WorkedExampleParameterFile());
    QCOMPARE(EngineRuns(workdir()).constFirst().stateListFile, WorkedExampleStateListFile());

    history::HistoryDatabase history(historyFolder());
    QVERIFY(history.open(history::HistoryDatabase::Mode::Existing));
    const std::optional<history::PressRecord> repeat = history.press(3);
    QVERIFY(repeat);
    // The repeat is a record of its own that points back to the press it repeats, with the working
    // directory of this run.
    QCOMPARE(repeat->repeats, std::optional<qint64>(1));
    QCOMPARE(repeat->parameterFile, WorkedExampleParameterFile());
    QCOMPARE(repeat->workingDirectory, workdir());
    QVERIFY(repeat->outcome.engineStarted());

    const Run never = run({ QStringLiteral("--run"), QStringLiteral("99") });
    QCOMPARE(never.exitCode, 1);
    QVERIFY2(never.err.contains(QStringLiteral("press 99 is not on record")), qPrintable(never.err));
    // A number that is not on record leaves no record itself: the two presses and one repeat are
    // still all there is.
    QCOMPARE(history.count(), qint64(3));
}

void CommandLineTest::runTellsWhatFailed()
{
    record({ PressOf(WorkedExampleRequest()) });
    // No engine in the working directory: the same check as a press.
    const Run failed = run({ QStringLiteral("--run"), QStringLiteral("1") });
    QCOMPARE(failed.exitCode, 1);
    QCOMPARE(failed.out, QString());
    QVERIFY2(failed.err.contains(
                 QStringLiteral("press 1 could not be handed to the query engine: The program \"%1/"
                                "vistas_query.exe\" could not be started: No such file or directory.")
                     .arg(workdir())),
        qPrintable(failed.err));
    // Its files are in place all the same, and the failure is on record.
    QCOMPARE(ReadAll(workdir() + QStringLiteral("/variable.txt")), WorkedExampleParameterFile());
    // The failed attempt is press 2, after the one recorded above. Its step is StartEngine because
    // writing the files had already succeeded, as the check on variable.txt shows.
    history::HistoryDatabase history(historyFolder());
    QVERIFY(history.open(history::HistoryDatabase::Mode::Existing));
    const std::optional<history::PressRecord> repeat = history.press(2);
    QVERIFY(repeat && repeat->outcome.failure);
    QCOMPARE(repeat->outcome.failure->step, QStringLiteral("StartEngine"));
}

void CommandLineTest::exportWritesBothFilesAndReplacesNothing()
{
    record({ PressOf(WorkedExampleRequest()), PressOf(Tier2Request()) });
    const QString there = home() + QStringLiteral("/for a colleague");
    QVERIFY(QDir().mkpath(there));
    const Run written = run({ QStringLiteral("--export"), QStringLiteral("2"), there });
    QCOMPARE(written.exitCode, 0);
    // The expected bytes are made from the request of press 2, so an export of press 1 would not
    // pass.
    QCOMPARE(ReadAll(there + QStringLiteral("/variable.txt")), Bytes(ParameterFileBytes(Tier2Request())));
    QCOMPARE(ReadAll(there + QStringLiteral("/getstate.txt")), Bytes(StateListFileBytes(Tier2Request())));

    // Press 1 has other contents than press 2, so if the refused export had replaced variable.txt,
    // the comparison after it would show that.
    const Run again = run({ QStringLiteral("--export"), QStringLiteral("1"), there });
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(QStringLiteral("already holds variable.txt and getstate.txt")),
        qPrintable(again.err));
    QCOMPARE(ReadAll(there + QStringLiteral("/variable.txt")), Bytes(ParameterFileBytes(Tier2Request())));

    // The folder must exist beforehand; the export does not make it.
    const Run nowhere
        = run({ QStringLiteral("--export"), QStringLiteral("1"), home() + QStringLiteral("/missing") });
    QCOMPARE(nowhere.exitCode, 1);
    QVERIFY2(nowhere.err.contains(QStringLiteral("is not a folder")), qPrintable(nowhere.err));
    QCOMPARE(run({ QStringLiteral("--export"), QStringLiteral("7"), there }).exitCode, 1);
}

// Puts bytes that are no database where the history belongs. The program must say so, and must
// keep the old file under another name instead of deleting it.
void CommandLineTest::aDamagedHistoryIsToldOnStandardError()
{
    QVERIFY(QDir().mkpath(historyFolder()));
    const QByteArray random = RandomBytes(4096, 9);
    QVERIFY(WriteFile(history::HistoryFile(historyFolder()), random));
    const Run result = run({ QStringLiteral("--history") });
    QVERIFY2(
        result.err.contains(QStringLiteral("was damaged: it was moved aside as history.sqlite.damaged-")),
        qPrintable(result.err));
    // The colon keeps the new file name, which has a dash after the same word, out of the count:
    // the damage is told exactly once.
    QCOMPARE(result.err.count(QStringLiteral("damaged:")), 1);
    const QStringList aside = QDir(historyFolder()).entryList({ QStringLiteral("history.sqlite.damaged-*") });
    QCOMPARE(aside.size(), 1);
    // The file set aside has the very bytes it had before, so nothing was written into it first.
    QCOMPARE(ReadAll(historyFolder() + QLatin1Char('/') + aside.front()), random);
}

// Options that belong to Qt must not be taken for a wrong command line. The process is started
// here and not through run, because a window does not end by itself.
void CommandLineTest::qtsOwnOptionsStillStartTheWindow()
{
    QProcess program;
    program.setProcessEnvironment(environment());
    program.start(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/ventorium"),
        { QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style=fusion"),
            QStringLiteral("--qwindowtitle"), QStringLiteral("Given") });
    QVERIFY(program.waitForStarted());
    // A command line would have ended at once; the window stays until it
    // is told to go.
    QVERIFY2(!program.waitForFinished(1500), qPrintable(QString::fromUtf8(program.readAllStandardError())));
    ::kill(pid_t(program.processId()), SIGTERM);
    // SIGTERM must lead to an orderly end. Had the signal killed the process, QProcess would
    // report CrashExit instead of NormalExit.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!program.readAllStandardError().contains("Usage"));
}

// The windows belong to the child process, so the test itself runs on a QCoreApplication and needs
// no display either.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
