// Help > Web Site as the program does it, on a real main window: the page
// opens in the browser process, against a page served here on 127.0.0.1.
//   bench_browser WINDOWS PORT
// The platform is Qt's (QT_QPA_PLATFORM), the browser process's too.
// Cold: a window that starts the browser process (five times, the process
// ended in between). Warm: with one window open, WINDOWS more opened one at
// a time, each closed once its page is loaded, after one more that warms
// up what QtWebEngine keeps for the next window (a spare renderer). Memory
// is the private memory of this process and every process under it
// (bench/BrowserPages.h).
// Prints
//   browser_first_page_ms COLD WARM   the cold windows' median, the warm ones'
//   browser_window_mib MIB            median memory opening one warm window added
//   browser_kept_percent PERCENT      memory still held after the warm windows
//                                     are closed (the median of the last five
//                                     closes), as a share of what opening them
//                                     added (WINDOWS times the median)
#include "BrowserPages.h"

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
    testsupport::IsolateSettings();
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

    // One window open keeps the process; the later ones are warm.
    Opened anchor = OpenFromMenu(web);
    Opened warmUp = OpenFromMenu(web);
    Close(warmUp);
    const double before = SettledMiB();
    double previousClosed = before;
    std::vector<double> warmMs, perWindow, closedMiB;
    for (int i = 0; i < windows; ++i) {
        Opened opened = OpenFromMenu(web);
        warmMs.push_back(opened.ms);
        const double open = SettledMiB();
        Close(opened);
        const double closed = SettledMiB();
        if (qEnvironmentVariableIsSet("BENCH_BROWSER_TRACE"))
            std::fprintf(stderr, "window %d: open %.1f MiB, closed %.1f MiB\n", i + 1, open, closed);
        perWindow.push_back(open - previousClosed);
        closedMiB.push_back(closed);
        previousClosed = closed;
    }
    // A look now and then meets QtWebEngine's processes coming or going;
    // medians leave those out.
    const double kept = Median(std::vector<double>(
                            closedMiB.end() - std::min<size_t>(5, closedMiB.size()), closedMiB.end()))
        - before;
    const double added = windows * Median(perWindow);
    Close(anchor);

    std::printf("browser_first_page_ms %.0f %.0f\n", Median(coldMs), Median(warmMs));
    std::printf("browser_window_mib %.1f\n", Median(perWindow));
    std::printf("browser_kept_percent %.1f\n", added > 0 ? 100.0 * kept / added : 0.0);
    return 0;
}
