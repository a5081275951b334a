// An engine that is a Windows program, on a system that cannot run one
// itself: started through Wine as Windows starts it, after Wine's
// c:\ventorium has been made the working directory, and told about where
// there is no Wine or it is no program. Most cases use a stand-in for
// Wine's loader and a prefix in the test's own folder; the press through
// real Wine uses the Windows stand-in engine and the prefix that the
// windows_setup test makes.

#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "query/HandOffError.h"
#include "query/WineLoader.h"
#include "support/ChildProcesses.h"
#include "support/EngineFileFixtures.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/ReadQueryRequest.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

constexpr QFileDevice::Permissions kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup;

bool WriteFileWith(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.setPermissions(permissions);
}

// The headers of a Windows file: "MZ", the offset of the PE header at
// 0x3C, "PE\0\0" and the file header's characteristics (0x0022: an
// executable image; with 0x2000 it is a library).
QByteArray WindowsFile(quint16 characteristics)
{
    QByteArray bytes(512, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = char(0x80);
    bytes.replace(0x80, 4, QByteArray("PE\0\0", 4));
    bytes[0x84] = char(0x64); // x86-64
    bytes[0x85] = char(0x86);
    bytes[0x80 + 22] = char(characteristics & 0xFF);
    bytes[0x80 + 23] = char(characteristics >> 8);
    return bytes;
}

// What a Windows program's file starts with, and nothing this system runs.
const QByteArray kWindowsProgram = WindowsFile(0x0022);

// A stand-in for Wine's loader that notes, one per line in loader-run.txt
// beside itself: its argument count and arguments, its current directory,
// its process and session, WINEDEBUG, and where its standard input, output
// and error lead.
QString WriteLoaderScript(const QString& dir)
{
    const QString path = dir + QStringLiteral("/wine-loader");
    const QByteArray script
        = "#!/bin/sh\n"
          "out=\"$(dirname \"$0\")/loader-run.txt\"\n"
          "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
          "{ printf '%s\\n' \"$#\" \"$@\" \"$PWD\" \"$$\" \"$(cut -d' ' -f6 /proc/$$/stat)\"\n"
          "  printf '%s\\n' \"${WINEDEBUG-(unset)}\" \"$fds\"; } > \"$out.partial\"\n"
          "mv \"$out.partial\" \"$out\"\n";
    return WriteFileWith(path, script, kExecutable) ? path : QString();
}

// Whether binfmt_misc already hands Windows programs to an interpreter:
// then the system runs them itself and the hand-off leaves them to it.
bool SystemRunsWindowsPrograms()
{
    const QDir handlers(QStringLiteral("/proc/sys/fs/binfmt_misc"));
    for (const QString& name : handlers.entryList(QDir::Files)) {
        const QByteArray entry = ReadAll(handlers.filePath(name));
        if (entry.startsWith("enabled") && entry.contains("magic 4d5a"))
            return true;
    }
    return false;
}

QString Described(const EngineStart& start)
{
    return start.failure ? QString::fromStdString(DescribeHandOffFailure(*start.failure)) : QString();
}

// What stands at Wine's c:\ventorium before a press.
enum class AtCVentorium {
    NothingNoPrefix,
    NothingInAPrefix,
    LinkToIt,
    RelativeLinkToIt,
    UsersFolder,
    LinkElsewhere,
    File,
    NamedPipe,
};

// The text of a link, as it stands.
QString LinkText(const QString& path)
{
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(text, length));
}

// How a thing at a path looks without following it: kind, link text and,
// for a folder, what it holds.
QString Look(const QString& path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link to ") + LinkText(path);
    if (S_ISDIR(status.st_mode)) {
        QString look = QStringLiteral("folder holding");
        for (const QString& name :
            QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            look += QLatin1Char(' ') + name + QLatin1Char('=')
                + QString::fromLatin1(ReadAll(path + '/' + name));
        return look;
    }
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("named pipe");
    return QStringLiteral("file holding ") + QString::fromLatin1(ReadAll(path));
}

} // namespace

class tst_HandOffWine : public QObject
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
    void pressRunsTheWindowsStandInThroughWine();
    void pressWithoutWineWarnsOfIt();
    void pressWarnsOfTheUsersFolderAtCVentorium();

