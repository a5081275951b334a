// The engine as the hand-off starts it: a real script, in a session and
// process group of its own, so that a signal to the program's group (a
// closed terminal) leaves it running.

#include "query/HandOff.h"
#include "support/EngineScratch.h"
#include "support/HandOffFaults.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace test_support;

class EngineStartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_scratch.enter(); }
    void cleanup() { m_scratch.leave(); }

    void engineHasASessionOfItsOwn();

private:
    QString workdir() const { return m_scratch.workdir(); }

    EngineScratch m_scratch;
};

void EngineStartTest::initTestCase()
{
    IsolateSettings();
}

void EngineStartTest::engineHasASessionOfItsOwn()
{
    MakeFolder(workdir());
    QVERIFY(!WriteScriptEngine(workdir(), R"(W=$(dirname "$0")
cat /proc/$$/stat > "$W/stat.tmp"
mv "$W/stat.tmp" "$W/stat")")
                 .isEmpty());
    const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString());
    QVERIFY(!start.failure);
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), nullptr, 0), static_cast<pid_t>(start.processId));

    // pid (comm) state ppid pgrp session ...: after the name's ")".
    const QByteArray stat = ReadAll(WorkdirFile(workdir(), "stat"));
    const QList<QByteArray> fields = StatFields(stat);
    QVERIFY2(fields.size() > 3, stat.constData());
    const long long engine = start.processId;
    QCOMPARE(fields[2].toLongLong(), engine); // its own process group
    QCOMPARE(fields[3].toLongLong(), engine); // and session, led by itself
    QVERIFY(getsid(0) != engine);
}

QTEST_GUILESS_MAIN(EngineStartTest)
#include "tst_enginestart.moc"
