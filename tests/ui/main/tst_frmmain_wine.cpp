// "Execute Database Query" on the main window with an engine that is a
// Windows program: the press through real Wine uses the Windows stand-in
// engine and the prefix that the windows_setup test makes; the failure
// path, where there is no Wine or Wine's c:\ventorium holds the user's
// own folder, uses a stand-in for Wine's loader and a prefix of the
// test's own.

#include "query/EngineFiles.h"
#include "query/WineLoader.h"
#include "support/ChildProcesses.h"
#include "support/EngineFileFixtures.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "support/WineFixtures.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;

class FrmMainWineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pressRunsTheWindowsStandInThroughWine();
    void pressWithoutWineWarnsOfIt();
    void pressWarnsOfTheUsersFolderAtCVentorium();
    void statusBarSaysWhileWineStartsTheEngine_data();
    void statusBarSaysWhileWineStartsTheEngine();

private:
    QAbstractButton* execBut() const { return m_window->findChild<QPushButton*>(QStringLiteral("ExecBut")); }
    QString status() const { return m_window->findChild<QLabel*>(QStringLiteral("statusPanel"))->text(); }
    void openWindow();
    // Presses ExecBut, closes Default Values, and returns the text of the
    // warning after the further attempt (empty where there was none).
    QString pressForTheWarning();

    WineScratch m_wine;
    QPointer<frmMain> m_window;
};

void FrmMainWineTest::initTestCase()
{
    m_wine.enterCase();
}

void FrmMainWineTest::init()
{
    m_wine.enter();
    if (QTest::currentTestFailed())
        return;
    if (SystemRunsWindowsPrograms())
        QSKIP("binfmt_misc runs Windows programs on this machine");
}

void FrmMainWineTest::cleanup()
{
    if (m_window)
        m_window->close();
    delete m_window.data();
    QFile::remove(m_wine.holdLoader());
    // Wine's own processes leave on their own; the engine is our child.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), 60000);
    m_wine.leave();
}

void FrmMainWineTest::openWindow()
{
    m_window = new frmMain(m_wine.workdir());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(execBut());
}

QString FrmMainWineTest::pressForTheWarning()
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

void FrmMainWineTest::pressRunsTheWindowsStandInThroughWine()
{
#ifndef VENTORIUM_WINDOWS_STANDIN
    QSKIP("no Windows stand-in engine in this build");
#else
    const QString standIn = QStringLiteral(VENTORIUM_WINDOWS_STANDIN);
    if (!QFileInfo::exists(standIn) || FindWineLoader().empty())
        QSKIP("mingw-w64 or Wine is not installed (see windows_setup)");
    // Wine's prefix is the tests' own, never the home folder's.
    if (m_wine.buildPrefix().isEmpty())
        QSKIP("WINEPREFIX is not set: run this test through CTest");
    qputenv("WINEPREFIX", m_wine.buildPrefix());
    // The prefix belongs to the tests; what an earlier check left at its
    // c:\ventorium goes, as a user would have moved it.
    const QString buildCVentorium
        = QFile::decodeName(m_wine.buildPrefix()) + QStringLiteral("/drive_c/ventorium");
    if (QFileInfo(buildCVentorium).isSymLink() || QFileInfo(buildCVentorium).isFile())
        QVERIFY(QFile::remove(buildCVentorium));
    else if (QFileInfo(buildCVentorium).isDir())
        QVERIFY(QDir(buildCVentorium).removeRecursively());
    QVERIFY(QFile::copy(standIn, m_wine.engine()));
    QVERIFY(QFile::setPermissions(m_wine.engine(), kExecutable));
    openWindow();
    // Chosen in the controls directly, every panel made as if opened.
    test_support::BuildPickerPanels(*m_window);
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
    // The tests' prefix is made already: Wine starts the engine at once.
    QCOMPARE(status(), QStringLiteral("Starting the query engine through Wine..."));
    // The engine read c:\ventorium\variable.txt and c:\ventorium\getstate.txt
    // by those paths, and what it wrote to c:\ventorium is here.
    const QString run = m_wine.workdir() + QStringLiteral("/engine-run");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(run).isDir(), 120000);
    // Wine's start has handed over to the engine, and the notice goes.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("Status"), 30000);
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
    QCOMPARE(Look(buildCVentorium), QStringLiteral("link to ") + m_wine.workdir());
    QVERIFY(QFile::remove(buildCVentorium));