private:
    QAbstractButton* execBut() const { return m_window->findChild<QPushButton*>(QStringLiteral("ExecBut")); }
    void openWindow();
    // Presses ExecBut, closes Default Values, and returns the text of the
    // warning after the further attempt (empty where there was none).
    QString pressForTheWarning();
    QString workdir() const { return m_base->filePath(QStringLiteral("ventorium")); }
    QString engine() const { return workdir() + QLatin1Char('/') + QLatin1String(kEngineFileName); }
    QString prefix() const { return m_base->filePath(QStringLiteral("wine-prefix")); }
    QString cVentorium() const { return prefix() + QStringLiteral("/drive_c/ventorium"); }
    QString loaderRun() const { return m_base->filePath(QStringLiteral("loader-run.txt")); }
    // The Windows program as the engine, the loader stand-in as Wine.
    void useLoaderScript();

    QByteArray m_buildPrefix; // the windows_setup test's, given by CTest
    std::unique_ptr<QTemporaryDir> m_base;
    QPointer<frmMain> m_window;
};

void tst_HandOffWine::initTestCase()
{
    IsolateSettings();
    // Wine's desktop process would try to reach an X server.
    qunsetenv("DISPLAY");
    m_buildPrefix = qgetenv("WINEPREFIX");
}

void tst_HandOffWine::init()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
    QVERIFY(QDir().mkpath(workdir()));
    // Whatever the hand-off makes for Wine lands in the test's own folder.
    qputenv("WINEPREFIX", QFile::encodeName(prefix()));
    if (SystemRunsWindowsPrograms())
        QSKIP("binfmt_misc runs Windows programs on this machine");
}

void tst_HandOffWine::cleanup()
{
    SetWineLoaderCandidates(DefaultWineLoaderCandidates());
    if (m_window)
        m_window->close();
    delete m_window.data();
    // Wine's own processes leave on their own; the engine is our child.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), 60000);
    qputenv("WINEPREFIX", m_buildPrefix);
    m_base.reset();
}

void tst_HandOffWine::openWindow()
{
    m_window = new frmMain(workdir());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(execBut());
}

QString tst_HandOffWine::pressForTheWarning()
{
    execBut()->click();
    frmDefault* dialog = m_window->defaultDialog();
    if (!dialog->isVisible())
        return {};
    MessageBoxAnswerer answerer;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !answerer.seen.isEmpty(); }, 5000))
        return {};
    return answerer.seen.first().text;
}

void tst_HandOffWine::useLoaderScript()
{
    QVERIFY(WriteFileWith(engine(), kWindowsProgram, kExecutable));
    const QString loader = WriteLoaderScript(m_base->path());
    QVERIFY(!loader.isEmpty());
    SetWineLoaderCandidates({ "/nonexistent/wine64", loader.toStdString() });
}

void tst_HandOffWine::windowsEngineStartsAsWindowsStartsIt_data()
{
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QByteArray>("wineDebug"); // the user's; null: unset
    QTest::newRow("executable") << true << QByteArray();
    // As it comes from a Windows share: no execute bit.
    QTest::newRow("not marked executable") << false << QByteArray();
    // Diagnostics the user asked for reach this program's standard error.
    QTest::newRow("WINEDEBUG set by the user") << true << QByteArray("warn+module");
}

