// "Execute Database Query" pressed on the real main window, its working
// directory a temporary folder and its engine a script.

#include "query/EngineFiles.h"
#include "support/ChildProcesses.h"
#include "support/CopyingEngine.h"
#include "support/EngineFileFixtures.h"
#include "support/MessageBoxAnswerer.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/ReadQueryRequest.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace testsupport;

namespace {

// QCOMPARE needs the same type on both sides: the request bytes come as std::string, the engine's
// copies as QByteArray.
QByteArray Bytes(const std::string& text)
{
    return QByteArray::fromStdString(text);
}

} // namespace

// Each test gets a fresh folder and window from init(), with no engine until the test writes one.
// That lets a test decide whether the first attempt fails, and whether the retry that follows
// closing the dialog can succeed.
class tst_HandOffMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pressWritesTheWindowsRequestAndStartsTheEngine();
    void failureShowsDefaultValuesAndClosingItRetries();
    void failureTwiceIsWarnedByPath();
    void closingTheMainWindowDropsTheWaitingAttempt();

private:
    // A failed check in here returns from this helper only, so the calling test carries on unless
    // it asks QTest::currentTestFailed().
    void choose(const char* name);
    QAbstractButton* execBut() const { return m_window->findChild<QPushButton*>(QStringLiteral("ExecBut")); }

    std::unique_ptr<QTemporaryDir> m_workdir;
    // Becomes null when the window is destroyed, so cleanup() can tell whether there is still one
    // to close.
    QPointer<frmMain> m_window;
};

void tst_HandOffMainWindow::initTestCase()
{
    IsolateSettings();
}

void tst_HandOffMainWindow::init()
{
    m_workdir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workdir->isValid());
    m_window = new frmMain(m_workdir->path());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(execBut());
}

void tst_HandOffMainWindow::cleanup()
{
    // Null when init() failed before making the window; the delete below is harmless then.
    if (m_window)
        m_window->close();
    delete m_window.data();
    // An engine still running uses the folder, so its end is awaited before the folder is removed.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses().isEmpty(), 10000);
    m_workdir.reset();
}

void tst_HandOffMainWindow::choose(const char* name)
{
    auto* control = m_window->findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY2(control, name);
    control->setChecked(true);
}

void tst_HandOffMainWindow::pressWritesTheWindowsRequestAndStartsTheEngine()
{
    QVERIFY(!WriteCopyingEngine(m_workdir->path()).isEmpty());
    // Chosen in the controls directly, every panel made as if opened.
    testsupport::BuildPickerPanels(*m_window);
    for (const char* name : { "Option1_9", "Option2_0", "Option3_1", "Option8_1", "CheckT1_0", "CheckT1_10",
             "Check1_37", "Check1_51", "Check1_57" })
        choose(name);
    // Without this, a missing control would show up again as a confusing mismatch in the request
    // bytes.
    if (QTest::currentTestFailed())
        return;
    m_window->findChild<QLineEdit*>(QStringLiteral("Text1"))
        ->setText(QStringLiteral("Sulfur dioxide by county"));

    // Taken from the fixture and not read from the window, so a fault in reading the controls
    // cannot hide in the expected value.
    QueryRequest expected = testsupport::WorkedExampleRequest();
    const QueryRequest before = ReadQueryRequest(*m_window);

    execBut()->click();
    // The script records its run in a process of its own, some time after the click returns, hence
    // the polling.
    QTRY_COMPARE(EngineRuns(m_workdir->path()).size(), 1);
    const EngineRun run = EngineRuns(m_workdir->path()).constFirst();
    QCOMPARE(run.parameterFile, Bytes(ParameterFileBytes(expected)));
    // The comparison above takes its expected bytes from ParameterFileBytes, so the literal length
    // still fails if that function's output grows or shrinks.
    QCOMPARE(run.parameterFile.size(), 153);
    QCOMPARE(run.stateListFile, testsupport::WorkedExampleStateListFile());
    QCOMPARE(run.argumentCount, QByteArray("0"));
    // The press leaves the window as it was, the dialog unseen.
    QCOMPARE(ReadQueryRequest(*m_window), before);
    QVERIFY(!m_window->defaultDialog()->isVisible());

    // A second press with another report kind starts a second engine.
    choose("Option1_10");
    execBut()->click();
    QTRY_COMPARE(EngineRuns(m_workdir->path()).size(), 2);
    // The second press changes the report kind from 9 to 10 and nothing else, so the rest of the
    // expected request still holds.
    expected.reportKind = 10;
    QCOMPARE(
        ReadAll(m_workdir->filePath(QLatin1String(kParameterFileName))), Bytes(ParameterFileBytes(expected)));
    QTRY_VERIFY(ChildProcesses().isEmpty());
}

