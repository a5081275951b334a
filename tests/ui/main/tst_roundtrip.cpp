// Press, load, press again: the same bytes. A request made with the mouse
// in one main window is pressed; its record in the history is loaded into
// another window, and the pair it left on disk into a third, both holding
// something else already; each presses again and writes the very bytes of
// the first press. Over a table of every report kind, family, difference,
// category page and preset, and over a few hundred seeded random walks of
// a user clicking about.

#include "history/HistoryDatabase.h"
#include "history/HistoryFolder.h"
#include "history/PressRecorder.h"
#include "query/EngineFileRequest.h"
#include "query/EngineFiles.h"
#include "query/RequestDescription.h"
#include "support/ChildProcesses.h"
#include "support/EngineFileFixtures.h"
#include "support/TestSupport.h"
#include "support/WizardDriver.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

using namespace history;
using namespace test_support;

Q_DECLARE_METATYPE(QueryRequest)

namespace {

struct Pair
{
    QByteArray parameterFile;
    QByteArray stateListFile;
    bool operator==(const Pair&) const = default;
};

char* toString(const Pair& pair)
{
    return QTest::toString(QString::fromLatin1(pair.parameterFile + "\n---\n" + pair.stateListFile));
}

} // namespace

class RoundTripTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pressLoadPressGivesTheSameBytes_data();
    void pressLoadPressGivesTheSameBytes();
    void randomWalksComeBackByteForByte();

private:
    // The window's press; the pair it left in the working directory.
    Pair press(frmMain& window);
    // The newest press on record.
    PressRecord newestRecord();
    // Both ways back from the first window's press, into the other two
    // windows, each pressed again. Empty when they wrote the same bytes,
    // else what differed.
    QString comeBack(frmMain& first, const Pair& pressed);

    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<frmMain> m_fromHistory;
    std::unique_ptr<frmMain> m_fromDisk;
};

void RoundTripTest::initTestCase()
{
    IsolateSettings();
    QApplication::setQuitOnLastWindowClosed(false);
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    QVERIFY(!WriteScriptEngine(m_work->path(), "exit 0").isEmpty());
    // The windows loaded into hold the requests loaded before: each load
    // is into a window that holds something else.
    m_fromHistory = std::make_unique<frmMain>(m_work->path());
    m_fromDisk = std::make_unique<frmMain>(m_work->path());
    QVERIFY(ShowWizard(*m_fromHistory));
    QVERIFY(ShowWizard(*m_fromDisk));
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        ClickSomewhere(*m_fromHistory, random);
        ClickSomewhere(*m_fromDisk, random);
    }
}

void RoundTripTest::cleanupTestCase()
{
    m_fromHistory.reset();
    m_fromDisk.reset();
    QTRY_VERIFY_WITH_TIMEOUT(ZombieChildren().isEmpty(), 10000);
}

Pair RoundTripTest::press(frmMain& window)
{
    auto* execBut = window.findChild<QPushButton*>(QStringLiteral("ExecBut"));
    if (!IsReachable(execBut))
        return {};
    QFile::remove(QDir(m_work->path()).filePath(QStringLiteral("variable.txt")));
    execBut->click();
    window.pressRecorder()->flush();
    return { ReadAll(QDir(m_work->path()).filePath(QStringLiteral("variable.txt"))),
        ReadAll(QDir(m_work->path()).filePath(QStringLiteral("getstate.txt"))) };
}

PressRecord RoundTripTest::newestRecord()
{
    HistoryDatabase history(HistoryFolder());
    if (!history.open(HistoryDatabase::Mode::Existing))
        return {};
    const std::vector<PressRecord> newest = history.presses(1, 0, true);
    return newest.empty() ? PressRecord() : newest.front();
}