void tst_HandOffWine::windowsEngineStartsAsWindowsStartsIt()
{
    QFETCH(bool, executable);
    QFETCH(QByteArray, wineDebug);
    useLoaderScript();
    QVERIFY(QFile::setPermissions(
        engine(), executable ? kExecutable : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    std::vector<EngineVariable> variables;
    variables.push_back(
        { "WINEDEBUG", wineDebug.isNull() ? std::nullopt : std::optional(wineDebug.toStdString()) });

    const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString(), variables);
    QVERIFY2(!start.failure, qPrintable(Described(start)));
    QVERIFY(start.processId > 0);
    QTRY_VERIFY(QFileInfo::exists(loaderRun()));
    const QList<QByteArray> run = ReadAll(loaderRun()).split('\n');
    QTRY_VERIFY(ZombieChildren().contains(start.processId));
    QCOMPARE(ChildProcesses().size(), 1);
    waitpid(static_cast<pid_t>(start.processId), nullptr, 0);
    // `start /max` with the engine's path inside Wine, the directory
    // inherited.
    QCOMPARE(run.mid(0, 4), (QList<QByteArray> { "3", "start", "/max", "c:\\ventorium\\vistas_query.exe" }));
    QCOMPARE(run.value(4), QFile::encodeName(QDir::currentPath()));
    // In a session of its own, as the engine itself would be.
    QCOMPARE(run.value(6), run.value(5));
    QCOMPARE(run.value(5).toLongLong(), start.processId);
    QCOMPARE(run.value(7), wineDebug.isNull() ? QByteArray("-all") : wineDebug);
    // Nothing reaches this program's terminal but what the user asked for.
    QCOMPARE(run.value(8), QByteArray("/dev/null"));
    QCOMPARE(run.value(9), QByteArray("/dev/null"));
    const QByteArray ownError = QFile::encodeName(LinkText(QStringLiteral("/proc/self/fd/2")));
    QCOMPARE(run.value(10), wineDebug.isNull() ? QByteArray("/dev/null") : ownError);
    QCOMPARE(Look(cVentorium()), QStringLiteral("link to ") + workdir());
}

void tst_HandOffWine::withoutWineTheStartFailsSayingSo()
{
    QVERIFY(WriteFileWith(engine(), kWindowsProgram, kExecutable));
    SetWineLoaderCandidates({ "/nonexistent/wine64", "no-such-wine-loader" });

    const EngineStart start = StartEngine(workdir().toStdString());
    QVERIFY(start.failure);
    const HandOffFailure expected { HandOffStep::StartEngine, engine().toStdString(),
        HandOffError::WindowsProgramWithoutWine };
    QCOMPARE(*start.failure, expected);
    QCOMPARE(start.processId, 0LL);
    QVERIFY(ChildProcesses().isEmpty());
    const std::string told = DescribeHandOffFailure(*start.failure);
    QVERIFY2(told.find("It is a Windows program") != std::string::npos, told.c_str());
    QVERIFY2(told.find("installing Wine") != std::string::npos, told.c_str());
    // Without Wine, Wine's prefix is not touched either.
    QCOMPARE(Look(prefix()), QStringLiteral("nothing"));
}

void tst_HandOffWine::otherProgramsTheSystemCannotRunStayFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<int>("error");
    QTest::newRow("no program at all") << QByteArray("plain text, no program\n") << true << ENOEXEC;
    QTest::newRow("not executable, no Windows program")
        << QByteArray("#!/bin/sh\nexit 0\n") << false << EACCES;
    QTest::newRow("one byte of the mark") << QByteArray("M") << true << ENOEXEC;
}

void tst_HandOffWine::otherProgramsTheSystemCannotRunStayFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(int, error);
    QVERIFY(WriteFileWith(
        engine(), content, executable ? kExecutable : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString loader = WriteLoaderScript(m_base->path());
    SetWineLoaderCandidates({ loader.toStdString() });

    const EngineStart start = StartEngine(workdir().toStdString());
    QVERIFY(start.failure);
    QCOMPARE(start.failure->error, std::error_code(error, std::generic_category()));
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(loaderRun()));
    QVERIFY(ChildProcesses().isEmpty());
}

void tst_HandOffWine::mzFileThatIsNoWindowsProgramIsNamedSo_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("wineInstalled");
    QTest::newRow("the mark alone") << QByteArray("MZ") << true;
    QTest::newRow("a DOS header and nothing after it")
        << (QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + QByteArray(120, '\0')) << true;
    QTest::newRow("the header's offset beyond the file")
        << QByteArray("MZ").leftJustified(64, '\xFF') << true;
    QTest::newRow("a Windows library") << WindowsFile(0x2022) << true;
    QTest::newRow("a DOS header, no Wine either") << QByteArray("MZ").leftJustified(200, '\0') << false;
}

