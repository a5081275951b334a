// Help > Web Site as the program does it, on a real main window: the page
// opens in the browser process, against a page served here on 127.0.0.1.
//   bench_browser WINDOWS PORT
// The platform is Qt's (QT_QPA_PLATFORM), the browser process's too.
// Cold: a window that starts the browser process (five times, the process
// ended in between). Warm: with one window open, WINDOWS more, in rounds
// of five opened one at a time and closed together, after one more that
// warms up what QtWebEngine keeps for the next window (a spare renderer).
// Memory is counted over this process and every process under it
// (bench/BrowserPages.h), settled.
// Prints
//   browser_first_page_ms COLD WARM   the cold windows' median, the warm ones'
//   browser_window_mib MIB            memory a warm window adds (the rounds' median)
//   browser_kept_percent PERCENT      memory a round leaves behind once closed
//                                     (the growth from round to round after the
//                                     first), as a share of what opening it added
#include "bench/BrowserPages.h"

#include "shell/BrowserProcess.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace bench;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kColdWindows = 5;
constexpr size_t kRound = 5;

// The slope of the least-squares line through values at 0, 1, 2, ...; 0
// for fewer than two.
double Slope(const std::vector<double>& values)
{
    const double n = double(values.size());
    if (n < 2)
        return 0;
    double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        sumX += double(i);
        sumY += values[i];
        sumXY += double(i) * values[i];
        sumXX += double(i) * double(i);
    }
    return (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
}

struct Opened
{
    QPointer<QWidget> standIn;
    double ms = 0;
};

// Help > Web Site, timed until the page has loaded in the browser process.
Opened OpenFromMenu(QAction* web)
{
    BrowserProcess* browser = BrowserProcess::instance();
    QString window;
    bool loaded = false;
    const QMetaObject::Connection watch = QObject::connect(browser, &BrowserProcess::pageLoaded, browser,
        [&](const QString& name, bool ok, const QString&, const QString& title) {
            if (name == window && ok && title == QLatin1String(kPageTitle))
                loaded = true;
        });
    const auto start = Clock::now();
    web->trigger();
    Opened opened;
    opened.standIn = browser->windows().value(browser->windows().size() - 1);
    window = BrowserProcess::windowName(opened.standIn);
    if (window.isEmpty())
        Fail("Help > Web Site opened no browser window");
    if (!WaitFor([&] { return loaded; }, 30000))
        Fail("the page did not load");
    opened.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    QObject::disconnect(watch);
    return opened;
}

void Close(Opened& opened)
{
    QPointer<QWidget> standIn = opened.standIn;
    if (!standIn || !standIn->close())
        Fail("a browser window did not close");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!WaitFor([&] { return standIn.isNull(); }, 10000))
        Fail("a closed browser window stayed");
}

} // namespace

int main(int argc, char* argv[])
{
    const int windows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const quint16 port = argc > 2 ? quint16(std::atoi(argv[2])) : 18473;

    QApplication app(argc, argv);
    test_support::IsolateSettings();
    PageServer server;
    if (!server.listen(port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    QTemporaryDir dir;
    frmMain window(dir.path());
    window.show();
    auto* web = window.findChild<QAction*>(QStringLiteral("mnuHelpWeb"));
    if (!web)
        Fail("no mnuHelpWeb");
    BrowserProcess* browser = BrowserProcess::instance();

    std::vector<double> coldMs;
    for (int i = 0; i < kColdWindows; ++i) {
        Opened cold = OpenFromMenu(web);
        coldMs.push_back(cold.ms);
        Close(cold);
        if (!WaitFor([browser] { return browser->processId() == 0; }, 30000))
            Fail("the browser process did not end with its last window");
    }

    // One window open keeps the process; the later ones are warm. They
    // open in rounds of kRound, each window loaded before the next, then
    // close together: QtWebEngine keeps a spare renderer for the next
    // window and lets a closed one's go a while later, which one window at
    // a time would count now here, now there.
    Opened anchor = OpenFromMenu(web);
    Opened warmUp = OpenFromMenu(web);
    Close(warmUp);
    const double before = SettledMiB();
    double previousClosed = before;
    std::vector<double> warmMs, perWindow, closedMiB;
    for (int opened = 0; opened < windows;) {
        std::vector<Opened> round;
        for (; opened < windows && round.size() < kRound; ++opened) {
            round.push_back(OpenFromMenu(web));
            warmMs.push_back(round.back().ms);
        }
        const double open = SettledMiB();
        for (Opened& window : round)
            Close(window);
        const double closed = SettledMiB();
        if (qEnvironmentVariableIsSet("BENCH_BROWSER_TRACE"))
            std::fprintf(stderr, "%zu windows: open %.1f MiB, closed %.1f MiB\n", round.size(), open, closed);
        perWindow.push_back((open - previousClosed) / double(round.size()));
        closedMiB.push_back(closed);
        previousClosed = closed;
    }
    // What a round leaves behind: how the memory once it is closed grows
    // from round to round (a line fitted through the rounds after the
    // first, which fills what QtWebEngine keeps for windows to come).
    const double kept = Slope(std::vector<double>(closedMiB.begin() + 1, closedMiB.end()));
    const double added = kRound * Median(perWindow);
    Close(anchor);

    std::printf("browser_first_page_ms %.0f %.0f\n", Median(coldMs), Median(warmMs));
    std::printf("browser_window_mib %.1f\n", Median(perWindow));
    std::printf("browser_kept_percent %.1f\n", added > 0 ? 100.0 * kept / added : 0.0);
    return 0;
}
