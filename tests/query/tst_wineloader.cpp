// An engine that is a Windows program, on a system that cannot run one
// itself: started through Wine as Windows starts it, after Wine's
// c:\ventorium has been made the working directory, and told about where
// there is no Wine or it is no program. A stand-in plays Wine's loader,
// and Wine's prefix is a folder of the test's own.

#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "query/HandOffError.h"
#include "query/WineLoader.h"
#include "support/ChildProcesses.h"
#include "support/EngineScratch.h"
#include "support/TestSupport.h"
#include "support/WineFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace test_support;

namespace {

// Tests StartEngine() on engines that are Windows programs. Each test puts an engine, a loader
// script and some state of Wine's prefix into the scratch folder, starts the engine, and then
// reads either the failure or the record the script leaves at loaderRun(). That record is a list
// of lines, which the tests pick out by index. Where a start must be refused, they also check that
// no record and no child process exist. Described() turns a failure into the user's text, and
// gives an empty string for a start that succeeded.
QString Described(const EngineStart& start)
{
    return start.failure ? QString::fromStdString(DescribeHandOffFailure(*start.failure)) : QString();
}

// What stands at Wine's c:\ventorium before a press.
enum class AtCVentorium {
    // The prefix folder itself is absent here, while in the next case it holds a drive_c without
    // ventorium. A start has to succeed from both.
    NothingNoPrefix,
    NothingInAPrefix,
    LinkToIt,
    RelativeLinkToIt,
    UsersFolder,
    LinkElsewhere,
    File,
    NamedPipe,
};

} // namespace

// Qt Test calls init() and cleanup() around each row of a table, so every row starts from a fresh
// m_wine. A function whose name ends in _data fills the table for the test of the same name.
class WineLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowsEngineStartsAsWindowsStartsIt_data();
    void windowsEngineStartsAsWindowsStartsIt();
    void withoutWineTheStartFailsSayingSo();
    void otherProgramsTheSystemCannotRunStayFailures_data();
    void otherProgramsTheSystemCannotRunStayFailures();
    void mzFileThatIsNoWindowsProgramIsNamedSo_data();
    void mzFileThatIsNoWindowsProgramIsNamedSo();
    void loaderIsFoundOnPath();
    void winesCVentoriumBecomesTheWorkingDirectory_data();
    void winesCVentoriumBecomesTheWorkingDirectory();
    void prefixIsTheOneWineWillUse_data();
    void prefixIsTheOneWineWillUse();
    void startSaysWhetherWineHasAPrefixToPrepare_data();
    void startSaysWhetherWineHasAPrefixToPrepare();

private:
    WineScratch m_wine;
};

void WineLoaderTest::initTestCase()
{
    m_wine.enterCase();
}

void WineLoaderTest::init()
{
    m_wine.enter();
    // A check that fails inside enter() returns from enter() alone, so init() has to ask for
    // itself before it goes on.
    if (QTest::currentTestFailed())
        return;
    // With such a handler the kernel starts the engine itself, and the loader script these tests
    // read from would not be the one that runs.
    if (SystemRunsWindowsPrograms())
        QSKIP("binfmt_misc runs Windows programs on this machine");
}

// Runs after a failed check too, when the test has returned before its own waitpid. The children
// are waited for before the scratch folder is left, as they may still be using it.
void WineLoaderTest::cleanup()
{
    // Wine's own processes leave on their own; the engine is our child.
    WaitForNoChildProcesses(60000);
    m_wine.leave();
}

void WineLoaderTest::windowsEngineStartsAsWindowsStartsIt_data()
{
    QTest::addColumn<bool>("executable");
    // A null array and an empty one differ here: null leaves WINEDEBUG out of the engine's
    // environment, and the test then expects the loader to be given "-all".
    QTest::addColumn<QByteArray>("wineDebug"); // the user's; null: unset
    QTest::newRow("executable") << true << QByteArray();
    // As it comes from a Windows share: no execute bit.
    QTest::newRow("not marked executable") << false << QByteArray();
    // Diagnostics the user asked for reach this program's standard error.
    QTest::newRow("WINEDEBUG set by the user") << true << QByteArray("warn+module");
}

