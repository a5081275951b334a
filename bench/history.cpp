// The history window at 10,000 presses: how long it takes from being made
// to its first rows painted, in a fresh program (which loads the history's
// library then) and once more in the same program, and how long a
// keystroke in its filter takes to the rows painted again.
//   bench_history RUNS
// prints history_open_ms FIRST LATER (medians of RUNS fresh programs) and
// history_filter_ms MEDIAN MAX (over every keystroke of every run).
#include "bench/Median.h"

#include "history/HistoryDatabase.h"
#include "history/PressRecord.h"
#include "query/EngineFiles.h"
#include "support/EngineFileFixtures.h"
#include "support/TestSupport.h"
#include "ui/history/frmHistory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Presses as a user might have made them over a year.
bool FillHistory(const QString& folder)
{
    history::HistoryDatabase history(folder);
    if (!history.open(history::HistoryDatabase::Mode::Writing))
        return false;
    std::mt19937 random(10000);
    QDateTime when(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < history::HistoryDatabase::kMaxPresses; ++i) {
        history::PressRecord record;
        record.request = test_support::RandomWindowRequest(random);
        record.request.reportTitle = "Emissions report " + std::to_string(i);
        record.pressedAt = when = when.addSecs(1800);
        record.parameterFile = QByteArray::fromStdString(ParameterFileBytes(record.request));
        record.stateListFile = QByteArray::fromStdString(StateListFileBytes(record.request));
        record.workingDirectory = QStringLiteral("/home/analyst/ventorium");
        record.programVersion = history::ProgramVersion();
        if (!history.insert(record))
            return false;
    }
    return true;
}

// Notes when the rows of the table have been painted.
class RowsPainted : public QObject
{
public:
    explicit RowsPainted(QAbstractItemView* view)
        : m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }
    void reset() { m_painted = false; }
    // Runs the event loop until the rows are painted.
    void wait()
    {
        while (!m_painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_view->model()->rowCount() > 0)
            m_painted = true;
        return false;
    }

private:
    QAbstractItemView* m_view;
    bool m_painted = false;
};

double OpenAndPaint(const QString& folder, std::unique_ptr<frmHistory>& window)
{
    QElapsedTimer timer;
    timer.start();
    window = std::make_unique<frmHistory>(folder);
    RowsPainted painted(window->findChild<QTableView*>(QStringLiteral("grdPresses")));
    window->show();
    painted.wait();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

int MeasureOnce(const QString& folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "bench_history";
    char* argv[] = { name, nullptr };
    QApplication application(argc, argv);
    test_support::IsolateSettings();
    std::unique_ptr<frmHistory> window;
    const double first = OpenAndPaint(folder, window);
    window.reset();
    const double later = OpenAndPaint(folder, window);

    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    RowsPainted painted(window->findChild<QTableView*>(QStringLiteral("grdPresses")));
    std::vector<double> keystrokes;
    for (const QString& words : { QStringLiteral("north carolina"), QStringLiteral("cair 2015 county"),
             QStringLiteral("0902"), QStringLiteral("report 99") }) {
        filter->clear();
        QCoreApplication::processEvents();
        for (QChar c : words) {
            painted.reset();
            QElapsedTimer timer;
            timer.start();
            QTest::keyClicks(filter, QString(c));
            // A filter that leaves no row paints no row: the time of the
            // filter alone then.
            if (window->findChild<QTableView*>(QStringLiteral("grdPresses"))->model()->rowCount() > 0)
                painted.wait();
            keystrokes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("open %.3f %.3f\n", first, later);
    for (double keystroke : keystrokes)
        std::printf("key %.3f\n", keystroke);
    std::fflush(stdout);
    _exit(0);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0)
        return MeasureOnce(QString::fromLocal8Bit(argv[2]));
    const int runs = argc == 2 ? std::atoi(argv[1]) : 0;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: bench_history RUNS\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !FillHistory(folder.path())) {
        std::fprintf(stderr, "the history could not be made\n");
        return 1;
    }
    std::vector<double> first, later, keys;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(argv[0]), { QStringLiteral("--once"), folder.path() });
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "a run did not end cleanly\n");
            return 1;
        }
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 3 && fields[0] == "open") {
                first.push_back(fields[1].toDouble());
                later.push_back(fields[2].toDouble());
            } else if (fields.size() == 2 && fields[0] == "key") {
                keys.push_back(fields[1].toDouble());
            }
        }
    }
    if (first.empty() || keys.empty())
        return 1;
    std::printf("history_open_ms %.2f %.2f\n", Median(first), Median(later));
    std::printf("history_filter_ms %.2f %.2f\n", Median(keys), *std::max_element(keys.begin(), keys.end()));
    return 0;
}