// Not handed to Wine to fail on standard error long after: the failure
// path says at once what the file is.
void tst_HandOffWine::mzFileThatIsNoWindowsProgramIsNamedSo()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, wineInstalled);
    useLoaderScript();
    QVERIFY(WriteFileWith(engine(), content, kExecutable));
    if (!wineInstalled)
        SetWineLoaderCandidates({});

    const EngineStart start = StartEngine(workdir().toStdString());
    QVERIFY(start.failure);
    QCOMPARE(start.failure->step, HandOffStep::StartEngine);
    QCOMPARE(start.failure->path, engine().toStdString());
    const QString told = Described(start);
    QVERIFY2(told.contains(QLatin1String("It starts with \"MZ\"")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("it is no Windows program")), qPrintable(told));
    QVERIFY2(!told.contains(QLatin1String("installing Wine")), qPrintable(told));
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(loaderRun()));
    QVERIFY(ChildProcesses().isEmpty());
    QCOMPARE(Look(prefix()), QStringLiteral("nothing"));
}

void tst_HandOffWine::loaderIsFoundOnPath()
{
    const QString bin = m_base->filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(WriteFileWith(bin + QStringLiteral("/wine64"), "#!/bin/sh\n", kExecutable));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":/nonexistent");
    SetWineLoaderCandidates({ "/nonexistent/wine64", "wine64" });
    const std::string found = FindWineLoader();
    SetWineLoaderCandidates({ "wine" });
    const std::string notFound = FindWineLoader();
    qputenv("PATH", path);
    QCOMPARE(QString::fromStdString(found), bin + QStringLiteral("/wine64"));
    QCOMPARE(QString::fromStdString(notFound), QString());
}

