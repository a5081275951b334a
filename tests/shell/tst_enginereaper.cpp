// The reaper collects every engine the hand-off started, real processes
// of a script, whether the kernel tells it when each ends or it looks at
// the next watch, and says of each that it has.

#include "query/EngineFiles.h"
#include "query/HandOff.h"
#include "shell/EngineReaper.h"
#include "support/ChildProcesses.h"
#include "support/EngineScratch.h"
#include "support/HandOffFaults.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace test_support;

class EngineReaperTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_scratch.enter(); }
    void cleanup() { m_scratch.leave(); }

    void collectsEveryEngine_data();
    void collectsEveryEngine();

private:
    QString workdir() const { return m_scratch.workdir(); }

    EngineScratch m_scratch;
};

void EngineReaperTest::initTestCase()
{
    IsolateSettings();
}

void EngineReaperTest::collectsEveryEngine_data()
{
    QTest::addColumn<int>("notice");
    QTest::newRow("process descriptor") << int(EngineReaper::Notice::ProcessDescriptor);
    QTest::newRow("at the next watch") << int(EngineReaper::Notice::NextWatch);
}

void EngineReaperTest::collectsEveryEngine()
{
    QFETCH(int, notice);
    MakeFolder(workdir());
    QVERIFY(!WriteScriptEngine(workdir(), "exit 3").isEmpty());
    auto reaper = std::make_unique<EngineReaper>(nullptr, EngineReaper::Notice(notice));
    QList<long long> collected;
    connect(
        reaper.get(), &EngineReaper::collected, this, [&](long long processId) { collected << processId; });

    QList<long long> started;
    for (int i = 0; i < 3; ++i) {
        const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString());
        QVERIFY(!start.failure);
        reaper->watch(start.processId);
        started << start.processId;
    }
    std::sort(started.begin(), started.end());
    if (EngineReaper::Notice(notice) == EngineReaper::Notice::ProcessDescriptor) {
        QTRY_VERIFY(ZombieChildren().isEmpty() && ChildProcesses().isEmpty());
        QVERIFY(reaper->watched().isEmpty());
        std::sort(collected.begin(), collected.end());
        QCOMPARE(collected, started);
        return;
    }
    // What has ended waits for the next press to watch another engine
    // (each watch above may already have collected earlier ones).
    QVERIFY(!reaper->watched().isEmpty());
    QTRY_COMPARE(ZombieChildren(), reaper->watched());
    QVERIFY(QFile::remove(WorkdirFile(workdir(), kEngineFileName)));
    QVERIFY(!WriteScriptEngine(workdir(), "exec sleep 60").isEmpty());
    const EngineStart next = StartEngine(QFile::encodeName(workdir()).toStdString());
    QVERIFY(!next.failure);
    reaper->watch(next.processId);
    QCOMPARE(ZombieChildren(), QList<long long>());
    QCOMPARE(reaper->watched(), QList<long long> { next.processId });
    std::sort(collected.begin(), collected.end());
    QCOMPARE(collected, started);
    QCOMPARE(kill(static_cast<pid_t>(next.processId), SIGTERM), 0);
    QTRY_COMPARE(ZombieChildren(), QList<long long> { next.processId });
    // A reaper that goes collects what has ended by then.
    reaper.reset();
    QCOMPARE(ZombieChildren(), QList<long long>());
}

QTEST_GUILESS_MAIN(EngineReaperTest)
#include "tst_enginereaper.moc"