// Compares the script's record line by line: 0 to 3 the argument count and arguments, 4 the
// directory, 5 and 6 the process and its session, 7 WINEDEBUG, 8 to 10 the standard streams.
// value() gives an empty array for a line that is not there, so a short record fails a comparison
// instead of reading past the end.
void WineLoaderTest::windowsEngineStartsAsWindowsStartsIt()
{
    QFETCH(bool, executable);
    QFETCH(QByteArray, wineDebug);
    m_wine.useLoaderScript();
    QVERIFY(QFile::setPermissions(
        m_wine.engine(), executable ? kExecutable : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    std::vector<EngineVariable> variables;
    variables.push_back(
        { "WINEDEBUG", wineDebug.isNull() ? std::nullopt : std::optional(wineDebug.toStdString()) });

    const EngineStart start = StartEngine(QFile::encodeName(m_wine.workdir()).toStdString(), variables);
    QVERIFY2(!start.failure, qPrintable(Described(start)));
    QVERIFY(start.processId > 0);
    // StartEngine() returns without waiting for the engine to end, so the record may appear some
    // time later.
    QTRY_VERIFY(QFileInfo::exists(m_wine.loaderRun()));
    const QList<QByteArray> run = ReadAll(m_wine.loaderRun()).split('\n');
    // The checks on children come before waitpid: a child that has ended stays visible as a zombie
    // until it is reaped. Exactly one child means that the start left no helper process of its own
    // behind.
    QTRY_VERIFY(ZombieChildren().contains(start.processId));
    QCOMPARE(ChildProcesses().size(), 1);
    waitpid(static_cast<pid_t>(start.processId), nullptr, 0);
    // `start /max` with the engine's path inside Wine, the directory
    // inherited.
    QCOMPARE(run.mid(0, 4), (QList<QByteArray> { "3", "start", "/max", "c:\\ventorium\\vistas_query.exe" }));
    QCOMPARE(run.value(4), QFile::encodeName(QDir::currentPath()));
    // In a session of its own, as the engine itself would be.
    QCOMPARE(run.value(6), run.value(5));
    // The process that runs the loader is the very one StartEngine() reported, not a child of it,
    // so waiting for that number is waiting for the loader.
    QCOMPARE(run.value(5).toLongLong(), start.processId);
    QCOMPARE(run.value(7), wineDebug.isNull() ? QByteArray("-all") : wineDebug);
    // Nothing reaches this program's terminal but what the user asked for.
    QCOMPARE(run.value(8), QByteArray("/dev/null"));
    QCOMPARE(run.value(9), QByteArray("/dev/null"));
    // What this process's own standard error leads to. The loader's must lead to the same place
    // when the user set WINEDEBUG, and to /dev/null otherwise.
    const QByteArray ownError = QFile::encodeName(LinkText(QStringLiteral("/proc/self/fd/2")));
    QCOMPARE(run.value(10), wineDebug.isNull() ? QByteArray("/dev/null") : ownError);
    QCOMPARE(Look(m_wine.cVentorium()), QStringLiteral("link to ") + m_wine.workdir());
}

void WineLoaderTest::withoutWineTheStartFailsSayingSo()
{
    QVERIFY(WriteFile(m_wine.engine(), WindowsProgram(), kExecutable));
    // One candidate is a path and the other a bare name to be looked up on PATH; neither can be
    // found, even on a machine that has Wine.
    SetWineLoaderCandidates({ "/nonexistent/wine64", "no-such-wine-loader" });

    const EngineStart start = StartEngine(m_wine.workdir().toStdString());
    QVERIFY(start.failure);
    // The failure names the engine's file and not a loader, since the engine is what the user
    // knows.
    const HandOffFailure expected { HandOffStep::StartEngine, m_wine.engine().toStdString(),
        HandOffError::WindowsProgramWithoutWine };
    QCOMPARE(*start.failure, expected);
    QCOMPARE(start.processId, 0LL);
    QVERIFY(ChildProcesses().isEmpty());
    const std::string told = DescribeHandOffFailure(*start.failure);
    QVERIFY2(told.find("It is a Windows program") != std::string::npos, told.c_str());
    QVERIFY2(told.find("installing Wine") != std::string::npos, told.c_str());
    // Without Wine, Wine's prefix is not touched either.
    QCOMPARE(Look(m_wine.prefix()), QStringLiteral("nothing"));
}

void WineLoaderTest::otherProgramsTheSystemCannotRunStayFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("error");
    QTest::newRow("no program at all") << QByteArray("plain text, no program\n") << true << ENOEXEC;
    // A missing execute bit is overlooked for a Windows program, but a shell script without it
    // must still fail with EACCES.
    QTest::newRow("not executable, no Windows program")
        << QByteArray("#!/bin/sh\nexit 0\n") << false << EACCES;
    // The mark is the two bytes "MZ". A file that ends after the first must be told from a Windows
    // program without relying on a second byte.
    QTest::newRow("one byte of the mark") << QByteArray("M") << true << ENOEXEC;
}

// A working loader is on offer in each row, so a record at loaderRun() would show that a file was
// wrongly handed to Wine. The system's own error has to come back unchanged.
void WineLoaderTest::otherProgramsTheSystemCannotRunStayFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(int, error);
    QVERIFY(WriteFile(m_wine.engine(), content,
        executable ? kExecutable : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString loader = WriteLoaderScript(m_wine.path());
    SetWineLoaderCandidates({ loader.toStdString() });

    const EngineStart start = StartEngine(m_wine.workdir().toStdString());
    QVERIFY(start.failure);
    QCOMPARE(start.failure->error, std::error_code(error, std::generic_category()));
    // Something that must not happen cannot be waited for, so a script started by mistake gets 100
    // ms to leave its record before the check that there is none.
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(m_wine.loaderRun()));
    QVERIFY(ChildProcesses().isEmpty());
}

void WineLoaderTest::mzFileThatIsNoWindowsProgramIsNamedSo_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("wineInstalled");
    QTest::newRow("the mark alone") << QByteArray("MZ") << true;
    // The length 8 is given because the bytes contain zeros, at which a plain string would end.
    // With 120 more zeros the file has 128 bytes, enough for the 64-byte DOS header, but the
    // offset stored at its end is 0 and leads to no Windows header.
    QTest::newRow("a DOS header and nothing after it")
        << (QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + QByteArray(120, '\0')) << true;
    // The last four of the 64 bytes are the offset of the Windows header. All 0xFF they read
    // 4294967295, far past the end of the file, so the offset must be checked before it is
    // followed.
    QTest::newRow("the header's offset beyond the file")
        << QByteArray("MZ").leftJustified(64, '\xFF') << true;
    // Being a Windows file is not enough: a library cannot be started, so it is refused like the
    // broken headers above.
    QTest::newRow("a Windows library") << WindowsFile(0x2022) << true;
    QTest::newRow("a DOS header, no Wine either") << QByteArray("MZ").leftJustified(200, '\0') << false;
}

