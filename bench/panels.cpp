// How long each picker panel takes to appear, from the click that opens it
// to the window painted, the first time and a later time. Each run is a
// fresh start of the program, as a user meets it: the first showing pays
// for whatever the panel leaves until it is needed.
//   bench_panels RUNS [PLATFORM...]
// runs on each of Qt's platforms named (QT_QPA_PLATFORM; offscreen when
// none is), alternated run by run, and prints, for each platform and
// panel, panel_show_ms PLATFORM NAME FIRST LATER (medians of RUNS).
#include "bench/Median.h"

#include "app/Module1.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// The button that opens each panel, the button that returns from it, and
// what opens it again later. In the order a user meets them.
struct Step
{
    const char* panel;
    const char* open;
    const char* back;
    const char* openAgain;
};

constexpr Step kSteps[] = {
    { "fraTier1", "Option1_9", "Command3", "Tier1But" },
    { "fraTier2a", "Option1_11", "Command9", "Tier2But" },
    { "fraTier2b", "Command5", "Command6", "Command5" },
    { "Frame4", "Option2_0", "Option3_0", "EmissBut" },
    { "Frame10", "Option8_1", "Command12", "StatesBut" },
};

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Clicks the named button; milliseconds until the window has painted what
// the click showed.
double ClickAndPaint(frmMain& window, const char* name)
{
    auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
    if (!button) {
        std::fprintf(stderr, "no button %s\n", name);
        _exit(1);
    }
    QElapsedTimer timer;
    timer.start();
    button->click();
    QCoreApplication::sendPostedEvents();
    window.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void MeasureOnce()
{
    frmMain* window = MainWindow();
    Settle();
    for (const Step& step : kSteps) {
        const double first = ClickAndPaint(*window, step.open);
        Settle();
        // fraTier2b is left for fraTier2a and comes back from there.
        ClickAndPaint(*window, step.back);
        Settle();
        const double later = ClickAndPaint(*window, step.openAgain);
        Settle();
        if (std::strcmp(step.panel, "fraTier2b") == 0)
            ClickAndPaint(*window, "Command10");
        else if (std::strcmp(step.panel, "fraTier2a") != 0)
            emit window->findChild<QTabBar*>(QStringLiteral("TabStrip1"))->tabBarClicked(0);
        Settle();
        std::printf("panel %s %.3f %.3f\n", step.panel, first, later);
    }
    std::fflush(stdout);
    _exit(0);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--once") == 0) {
        return RunProgram(argc, argv, [] {
            // Once start-up is over: the window painted and the loop idle.
            QTimer::singleShot(0, [] { QTimer::singleShot(50, MeasureOnce); });
        });
    }
    const int runs = argc >= 2 ? std::atoi(argv[1]) : 0;
    if (runs <= 0) {
        std::fprintf(stderr, "usage: bench_panels RUNS [PLATFORM...]\n");
        return 2;
    }
    QStringList platforms;
    for (int i = 2; i < argc; ++i)
        platforms.append(QString::fromLocal8Bit(argv[i]));
    if (platforms.isEmpty())
        platforms.append(QStringLiteral("offscreen"));
    QCoreApplication application(argc, argv);
    // By platform, then panel: the first and the later showings.
    std::map<QString, std::map<std::string, std::pair<std::vector<double>, std::vector<double>>>> times;
    std::vector<std::string> order;
    for (int i = 0; i < runs; ++i) {
        for (const QString& platform : platforms) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
            child.setProcessEnvironment(environment);
            child.start(QString::fromLocal8Bit(argv[0]), { QStringLiteral("--once") });
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::fprintf(stderr, "a run did not end cleanly\n");
                return 1;
            }
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                if (fields.size() != 4 || fields[0] != "panel")
                    continue;
                const std::string panel = fields[1].toStdString();
                if (std::find(order.begin(), order.end(), panel) == order.end())
                    order.push_back(panel);
                times[platform][panel].first.push_back(fields[2].toDouble());
                times[platform][panel].second.push_back(fields[3].toDouble());
            }
        }
    }
    for (const QString& platform : platforms) {
        for (const std::string& panel : order) {
            auto& [first, later] = times[platform][panel];
            std::printf("panel_show_ms %s %s %.2f %.2f\n", qPrintable(platform), panel.c_str(), Median(first),
                Median(later));
        }
    }
    return 0;
}