QString RoundTripTest::comeBack(frmMain& first, const Pair& pressed)
{
    if (pressed.parameterFile.isEmpty())
        return QStringLiteral("the first press wrote nothing");
    // The record holds the bytes as written and the request as the window
    // had it.
    const PressRecord record = newestRecord();
    if (record.parameterFile != pressed.parameterFile || record.stateListFile != pressed.stateListFile)
        return QStringLiteral("the record's bytes are not the press's");
    if (!(record.request == ReadQueryRequest(first)))
        return QStringLiteral("the record's request is not the window's");

    m_fromHistory->loadRequest(record.request);
    if (!(ReadQueryRequest(*m_fromHistory) == ReadQueryRequest(first)))
        return QStringLiteral("loaded from the history, the window holds another request");
    if (ShownPanels(*m_fromHistory) != QStringList { "Frame1" })
        return QStringLiteral("loaded from the history, the window shows %1")
            .arg(ShownPanels(*m_fromHistory).join(' '));
    if (ViewButtons(*m_fromHistory) != ViewButtons(first))
        return QStringLiteral("loaded from the history: %1, not %2")
            .arg(ViewButtons(*m_fromHistory).join(' '), ViewButtons(first).join(' '));
    const Pair again = press(*m_fromHistory);
    if (!(again == pressed))
        return QStringLiteral("loaded from the history, the press wrote\n%1\nnot\n%2")
            .arg(QString::fromLatin1(again.parameterFile), QString::fromLatin1(pressed.parameterFile));

    // The pair on disk is the last press's, which wrote the same bytes.
    if (!m_fromDisk->openEngineFolder(m_work->path()))
        return QStringLiteral("the pair on disk was refused");
    if (ShownPanels(*m_fromDisk) != QStringList { "Frame1" })
        return QStringLiteral("loaded from disk, the window shows %1")
            .arg(ShownPanels(*m_fromDisk).join(' '));
    const Pair fromDisk = press(*m_fromDisk);
    if (!(fromDisk == pressed))
        return QStringLiteral("loaded from disk, the press wrote\n%1\nnot\n%2")
            .arg(QString::fromLatin1(fromDisk.parameterFile), QString::fromLatin1(pressed.parameterFile));
    return {};
}

void RoundTripTest::pressLoadPressGivesTheSameBytes_data()
{
    QTest::addColumn<QueryRequest>("request");
    for (const auto& [name, request] : RequestsOfEveryKind())
        QTest::newRow(name.c_str()) << request;
}

void RoundTripTest::pressLoadPressGivesTheSameBytes()
{
    QFETCH(QueryRequest, request);
    frmMain first(m_work->path());
    QVERIFY(ShowWizard(first));
    QCOMPARE(ClickRequest(first, request), QString());
    QVERIFY(ReadQueryRequest(first) == request);
    const Pair pressed = press(first);
    QCOMPARE(pressed, (Pair { Bytes(ParameterFileBytes(request)), Bytes(StateListFileBytes(request)) }));
    const QString differed = comeBack(first, pressed);
    QVERIFY2(differed.isEmpty(), qPrintable(differed));
}

void RoundTripTest::randomWalksComeBackByteForByte()
{
    frmMain first(m_work->path());
    QVERIFY(ShowWizard(first));
    int walks = 0;
    for (unsigned seed = 1; walks < 300; ++seed) {
        std::mt19937 random(seed);
        const int steps = std::uniform_int_distribution<int>(1, 25)(random);
        QStringList clicked;
        for (int step = 0; step < steps; ++step) {
            clicked << ClickSomewhere(first, random);
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
                first.controls().text1->setText(
                    QStringLiteral("walk %1 step %2 \u00e9\u20ac\U0001F30D").arg(seed).arg(step));
                clicked << QStringLiteral("(title)");
            }
        }
        const Pair pressed = press(first);
        if (pressed.parameterFile.isEmpty())
            continue; // the walk has not come as far as step 4 yet
        ++walks;
        const QString differed = comeBack(first, pressed);
        QVERIFY2(differed.isEmpty(),
            qPrintable(QStringLiteral("seed %1 after %2:\n%3").arg(seed).arg(clicked.join(' '), differed)));
    }
}

QTEST_MAIN(RoundTripTest)
#include "tst_roundtrip.moc"