// Not handed to Wine to fail on standard error long after: the failure
// path says at once what the file is.
void WineLoaderTest::mzFileThatIsNoWindowsProgramIsNamedSo()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, wineInstalled);
    m_wine.useLoaderScript();
    QVERIFY(WriteFile(m_wine.engine(), content, kExecutable));
    // An empty list leaves no loader to find. The message must still be about the file, because
    // the file is judged before Wine is missed.
    if (!wineInstalled)
        SetWineLoaderCandidates({});

    const EngineStart start = StartEngine(m_wine.workdir().toStdString());
    QVERIFY(start.failure);
    QCOMPARE(start.failure->step, HandOffStep::StartEngine);
    QCOMPARE(start.failure->path, m_wine.engine().toStdString());
    const QString told = Described(start);
    QVERIFY2(told.contains(QLatin1String("It starts with \"MZ\"")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("it is no Windows program")), qPrintable(told));
    // Advice to install Wine would mislead here, as Wine could not run this file either.
    QVERIFY2(!told.contains(QLatin1String("installing Wine")), qPrintable(told));
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(m_wine.loaderRun()));
    QVERIFY(ChildProcesses().isEmpty());
    // The refusal comes before any work on the prefix: not even its folder has been made.
    QCOMPARE(Look(m_wine.prefix()), QStringLiteral("nothing"));
}

void WineLoaderTest::loaderIsFoundOnPath()
{
    const QString bin = m_wine.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(WriteFile(bin + QStringLiteral("/wine64"), "#!/bin/sh\n", kExecutable));
    const QByteArray path = qgetenv("PATH");
    // PATH is replaced and not extended, so a Wine installed on the machine cannot be found in
    // place of the one in bin.
    qputenv("PATH", QFile::encodeName(bin) + ":/nonexistent");
    // The candidates are tried past a missing one: the absolute path does not exist, so the bare
    // name is looked up and found in bin.
    SetWineLoaderCandidates({ "/nonexistent/wine64", "wine64" });
    const std::string found = FindWineLoader();
    SetWineLoaderCandidates({ "wine" });
    const std::string notFound = FindWineLoader();
    // Put back before the comparisons, because a failed QCOMPARE returns at once and the later
    // tests would run with the changed PATH.
    qputenv("PATH", path);
    QCOMPARE(QString::fromStdString(found), bin + QStringLiteral("/wine64"));
    QCOMPARE(QString::fromStdString(notFound), QString());
}

