// What the status bar says while Wine starts the engine: the notice stands
// until the start it tells of has ended (a real process, collected by the
// program's reaper) or the longest wait has passed, and a later start's
// notice is not ended by an earlier start.

#include "query/HandOff.h"
#include "shell/EngineReaper.h"
#include "support/EngineScratch.h"
#include "support/TestSupport.h"
#include "ui/main/WineStartNotice.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace test_support;
using namespace wizard;

namespace {

// A process that stands for Wine's start: it runs while its hold file is
// there. Started and watched as the hand-off starts and watches one.
class HeldStart
{
public:
    // The hold file has to exist before StartEngine, since a script that finds none ends at once.
    // After a failed start processId stays 0 and nothing is watched, so the tests check for a
    // value above 0 first.
    explicit HeldStart(const QString& folder)
        : m_hold(folder + QStringLiteral("/hold"))
    {
        QDir().mkpath(folder);
        WriteFile(m_hold, {});
        // The script looks for the hold file beside itself, so starts in different folders are
        // released independently. It looks every 0.05 seconds and ends soon after release().
        WriteScriptEngine(folder, "while [ -e \"$(dirname \"$0\")/hold\" ]; do sleep 0.05; done\n");
        const EngineStart start = StartEngine(QFile::encodeName(folder).toStdString());
        if (!start.failure) {
            processId = start.processId;
            EngineReaper::instance()->watch(processId);
        }
    }
    // A test that fails halfway still lets its script end. Removing the file a second time does
    // nothing.
    ~HeldStart() { release(); }
    Q_DISABLE_COPY_MOVE(HeldStart)

    void release() const { QFile::remove(m_hold); }

    long long processId = 0;

private:
    QString m_hold;
};

// The tests take the return of this text as the end of a notice.
constexpr char kResting[] = "Status";

} // namespace

class WineStartNoticeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { IsolateSettings(); }
    void init();
    void cleanup();

    void standsUntilWinesStartHasHandedOver_data();
    void standsUntilWinesStartHasHandedOver();
    void endsAfterTheLongestWaitAtMost();
    void laterStartIsNotEndedByAnEarlierOne();

private:
    EngineScratch m_scratch;
    std::unique_ptr<QLabel> m_panel;
};

void WineStartNoticeTest::init()
{
    m_scratch.enter();
    // A fresh label for each test, so no text is carried over.
    m_panel = std::make_unique<QLabel>(QLatin1String(kResting));
}

void WineStartNoticeTest::cleanup()
{
    m_scratch.leave();
    // The tests give their notices a raw pointer to this label. Those notices are locals of the
    // test function and are gone before cleanup() runs.
    m_panel.reset();
}

void WineStartNoticeTest::standsUntilWinesStartHasHandedOver_data()
{
    QTest::addColumn<bool>("preparing");
    QTest::addColumn<QString>("says");
    QTest::newRow("a prefix Wine has made")
        << false << QStringLiteral("Starting the query engine through Wine...");
    QTest::newRow("Wine's first start in the prefix")
        << true
        << QStringLiteral(
               "Starting the query engine through Wine. Wine is preparing its folder /home/u/.wine for "
               "its first use, which takes some seconds...");
}

void WineStartNoticeTest::standsUntilWinesStartHasHandedOver()
{
    QFETCH(bool, preparing);
    QFETCH(QString, says);
    WineStartNotice notice(m_panel.get());
    HeldStart start(m_scratch.path() + QStringLiteral("/start"));
    QVERIFY(start.processId > 0);

    notice.show(start.processId, QStringLiteral("/home/u/.wine"), preparing);
    QCOMPARE(m_panel->text(), says);
    // Still there while the start runs.
    QTest::qWait(300);
    QCOMPARE(m_panel->text(), says);
    start.release();
    QTRY_COMPARE(m_panel->text(), QLatin1String(kResting));
}

void WineStartNoticeTest::endsAfterTheLongestWaitAtMost()
{
    // The short wait lets the notice end while the script is still held, within the time
    // QTRY_COMPARE allows.
    WineStartNotice notice(m_panel.get(), 300);
    HeldStart start(m_scratch.path() + QStringLiteral("/start"));
    QVERIFY(start.processId > 0);
    notice.show(start.processId, QStringLiteral("/home/u/.wine"), true);
    // Without this check the next one would pass for a notice that was never shown.
    QVERIFY(m_panel->text() != QLatin1String(kResting));
    QTRY_COMPARE(m_panel->text(), QLatin1String(kResting));
    // The hold file is still there and the process still watched, so it was the wait that ended
    // the notice and not the end of the start.
    QVERIFY(EngineReaper::instance()->watched().contains(start.processId));
}

void WineStartNoticeTest::laterStartIsNotEndedByAnEarlierOne()
{
    WineStartNotice notice(m_panel.get());
    HeldStart first(m_scratch.path() + QStringLiteral("/first"));
    HeldStart second(m_scratch.path() + QStringLiteral("/second"));
    QVERIFY(first.processId > 0 && second.processId > 0);
    // The two calls differ in their last argument and so in their text, which tells whose notice
    // stands.
    notice.show(first.processId, QStringLiteral("/home/u/.wine"), true);
    notice.show(second.processId, QStringLiteral("/home/u/.wine"), false);
    const QString later = WineStartNotice::text(QStringLiteral("/home/u/.wine"), false);
    QCOMPARE(m_panel->text(), later);

    first.release();
    // Wait until the reaper has let go of the first start. Compared sooner, the text could be
    // right only because that end had not been noticed yet.
    QTRY_VERIFY(!EngineReaper::instance()->watched().contains(first.processId));
    QCOMPARE(m_panel->text(), later);
    second.release();
    QTRY_COMPARE(m_panel->text(), QLatin1String(kResting));
}

// QLabel is a widget, so this test needs the full QApplication that QTEST_MAIN makes.
QTEST_MAIN(WineStartNoticeTest)
#include "tst_winestartnotice.moc"
