// What the program sets in its environment for itself alone, and how the
// engine, a real script, finds the environment: as the user had it.

#include "query/HandOff.h"
#include "shell/ProgramEnvironment.h"
#include "support/EngineScratch.h"
#include "support/HandOffFaults.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTest>

#include <sys/wait.h>

using namespace test_support;

class ProgramEnvironmentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_scratch.enter(); }
    void cleanup() { m_scratch.leave(); }

    void engineHasTheUsersEnvironment();

private:
    QString workdir() const { return m_scratch.workdir(); }

    EngineScratch m_scratch;
};

void ProgramEnvironmentTest::initTestCase()
{
    IsolateSettings();
}

void ProgramEnvironmentTest::engineHasTheUsersEnvironment()
{
    // What the program set for itself alone goes back to how the user had
    // it: a variable the user had not set is left out, one the user had
    // set keeps the user's value.
    qunsetenv("VENTORIUM_TEST_PROGRAMS_OWN");
    qputenv("VENTORIUM_TEST_USERS", "the user's value");
    qputenv("VENTORIUM_TEST_UNTOUCHED", "as it was");
    SetForThisProgramOnly("VENTORIUM_TEST_PROGRAMS_OWN", "1");
    SetForThisProgramOnly("VENTORIUM_TEST_USERS", "the program's value");
    QCOMPARE(qgetenv("VENTORIUM_TEST_PROGRAMS_OWN"), QByteArray("1"));

    MakeFolder(workdir());
    QVERIFY(!WriteScriptEngine(workdir(), R"(W=$(dirname "$0")
env > "$W/environment.tmp"
mv "$W/environment.tmp" "$W/environment")")
                 .isEmpty());
    const EngineStart start = StartEngine(QFile::encodeName(workdir()).toStdString(), EngineVariables());
    QVERIFY(!start.failure);
    QCOMPARE(waitpid(static_cast<pid_t>(start.processId), nullptr, 0), static_cast<pid_t>(start.processId));

    const QList<QByteArray> environment = ReadAll(WorkdirFile(workdir(), "environment")).split('\n');
    QVERIFY(!environment.isEmpty());
    QVERIFY(environment.contains("VENTORIUM_TEST_USERS=the user's value"));
    QVERIFY(environment.contains("VENTORIUM_TEST_UNTOUCHED=as it was"));
    QVERIFY(environment.contains("HOME=" + qgetenv("HOME")));
    for (const QByteArray& line : environment)
        QVERIFY2(!line.startsWith("VENTORIUM_TEST_PROGRAMS_OWN="), line.constData());
}

QTEST_GUILESS_MAIN(ProgramEnvironmentTest)
#include "tst_programenvironment.moc"
