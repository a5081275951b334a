// An engine that is a Windows program, on a system that cannot run one
// itself: started through Wine's loader, and told about where there is no
// Wine. The press through real Wine uses the Windows stand-in engine that
// the windows_setup test cross-compiles.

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
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/wait.h>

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

// What a Windows program's file starts with, and nothing this system runs.
const QByteArray kWindowsProgram = QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + QByteArray(120, '\0');

// A stand-in for Wine's loader that notes its arguments, its current
// directory, its process and its session in loader-run.txt beside itself.
QString WriteLoaderScript(const QString& dir)
{
    const QString path = dir + QStringLiteral("/wine-loader");
    const QByteArray script = "#!/bin/sh\n"
                              "out=\"$(dirname \"$0\")/loader-run.txt\"\n"
                              "printf '%s\\n' \"$#\" \"$1\" \"$PWD\" \"$$\" \"$(cut -d' ' -f6 "
                              "/proc/$$/stat)\" > \"$out.partial\"\n"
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

} // namespace

class tst_HandOffWine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowsEngineGoesThroughTheLoader_data();
    void windowsEngineGoesThroughTheLoader();
    void withoutWineTheStartFailsSayingSo();
    void otherProgramsTheSystemCannotRunStayFailures_data();
    void otherProgramsTheSystemCannotRunStayFailures();
    void loaderIsFoundOnPath();
    void pressRunsTheWindowsStandInThroughWine();
    void pressWithoutWineWarnsOfIt();

private:
    QAbstractButton* execBut() const { return m_window->findChild<QPushButton*>(QStringLiteral("ExecBut")); }
    void openWindow();
    QString engine() const { return m_workdir->filePath(QLatin1String(kEngineFileName)); }

    std::unique_ptr<QTemporaryDir> m_workdir;
    QPointer<frmMain> m_window;
};

void tst_HandOffWine::initTestCase()
{
    IsolateSettings();
    // Wine's desktop process would try to reach an X server.
    qunsetenv("DISPLAY");
}

void tst_HandOffWine::init()
{
    m_workdir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workdir->isValid());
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
    m_workdir.reset();
}

void tst_HandOffWine::openWindow()
{
    m_window = new frmMain(m_workdir->path());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(execBut());
}

void tst_HandOffWine::windowsEngineGoesThroughTheLoader_data()
{
    QTest::addColumn<bool>("executable");
    QTest::newRow("executable") << true;
    // As it comes from a Windows share: no execute bit.
    QTest::newRow("not marked executable") << false;
}