void tst_HandOffMainWindow::failureShowsDefaultValuesAndClosingItRetries()
{
    // No engine yet.
    execBut()->click();
    // Held by QPointer because closing the dialog destroys it, which is checked at the end of the
    // test.
    QPointer<frmDefault> dialog = m_window->defaultDialog();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("Text1"));
    QVERIFY(m_window->isEnabled());
    // The dialog must not be modal: the main window stays usable while the failed attempt waits.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The engine has to be there before the dialog closes, because closing is what sets off the
    // retry.
    QVERIFY(!WriteCopyingEngine(m_workdir->path()).isEmpty());
    QVERIFY(dialog->close()); // the close box
    QTRY_COMPARE(EngineRuns(m_workdir->path()).size(), 1);
    const EngineRun run = EngineRuns(m_workdir->path()).constFirst();
    QCOMPARE(run.parameterFile, Bytes(ParameterFileBytes(ReadQueryRequest(*m_window))));

    // The close box destroyed it; the next need has a fresh one.
    QTRY_VERIFY(!dialog);
    QVERIFY(m_window->defaultDialog());
    QVERIFY(!m_window->defaultDialog()->isVisible());
}

void tst_HandOffMainWindow::failureTwiceIsWarnedByPath()
{
    const QString getstate = m_workdir->filePath(QLatin1String(kStateListFileName));
    // A folder under the state list's name makes writing that file fail on both attempts, whatever
    // the user's permissions are.
    QVERIFY(QDir().mkdir(getstate));
    const QString variable = m_workdir->filePath(QLatin1String(kParameterFileName));
    const QByteArray earlier = "from an earlier press\r\n";
    {
        QFile file(variable);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    // With an engine present, an empty list of runs at the end shows that the failed write kept it
    // from starting.
    QVERIFY(!WriteCopyingEngine(m_workdir->path()).isEmpty());
    execBut()->click();
    frmDefault* dialog = m_window->defaultDialog();
    QVERIFY(dialog->isVisible());

    // Has to exist before the click, as the warning can come up while the click is still being
    // handled.
    testsupport::MessageBoxAnswerer answerer;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen.size(), 1);
    QVERIFY2(answerer.seen.first().text.contains(getstate), qPrintable(answerer.seen.first().text));
    QVERIFY2(answerer.seen.first().text.contains(QLatin1String("Is a directory")),
        qPrintable(answerer.seen.first().text));
    // Leaves time for a second warning or a late engine start, either of which would fail the
    // checks below.
    QTest::qWait(300);
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY(EngineRuns(m_workdir->path()).isEmpty());
    // Neither attempt touched the earlier variable.txt or left a file
    // behind but the lock file, which stays.
    QCOMPARE(ReadAll(variable), earlier);
    // QDir sorts by name, so the expected list is in that order; Hidden is needed for the lock
    // file's leading dot.
    QCOMPARE(QDir(m_workdir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ ".engine-files.lock", "getstate.txt", "variable.txt", "vistas_query.exe" }));
}

void tst_HandOffMainWindow::closingTheMainWindowDropsTheWaitingAttempt()
{
    execBut()->click();
    QPointer<frmDefault> dialog = m_window->defaultDialog();
    QVERIFY(dialog->isVisible());
    // A retry would now succeed and leave a run behind; without an engine, finding no run would
    // prove nothing.
    QVERIFY(!WriteCopyingEngine(m_workdir->path()).isEmpty());

    // Closing the main window closes the dialog as well: that is no
    // answer to the failure, and nothing is started on the way out.
    QVERIFY(m_window->close());
    QTRY_VERIFY(!dialog || !dialog->isVisible());
    // A start that should not happen gives nothing to poll for, so the test waits a fixed time
    // before looking.
    QTest::qWait(300);
    QVERIFY(EngineRuns(m_workdir->path()).isEmpty());
}

QTEST_MAIN(tst_HandOffMainWindow)
#include "tst_handoff_mainwindow.moc"
