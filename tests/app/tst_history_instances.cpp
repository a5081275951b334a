// Two instances of the program pressing at once, 500 presses each, in the
// same working directory with the same history: 1,000 records, none lost,
// none twice, and the history whole.
#include "history/HistoryDatabase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;

class HistoryInstancesTest : public QObject
{
    Q_OBJECT

private slots:
    void twoInstancesPressingAtOnceLeaveEveryRecordOnce();
};

// Runs two probe processes against one history and then checks the file they leave for missing,
// repeated and damaged records.
void HistoryInstancesTest::twoInstancesPressingAtOnceLeaveEveryRecordOnce()
{
    constexpr int kPresses = 500;
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString workdir = base.filePath(QStringLiteral("ventorium"));
    const QString history = base.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(workdir));
    // An engine that ends at once keeps the time of the test in the presses and their recording.
    QVERIFY(!WriteScriptEngine(workdir, "exit 0").isEmpty());

    std::unique_ptr<QProcess> instances[2];
    const QString tags[2] = { QStringLiteral("first"), QStringLiteral("second") };
    // Both are started before either is waited for, so that their presses overlap; one after the
    // other they would never compete for the history.
    for (int i = 0; i < 2; ++i) {
        instances[i] = std::make_unique<QProcess>();
        instances[i]->setProcessChannelMode(QProcess::SeparateChannels);
        instances[i]->start(QStringLiteral(VENTORIUM_TEST_BIN_DIR "/ventorium_press_probe"),
            { workdir, history, tags[i], QString::number(kPresses) });
    }
    for (auto& instance : instances) {
        // In milliseconds: 500 seconds for each wait.
        QVERIFY(instance->waitForFinished(500000));
        const QByteArray said = instance->readAllStandardError();
        QCOMPARE(instance->exitStatus(), QProcess::NormalExit);
        QCOMPARE(instance->exitCode(), 0);
        // Neither was told of a history it could not write, or a damaged one.
        QVERIFY2(!said.contains("told: "), said.constData());
    }

    history::HistoryDatabase records(history);
    QVERIFY2(records.open(history::HistoryDatabase::Mode::Existing), qPrintable(records.problem()));
    QCOMPARE(records.integrityCheck(), QStringLiteral("ok"));
    QSet<QString> titles;
    // Sets drop duplicates, so 1,000 different numbers among 1,000 records mean that no number was
    // given twice.
    QSet<qint64> numbers;
    for (const history::PressRecord& record : records.presses()) {
        titles.insert(Q(record.request.reportTitle));
        numbers.insert(record.number);
    }
    QCOMPARE(records.count(), qint64(2 * kPresses));
    QCOMPARE(numbers.size(), 2 * kPresses);
    // The titles the probes give, "first 0" to "second 499". With the count exactly 1,000, equal
    // sets mean each press is there once.
    QSet<QString> expected;
    for (const QString& tag : tags) {
        for (int press = 0; press < kPresses; ++press)
            expected.insert(QStringLiteral("%1 %2").arg(tag).arg(press));
    }
    QCOMPARE(titles, expected);
}

// The main windows live in the probe processes, so a QCoreApplication is enough here.
QTEST_GUILESS_MAIN(HistoryInstancesTest)
#include "tst_history_instances.moc"