void tst_HandOffWine::windowsEngineGoesThroughTheLoader()
{
    QFETCH(bool, executable);
    QVERIFY(WriteFileWith(engine(), kWindowsProgram,
        executable ? kExecutable : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString loader = WriteLoaderScript(m_workdir->path());
    QVERIFY(!loader.isEmpty());
    SetWineLoaderCandidates({ QStringLiteral("/nonexistent/wine64").toStdString(), loader.toStdString() });

    const EngineStart start = StartEngine(m_workdir->path().toStdString());
    QVERIFY2(!start.failure, start.failure ? DescribeHandOffFailure(*start.failure).c_str() : "");
    QVERIFY(start.processId > 0);
    QTRY_VERIFY(QFileInfo::exists(m_workdir->filePath(QStringLiteral("loader-run.txt"))));
    const QList<QByteArray> run = ReadAll(m_workdir->filePath(QStringLiteral("loader-run.txt"))).split('\n');
    QTRY_VERIFY(ZombieChildren().contains(start.processId));
    QCOMPARE(ChildProcesses().size(), 1);
    waitpid(static_cast<pid_t>(start.processId), nullptr, 0);
    // The engine's full path as the only argument, the directory inherited.
    QCOMPARE(run.value(0), QByteArray("1"));
    QCOMPARE(run.value(1), QFile::encodeName(engine()));
    QCOMPARE(run.value(2), QFile::encodeName(QDir::currentPath()));
    // In a session of its own, as the engine itself would be.
    QCOMPARE(run.value(4), run.value(3));
    QCOMPARE(run.value(3).toLongLong(), start.processId);
}

void tst_HandOffWine::withoutWineTheStartFailsSayingSo()
{
    QVERIFY(WriteFileWith(engine(), kWindowsProgram, kExecutable));
    SetWineLoaderCandidates({ "/nonexistent/wine64", "no-such-wine-loader" });

    const EngineStart start = StartEngine(m_workdir->path().toStdString());
    QVERIFY(start.failure);
    const HandOffFailure expected { HandOffStep::StartEngine, engine().toStdString(),
        HandOffError::WindowsProgramWithoutWine };
    QCOMPARE(*start.failure, expected);
    QCOMPARE(start.processId, 0LL);
    QVERIFY(ChildProcesses().isEmpty());
    const std::string told = DescribeHandOffFailure(*start.failure);
    QVERIFY2(told.find("It is a Windows program") != std::string::npos, told.c_str());
    QVERIFY2(told.find("installing Wine") != std::string::npos, told.c_str());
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
    const QString loader = WriteLoaderScript(m_workdir->path());
    SetWineLoaderCandidates({ loader.toStdString() });

    const EngineStart start = StartEngine(m_workdir->path().toStdString());
    QVERIFY(start.failure);
    QCOMPARE(start.failure->error, std::error_code(error, std::generic_category()));
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(m_workdir->filePath(QStringLiteral("loader-run.txt"))));
    QVERIFY(ChildProcesses().isEmpty());
}

void tst_HandOffWine::loaderIsFoundOnPath()
{
    const QString bin = m_workdir->filePath(QStringLiteral("bin"));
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

void tst_HandOffWine::pressRunsTheWindowsStandInThroughWine()
{
#ifndef VENTORIUM_WINDOWS_STANDIN
    QSKIP("no Windows stand-in engine in this build");
#else
    const QString standIn = QStringLiteral(VENTORIUM_WINDOWS_STANDIN);
    if (!QFileInfo::exists(standIn) || FindWineLoader().empty())
        QSKIP("mingw-w64 or Wine is not installed (see windows_setup)");
    // Wine's prefix is the tests' own, never the home folder's.
    if (qEnvironmentVariableIsEmpty("WINEPREFIX"))
        QSKIP("WINEPREFIX is not set: run this test through CTest");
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
    const QString run = m_workdir->filePath(QStringLiteral("engine-run"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(run).isDir(), 120000);
    QCOMPARE(ReadAll(run + QStringLiteral("/variable.txt")), WorkedExampleParameterFile());
    QCOMPARE(ReadAll(run + QStringLiteral("/getstate.txt")), WorkedExampleStateListFile());
    // It ran in this program's current directory, as Wine's drive Z: has it.
    const QString current
        = QStringLiteral("Z:") + QDir::currentPath().replace(QLatin1Char('/'), QLatin1Char('\\'));
    QCOMPARE(QString::fromUtf8(ReadAll(run + QStringLiteral("/current-directory.txt"))).toLower(),
        current.toLower());
    QVERIFY(!m_window->defaultDialog()->isVisible());
    QVERIFY(answerer.seen.isEmpty());
#endif
}

void tst_HandOffWine::pressWithoutWineWarnsOfIt()
{
    QVERIFY(WriteFileWith(engine(), kWindowsProgram, kExecutable));
    SetWineLoaderCandidates({});
    openWindow();

    execBut()->click();
    frmDefault* dialog = m_window->defaultDialog();
    QVERIFY(dialog->isVisible());
    MessageBoxAnswerer answerer;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1);
    const QString text = answerer.seen.first().text;
    QVERIFY2(text.contains(engine()), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("It is a Windows program")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("installing Wine")), qPrintable(text));
    QVERIFY(ChildProcesses().isEmpty());
}

QTEST_MAIN(tst_HandOffWine)
#include "tst_handoff_wine.moc"