void WineLoaderTest::winesCVentoriumBecomesTheWorkingDirectory_data()
{
    // Held as an int, since the enum is not declared to Qt's meta-type system; the test casts it
    // back.
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("reason"); // empty: the engine starts
    using A = AtCVentorium;
    QTest::newRow("nothing, no prefix yet") << int(A::NothingNoPrefix) << QString();
    QTest::newRow("nothing, in a prefix Wine made") << int(A::NothingInAPrefix) << QString();
    QTest::newRow("a link to the working directory") << int(A::LinkToIt) << QString();
    QTest::newRow("a relative link to it") << int(A::RelativeLinkToIt) << QString();
    QTest::newRow("a folder of the user's") << int(A::UsersFolder) << "A folder of its own stands there";
    QTest::newRow("a link to another place")
        << int(A::LinkElsewhere) << "A link to another place stands there";
    QTest::newRow("a file") << int(A::File) << "Something that is no folder stands there";
    // Looked at, never opened: it holds nothing up.
    QTest::newRow("a named pipe") << int(A::NamedPipe) << "Something that is no folder stands there";
}

// One body serves both outcomes. An empty reason means that the start succeeds and c:\ventorium
// leads to the working directory; any other is text the failure must contain, and what stood there
// must be unchanged.
void WineLoaderTest::winesCVentoriumBecomesTheWorkingDirectory()
{
    QFETCH(int, before);
    QFETCH(QString, reason);
    m_wine.useLoaderScript();
    const QString elsewhere = m_wine.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    // The other cases put something into drive_c, or need it to be there and empty, so it is made
    // before the switch.
    if (AtCVentorium(before) != AtCVentorium::NothingNoPrefix)
        QVERIFY(QDir().mkpath(m_wine.prefix() + QStringLiteral("/drive_c")));
    switch (AtCVentorium(before)) {
    case AtCVentorium::NothingNoPrefix:
    case AtCVentorium::NothingInAPrefix:
        break;
    case AtCVentorium::LinkToIt:
        QVERIFY(QFile::link(m_wine.workdir(), m_wine.cVentorium()));
        break;
    case AtCVentorium::RelativeLinkToIt:
        // A relative link is resolved from the folder it stands in, drive_c: the first ".." is the
        // prefix, the second the folder that holds the prefix, and ventorium in that is the
        // working directory.
        QVERIFY(::symlink("../../ventorium", QFile::encodeName(m_wine.cVentorium()).constData()) == 0);
        break;
    case AtCVentorium::UsersFolder:
        QVERIFY(QDir().mkpath(m_wine.cVentorium()));
        // The folder gets a file, so that it is plainly in use and not an empty one that could be
        // replaced without loss.
        QVERIFY(WriteFile(m_wine.cVentorium() + QStringLiteral("/report.txt"), "the user's report\n",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        break;
    case AtCVentorium::LinkElsewhere:
        QVERIFY(QFile::link(elsewhere, m_wine.cVentorium()));
        break;
    case AtCVentorium::File:
        QVERIFY(WriteFile(m_wine.cVentorium(), "a file\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        break;
    case AtCVentorium::NamedPipe:
        // Opening a named pipe for reading blocks until something opens it for writing, and here
        // nothing does.
        QVERIFY(::mkfifo(QFile::encodeName(m_wine.cVentorium()).constData(), 0600) == 0);
        break;
    }
    // Taken before the start, to show afterwards that a refused start, or one that found a fitting
    // relative link, changed nothing.
    const QString lookBefore = Look(m_wine.cVentorium());

    QElapsedTimer timer;
    timer.start();
    const EngineStart start = StartEngine(QFile::encodeName(m_wine.workdir()).toStdString());
    QVERIFY2(timer.elapsed() < 10000, "the start waited on what stands at c:\\ventorium");
    if (reason.isEmpty()) {
        QVERIFY2(!start.failure, qPrintable(Described(start)));
        QTRY_VERIFY(QFileInfo::exists(m_wine.loaderRun()));
        waitpid(static_cast<pid_t>(start.processId), nullptr, 0);
        // Look() tells a link by the target written in it. A link that already leads to the right
        // place is not rewritten, so its relative target stays, while the other cases end with the
        // full path.
        if (AtCVentorium(before) == AtCVentorium::RelativeLinkToIt)
            QCOMPARE(Look(m_wine.cVentorium()), lookBefore); // kept as it was
        else
            QCOMPARE(Look(m_wine.cVentorium()), QStringLiteral("link to ") + m_wine.workdir());
        // The engine's files are the working directory's, seen from Wine.
        QCOMPARE(QFileInfo(m_wine.cVentorium() + QLatin1Char('/') + QLatin1String(kEngineFileName))
                     .canonicalFilePath(),
            QFileInfo(m_wine.engine()).canonicalFilePath());
        // The checks below are for refused starts alone.
        return;
    }
    QVERIFY(start.failure);
    QCOMPARE(start.processId, 0LL);
    const QString told = Described(start);
    // The message has to name both places in quotes, the one in the way and the one wanted, so
    // that the user can sort it out.
    QVERIFY2(told.contains(QLatin1Char('"') + m_wine.cVentorium() + QLatin1Char('"')), qPrintable(told));
    QVERIFY2(told.contains(QLatin1Char('"') + m_wine.workdir() + QLatin1Char('"')), qPrintable(told));
    QVERIFY2(told.contains(reason), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("It was left as it is")), qPrintable(told));
    QCOMPARE(Look(m_wine.cVentorium()), lookBefore);
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(m_wine.loaderRun()));
    QVERIFY(ChildProcesses().isEmpty());
}

void WineLoaderTest::prefixIsTheOneWineWillUse_data()
{
    QTest::addColumn<QString>("winePrefix"); // the engine's; "unset" for none
    QTest::addColumn<QString>("home"); // likewise
    QTest::addColumn<QString>("link"); // where c:\ventorium is made; empty: nowhere
    QTest::addColumn<QString>("wineGets"); // the WINEPREFIX Wine's loader is given
    // "@" stands for the test's folder.
    QTest::newRow("WINEPREFIX") << "@/given"
                                << "@/home"
                                << "@/given/drive_c/ventorium"
                                << "@/given";
    // The link's path has no doubled slash, yet the loader is given WINEPREFIX exactly as it was
    // set, slash included.
    QTest::newRow("WINEPREFIX with a slash at its end") << "@/given/"
                                                        << "@/home"
                                                        << "@/given/drive_c/ventorium"
                                                        << "@/given/";
    QTest::newRow("no WINEPREFIX: the home folder's .wine") << "unset"
                                                            << "@/home"
                                                            << "@/home/.wine/drive_c/ventorium"
                                                            << "(unset)";
    // Counted as unset, and left out, so that Wine takes the same prefix.
    QTest::newRow("WINEPREFIX empty: the home folder's .wine") << ""
                                                               << "@/home"
                                                               << "@/home/.wine/drive_c/ventorium"
                                                               << "(unset)";
    // A relative prefix is refused, not resolved against some directory, and HOME does not step in
    // for it.
    QTest::newRow("WINEPREFIX not absolute") << "given"
                                             << "@/home" << QString() << QString();
    QTest::newRow("no WINEPREFIX, HOME empty") << "unset"
                                               << "" << QString() << QString();
    QTest::newRow("WINEPREFIX empty, HOME empty") << ""
                                                  << "" << QString() << QString();
}

void WineLoaderTest::prefixIsTheOneWineWillUse()
{
    QFETCH(QString, winePrefix);
    QFETCH(QString, home);
    QFETCH(QString, link);
    QFETCH(QString, wineGets);
    m_wine.useLoaderScript();
    // Takes its text by value because replace() changes the string in place.
    const auto here = [this](QString text) { return text.replace(QLatin1Char('@'), m_wine.path()); };
    QVERIFY(QDir().mkpath(here(QStringLiteral("@/home"))));
    // "unset" becomes an EngineVariable without a value, while an empty string is passed on as a
    // variable that is set but empty. The table needs both, as they reach the start by different
    // ways.
    const auto variable = [&](const char* name, const QString& value) {
        return EngineVariable { name,
            value == QLatin1String("unset") ? std::nullopt : std::optional(here(value).toStdString()) };
    };
    const std::vector<EngineVariable> variables { variable("WINEPREFIX", winePrefix),
        variable("HOME", home) };

    const EngineStart start = StartEngine(QFile::encodeName(m_wine.workdir()).toStdString(), variables);
    if (link.isEmpty()) {
        QVERIFY(start.failure);
        QVERIFY2(Described(start).contains(QLatin1String("not an absolute path, so Wine cannot run")),
            qPrintable(Described(start)));
        // These three are what the setup made; a further name would be something the refused start
        // left behind. entryList() sorts by name, so the order is fixed.
        QCOMPARE(QDir(m_wine.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList { "home", "ventorium", "wine-loader" }));
        // Hidden entries are asked for because .wine starts with a dot and would otherwise be
        // passed over.
        QCOMPARE(QDir(here(QStringLiteral("@/home")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
        // A relative prefix, if used after all, would have been made in the directory this process
        // runs in.
        QVERIFY(!QFileInfo::exists(QStringLiteral("given")));
        return;
    }
    QVERIFY2(!start.failure, qPrintable(Described(start)));
    QTRY_VERIFY(QFileInfo::exists(m_wine.loaderRun()));
    waitpid(static_cast<pid_t>(start.processId), nullptr, 0);
    QCOMPARE(Look(here(link)), QStringLiteral("link to ") + m_wine.workdir());
    QCOMPARE(ReadAll(m_wine.loaderRun()).split('\n').value(11), QFile::encodeName(here(wineGets)));
    QVERIFY(start.wine);
    // The expected prefix is worked out from the link: "@/given/drive_c/ventorium" without its
    // last part is "@/given/drive_c", and without "/drive_c" it is "@/given". So the reported
    // prefix has no slash at its end, even in the row where WINEPREFIX has one.
    QCOMPARE(Q(start.wine->prefix), QFileInfo(here(link)).path().chopped(QStringLiteral("/drive_c").size()));
    // Neither this process's own WINEPREFIX nor the other place.
    QCOMPARE(Look(m_wine.prefix()), QStringLiteral("nothing"));
}

void WineLoaderTest::startSaysWhetherWineHasAPrefixToPrepare_data()
{
    QTest::addColumn<QString>("before"); // what stands at the prefix: nothing, made, or Wine's own
    QTest::addColumn<bool>("preparing");
    QTest::newRow("no prefix yet") << "nothing" << true;
    // As an earlier start of ours left it, before Wine ran there.
    QTest::newRow("a prefix Wine has not run in") << "made" << true;
    // A drive_c folder does not settle it, since a start makes one itself for the link; the file
    // Wine writes into its prefix does.
    QTest::newRow("a prefix Wine has made") << "Wine's" << false;
}

// Wine, in a prefix it never ran in, first makes it (some seconds with a
// window of its own) and only then starts the engine: the start says so.
void WineLoaderTest::startSaysWhetherWineHasAPrefixToPrepare()
{
    QFETCH(QString, before);
    QFETCH(bool, preparing);
    m_wine.useLoaderScript();
    if (before != QLatin1String("nothing"))
        QVERIFY(QDir().mkpath(m_wine.prefix() + QStringLiteral("/drive_c")));
    // Wine keeps .update-timestamp in a prefix it has set up, so writing it makes the folder pass
    // for one Wine has run in.
    if (before == QLatin1String("Wine's"))
        QVERIFY(WriteFile(m_wine.prefix() + QStringLiteral("/.update-timestamp"), "1676758571\n"));

    const EngineStart start = StartEngine(QFile::encodeName(m_wine.workdir()).toStdString());
    QVERIFY2(!start.failure, qPrintable(Described(start)));
    QVERIFY(start.wine);
    QCOMPARE(Q(start.wine->prefix), m_wine.prefix());
    QCOMPARE(start.wine->preparingPrefix, preparing);
    QTRY_VERIFY(QFileInfo::exists(m_wine.loaderRun()));
    waitpid(static_cast<pid_t>(start.processId), nullptr, 0);

    // An engine the system runs itself is no start through Wine.
    QVERIFY(QFile::remove(m_wine.engine()));
    // The loader script is still on offer, so an empty start.wine shows that the engine's own kind
    // decided, not the lack of a loader.
    QVERIFY(!WriteScriptEngine(m_wine.workdir(), "exit 0").isEmpty());
    const EngineStart own = StartEngine(QFile::encodeName(m_wine.workdir()).toStdString());
    QVERIFY2(!own.failure, qPrintable(Described(own)));
    QVERIFY(!own.wine);
    waitpid(static_cast<pid_t>(own.processId), nullptr, 0);
}

// The tests wait with QTRY_VERIFY and qWait, which process events, so they get a QCoreApplication;
// no window is needed.
QTEST_GUILESS_MAIN(WineLoaderTest)
#include "tst_wineloader.moc"