void tst_HandOffWine::winesCVentoriumBecomesTheWorkingDirectory_data()
{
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

void tst_HandOffWine::winesCVentoriumBecomesTheWorkingDirectory()
{
    QFETCH(int, before);
    QFETCH(QString, reason);
    useLoaderScript();
    const QString elsewhere = m_base->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    if (AtCVentorium(before) != AtCVentorium::NothingNoPrefix)
        QVERIFY(QDir().mkpath(prefix() + QStringLiteral("/drive_c")));
    switch (AtCVentorium(before)) {
    case AtCVentorium::NothingNoPrefix:
    case AtCVentorium::NothingInAPrefix:
        break;
    case AtCVentorium::LinkToIt:
        QVERIFY(QFile::link(workdir(), cVentorium()));
        break;
    case AtCVentorium::RelativeLinkToIt:
        QVERIFY(::symlink("../../ventorium", QFile::encodeName(cVentorium()).constData()) == 0);
        break;
    case AtCVentorium::UsersFolder:
        QVERIFY(QDir().mkpath(cVentorium()));
        QVERIFY(WriteFileWith(cVentorium() + QStringLiteral("/report.txt"), "the user's report\n",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        break;
    case AtCVentorium::LinkElsewhere:
        QVERIFY(QFile::link(elsewhere, cVentorium()));
        break;
    case AtCVentorium::File:
        QVERIFY(WriteFileWith(cVentorium(), "a file\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        break;
    case AtCVentorium::NamedPipe:
        QVERIFY(::mkfifo(QFile::encodeName(cVentorium()).constData(), 0600) == 0);
        break;
    }
    const QString lookBefore = Look(cVentorium());

    QElapsedTimer timer;
    timer.start();
    const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString());
    QVERIFY2(timer.elapsed() < 10000, "the start waited on what stands at c:\\ventorium");
    if (reason.isEmpty()) {
        QVERIFY2(!start.failure, qPrintable(Described(start)));
        QTRY_VERIFY(QFileInfo::exists(loaderRun()));
        waitpid(static_cast<pid_t>(start.processId), nullptr, 0);
        if (AtCVentorium(before) == AtCVentorium::RelativeLinkToIt)
            QCOMPARE(Look(cVentorium()), lookBefore); // kept as it was
        else
            QCOMPARE(Look(cVentorium()), QStringLiteral("link to ") + workdir());
        // The engine's files are the working directory's, seen from Wine.
        QCOMPARE(
            QFileInfo(cVentorium() + QLatin1Char('/') + QLatin1String(kEngineFileName)).canonicalFilePath(),
            QFileInfo(engine()).canonicalFilePath());
        return;
    }
    QVERIFY(start.failure);
    QCOMPARE(start.processId, 0LL);
    const QString told = Described(start);
    QVERIFY2(told.contains(QLatin1Char('"') + cVentorium() + QLatin1Char('"')), qPrintable(told));
    QVERIFY2(told.contains(QLatin1Char('"') + workdir() + QLatin1Char('"')), qPrintable(told));
    QVERIFY2(told.contains(reason), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("It was left as it is")), qPrintable(told));
    QCOMPARE(Look(cVentorium()), lookBefore);
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(loaderRun()));
    QVERIFY(ChildProcesses().isEmpty());
}

void tst_HandOffWine::prefixIsTheOneWineWillUse_data()
{
    QTest::addColumn<QString>("winePrefix"); // the engine's; "unset" for none
    QTest::addColumn<QString>("home"); // likewise
    QTest::addColumn<QString>("link"); // where c:\ventorium is made; empty: nowhere
    // "@" stands for the test's folder.
    QTest::newRow("WINEPREFIX") << "@/given"
                                << "@/home"
                                << "@/given/drive_c/ventorium";
    QTest::newRow("WINEPREFIX with a slash at its end") << "@/given/"
                                                        << "@/home"
                                                        << "@/given/drive_c/ventorium";
    QTest::newRow("no WINEPREFIX: the home folder's .wine") << "unset"
                                                            << "@/home"
                                                            << "@/home/.wine/drive_c/ventorium";
    QTest::newRow("WINEPREFIX not absolute") << "given"
                                             << "@/home" << QString();
    QTest::newRow("WINEPREFIX empty") << ""
                                      << "@/home" << QString();
    QTest::newRow("no WINEPREFIX, HOME empty") << "unset"
                                               << "" << QString();
}

void tst_HandOffWine::prefixIsTheOneWineWillUse()
{
    QFETCH(QString, winePrefix);
    QFETCH(QString, home);
    QFETCH(QString, link);
    useLoaderScript();
    const auto here = [this](QString text) { return text.replace(QLatin1Char('@'), m_base->path()); };
    QVERIFY(QDir().mkpath(here(QStringLiteral("@/home"))));
    const auto variable = [&](const char* name, const QString& value) {
        return EngineVariable { name,
            value == QLatin1String("unset") ? std::nullopt : std::optional(here(value).toStdString()) };
    };
    const std::vector<EngineVariable> variables { variable("WINEPREFIX", winePrefix),
        variable("HOME", home) };

    const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString(), variables);
    if (link.isEmpty()) {
        QVERIFY(start.failure);
        QVERIFY2(Described(start).contains(QLatin1String("not an absolute path, so Wine cannot run")),
            qPrintable(Described(start)));
        QCOMPARE(QDir(m_base->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList { "home", "ventorium", "wine-loader" }));
        QCOMPARE(QDir(here(QStringLiteral("@/home")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
        QVERIFY(!QFileInfo::exists(QStringLiteral("given")));
        return;
    }
    QVERIFY2(!start.failure, qPrintable(Described(start)));
    QTRY_VERIFY(QFileInfo::exists(loaderRun()));
    waitpid(static_cast<pid_t>(start.processId), nullptr, 0);
    QCOMPARE(Look(here(link)), QStringLiteral("link to ") + workdir());
    // Neither this process's own WINEPREFIX nor the other place.
    QCOMPARE(Look(prefix()), QStringLiteral("nothing"));
}

void tst_HandOffWine::pressRunsTheWindowsStandInThroughWine()
{
#ifndef VENTORIUM_WINDOWS_STANDIN
    QSKIP("no Windows stand-in engine in this build");
#else
    const QString standIn = QStringLiteral(VENTORIUM_WINDOWS_STANDIN);
    if (!QFileInfo::exists(standIn) || FindWineLoader().empty())
        QSKIP("mingw-w64 or Wine is not installed (see windows_setup)");
    // Wine's prefix is the tests' own, never the home folder's.
    if (m_buildPrefix.isEmpty())
        QSKIP("WINEPREFIX is not set: run this test through CTest");
    qputenv("WINEPREFIX", m_buildPrefix);
    // The prefix belongs to the tests; what an earlier check left at its
    // c:\ventorium goes, as a user would have moved it.
    const QString buildCVentorium = QFile::decodeName(m_buildPrefix) + QStringLiteral("/drive_c/ventorium");
    if (QFileInfo(buildCVentorium).isSymLink() || QFileInfo(buildCVentorium).isFile())
        QVERIFY(QFile::remove(buildCVentorium));
    else if (QFileInfo(buildCVentorium).isDir())
        QVERIFY(QDir(buildCVentorium).removeRecursively());
    QVERIFY(QFile::copy(standIn, engine()));
    QVERIFY(QFile::setPermissions(engine(), kExecutable));
    openWindow();
    // Chosen in the controls directly, every panel made as if opened.
    testsupport::BuildPickerPanels(*m_window);
    for (const char* name : { "Option1_9", "Option2_0", "Option3_1", "Option8_1", "CheckT1_0", "CheckT1_10",
             "Check1_37", "Check1_51", "Check1_57" }) {
        auto* control = m_window->findChild<QAbstractButton*>(QLatin1String(name));
        QVERIFY2(control, name);
        control->setChecked(true);
    }
    m_window->findChild<QLineEdit*>(QStringLiteral("Text1"))
        ->setText(QStringLiteral("Sulfur dioxide by county"));

    MessageBoxAnswerer answerer;
    execBut()->click();
    // The engine read c:\ventorium\variable.txt and c:\ventorium\getstate.txt
    // by those paths, and what it wrote to c:\ventorium is here.
    const QString run = workdir() + QStringLiteral("/engine-run");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(run).isDir(), 120000);
    QCOMPARE(ReadAll(run + QStringLiteral("/variable.txt")), WorkedExampleParameterFile());
    QCOMPARE(ReadAll(run + QStringLiteral("/getstate.txt")), WorkedExampleStateListFile());
    // It ran in this program's current directory, as Wine's drive Z: has it.
    const QString current
        = QStringLiteral("Z:") + QDir::currentPath().replace(QLatin1Char('/'), QLatin1Char('\\'));
    QCOMPARE(QString::fromUtf8(ReadAll(run + QStringLiteral("/current-directory.txt"))).toLower(),
        current.toLower());
    QCOMPARE(ReadAll(run + QStringLiteral("/show-window.txt")), QByteArray("3"));
    // Started by the path Windows would start it by.
    QVERIFY2(ReadAll(run + QStringLiteral("/command-line.txt")).contains("c:\\ventorium\\vistas_query.exe"),
        ReadAll(run + QStringLiteral("/command-line.txt")).constData());
    QVERIFY(!m_window->defaultDialog()->isVisible());
    QVERIFY(answerer.seen.isEmpty());
    QCOMPARE(Look(buildCVentorium), QStringLiteral("link to ") + workdir());
    QVERIFY(QFile::remove(buildCVentorium));
#endif
}

void tst_HandOffWine::pressWithoutWineWarnsOfIt()
{
    QVERIFY(WriteFileWith(engine(), kWindowsProgram, kExecutable));
    SetWineLoaderCandidates({});
    openWindow();

    const QString text = pressForTheWarning();
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains(engine()), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("It is a Windows program")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("installing Wine")), qPrintable(text));
    QVERIFY(ChildProcesses().isEmpty());
}

// The failure path as for any other fault: the dialog, one more attempt
// when it closes, then a warning that names both folders.
void tst_HandOffWine::pressWarnsOfTheUsersFolderAtCVentorium()
{
    useLoaderScript();
    QVERIFY(QDir().mkpath(cVentorium()));
    QVERIFY(WriteFileWith(cVentorium() + QStringLiteral("/report.txt"), "the user's report\n",
        QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    openWindow();

    const QString text = pressForTheWarning();
    QVERIFY(!text.isEmpty());
    QVERIFY2(
        text.contains(QStringLiteral("Wine's c:\\ventorium, \"%1\"").arg(cVentorium())), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the working directory \"%1\"").arg(workdir())), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("move what it holds elsewhere and remove it")), qPrintable(text));
    QCOMPARE(Look(cVentorium()), QStringLiteral("folder holding report.txt=the user's report\n"));
    QVERIFY(!QFileInfo::exists(loaderRun()));
    QVERIFY(ChildProcesses().isEmpty());
    // Both files of the press are in place; only the start waits.
    QVERIFY(QFileInfo::exists(workdir() + QLatin1Char('/') + QLatin1String(kParameterFileName)));
}

QTEST_MAIN(tst_HandOffWine)
#include "tst_handoff_wine.moc"
