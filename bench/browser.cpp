// The browser window opened from Help > Web Site on a real main window,
// against a page served here on 127.0.0.1.
//   bench_browser WINDOWS PORT
// One window is opened and closed first: it pays for loading QtWebEngine
// and starting its processes, which no later window pays again. Then
// WINDOWS windows are opened one at a time, each closed once its page is
// loaded. Memory is the proportional set size of this process and every
// process under it (QtWebEngine renders pages in processes of its own).
// Prints
//   browser_first_page_ms COLD WARM   the very first window, the later ones' median
//   browser_window_mib MIB            median memory opening one window added
//   browser_kept_percent PERCENT      memory still held after all WINDOWS are
//                                     closed, as a share of what opening them added
#include "shell/WebEnginePreparation.h"
#include "support/ChildProcesses.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPageTitle[] = "Why monitor air quality";

// Answers every request with one small page and closes the connection.
class PageServer : public QObject
{
public:
    explicit PageServer(QObject* parent = nullptr)
        : QObject(parent)
        , m_server(new QTcpServer(this))
    {
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    const QByteArray body = QByteArray("<!DOCTYPE html><html><head><title>") + kPageTitle
                        + "</title></head><body><p>Local page.</p></body></html>";
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen(quint16 port) { return m_server->listen(QHostAddress::LocalHost, port); }

private:
    QTcpServer* m_server;
};

// The page view lives in a library loaded at run time, so its signal is
// reached by name.
class LoadWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool finished = false;
    bool ok = false;
public slots:
    void loaded(bool success)
    {
        finished = true;
        ok = success;
    }
};

void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Proportional set size in KiB of pid and everything below it.
double TreePssKiB(pid_t root)
{
    std::map<pid_t, pid_t> parentOf;
    for (const testsupport::ChildProcess& process : testsupport::ProcessTable())
        parentOf[static_cast<pid_t>(process.pid)] = static_cast<pid_t>(process.parent);
    const auto isBelow = [&](pid_t pid) {
        for (int depth = 0; depth < 64 && pid > 1; ++depth) {
            if (pid == root)
                return true;
            const auto it = parentOf.find(pid);
            if (it == parentOf.end())
                return false;
            pid = it->second;
        }
        return false;
    };
    double total = 0;
    for (const auto& [pid, parent] : parentOf) {
        if (!isBelow(pid))
            continue;
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toDouble();
        }
    }
    return total;
}

// Memory once everything that was let go has had its moment to go.
double SettledMiB()
{
    Wait(1500);
    return TreePssKiB(getpid()) / 1024.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QWidget* NewTopLevel(const QList<QWidget*>& before)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && widget->objectName() == QLatin1String("frmBrowser"))
            return widget;
    }
    return nullptr;
}

struct Opened
{
    QPointer<QWidget> window;
    double ms = 0;
};

// Help > Web Site, timed until the page has loaded.
Opened OpenFromMenu(QAction* web)
{
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    LoadWatch watch;
    const auto start = Clock::now();
    web->trigger();
    Opened opened;
    opened.window = NewTopLevel(before);
    QWidget* view
        = opened.window ? opened.window->findChild<QWidget*>(QStringLiteral("brwWebBrowser")) : nullptr;
    if (!view || !QObject::connect(view, SIGNAL(loadFinished(bool)), &watch, SLOT(loaded(bool)))) {
        std::fprintf(stderr, "Help > Web Site opened no browser window\n");
        std::exit(1);
    }
    if (!WaitFor([&] { return watch.finished; }, 30000) || !watch.ok) {
        std::fprintf(stderr, "the page did not load\n");
        std::exit(1);
    }
    opened.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return opened;
}

void Close(Opened& opened)
{
    QPointer<QWidget> window = opened.window;
    window->close();
    // Closing deletes the window later; here, outside any event loop, that
    // is now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!WaitFor([&] { return window.isNull(); }, 10000)) {
        std::fprintf(stderr, "a closed browser window stayed\n");
        std::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const int windows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const quint16 port = argc > 2 ? quint16(std::atoi(argv[2])) : 18473;

    PrepareWebEngineBeforeApplication();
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
    if (!web) {
        std::fprintf(stderr, "no mnuHelpWeb\n");
        return 1;
    }

    Opened first = OpenFromMenu(web);
    const double coldMs = first.ms;
    Close(first);

    const double before = SettledMiB();
    double previousClosed = before;
    double added = 0;
    std::vector<double> warmMs, perWindow;
    for (int i = 0; i < windows; ++i) {
        Opened opened = OpenFromMenu(web);
        warmMs.push_back(opened.ms);
        const double open = SettledMiB();
        Close(opened);
        const double closed = SettledMiB();
        if (qEnvironmentVariableIsSet("BENCH_BROWSER_TRACE"))
            std::fprintf(stderr, "window %d: open %.1f MiB, closed %.1f MiB\n", i + 1, open, closed);
        perWindow.push_back(open - previousClosed);
        added += open - previousClosed;
        previousClosed = closed;
    }
    const double kept = previousClosed - before;

    std::printf("browser_first_page_ms %.0f %.0f\n", coldMs, Median(warmMs));
    std::printf("browser_window_mib %.1f\n", Median(perWindow));
    std::printf("browser_kept_percent %.1f\n", added > 0 ? 100.0 * kept / added : 0.0);
    return 0;
}

#include "browser.moc"