#endif
}

void FrmMainWineTest::pressWithoutWineWarnsOfIt()
{
    QVERIFY(WriteFile(m_wine.engine(), WindowsProgram(), kExecutable));
    SetWineLoaderCandidates({});
    openWindow();

    const QString text = pressForTheWarning();
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains(m_wine.engine()), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("It is a Windows program")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("installing Wine")), qPrintable(text));
    QVERIFY(ChildProcesses().isEmpty());
}

// The failure path as for any other fault: the dialog, one more attempt
// when it closes, then a warning that names both folders.
void FrmMainWineTest::pressWarnsOfTheUsersFolderAtCVentorium()
{
    m_wine.useLoaderScript();
    QVERIFY(QDir().mkpath(m_wine.cVentorium()));
    QVERIFY(WriteFile(m_wine.cVentorium() + QStringLiteral("/report.txt"), "the user's report\n",
        QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    openWindow();

    const QString text = pressForTheWarning();
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains(QStringLiteral("Wine's c:\\ventorium, \"%1\"").arg(m_wine.cVentorium())),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the working directory \"%1\"").arg(m_wine.workdir())),
        qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("move what it holds elsewhere and remove it")), qPrintable(text));
    QCOMPARE(Look(m_wine.cVentorium()), QStringLiteral("folder holding report.txt=the user's report\n"));
    QVERIFY(!QFileInfo::exists(m_wine.loaderRun()));
    QVERIFY(ChildProcesses().isEmpty());
    // Both files of the press are in place; only the start waits.
    QVERIFY(QFileInfo::exists(m_wine.workdir() + QLatin1Char('/') + QLatin1String(kParameterFileName)));
}

void FrmMainWineTest::statusBarSaysWhileWineStartsTheEngine_data()
{
    QTest::addColumn<bool>("newPrefix");
    QTest::addColumn<QString>("says"); // "@" for the prefix
    QTest::newRow("a prefix Wine has made") << false << "Starting the query engine through Wine...";
    QTest::newRow("a new prefix")
        << true
        << "Starting the query engine through Wine. Wine is preparing its folder @ for "
           "its first use, which takes some seconds...";
}

// From the press until Wine's start has handed over to the engine (here a
// stand-in for Wine's loader that waits, as Wine's start waits while Wine
// makes a prefix), the status bar says what goes on.
void FrmMainWineTest::statusBarSaysWhileWineStartsTheEngine()
{
    QFETCH(bool, newPrefix);
    QFETCH(QString, says);
    m_wine.useLoaderScript();
    if (!newPrefix)
        QVERIFY(QDir().mkpath(m_wine.prefix())
            && WriteFile(m_wine.prefix() + QStringLiteral("/.update-timestamp"), "1676758571\n"));
    QVERIFY(WriteFile(m_wine.holdLoader(), {}));
    openWindow();
    QCOMPARE(status(), QStringLiteral("Status"));

    execBut()->click();
    QVERIFY(!m_window->defaultDialog()->isVisible());
    QCOMPARE(status(), says.replace(QLatin1Char('@'), m_wine.prefix()));
    QTRY_VERIFY(QFileInfo::exists(m_wine.loaderRun()));
    QTest::qWait(200);
    QCOMPARE(status(), says);
    QVERIFY(QFile::remove(m_wine.holdLoader()));
    QTRY_COMPARE(status(), QStringLiteral("Status"));
}

QTEST_MAIN(FrmMainWineTest)
#include "tst_frmmain_wine.moc"
