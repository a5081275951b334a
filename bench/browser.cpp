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
//   browser_popups_mib ONE SCRIPT N CLICKED M
//                                     memory with one window open; after its page's
//                                     script asked for 30 windows (N opened); after
//                                     30 clicks on a page whose click opens one (M)
//   browser_dropdown_ms FULL ATTACK   the address drop-down opened: a full list (100
//                                     addresses of 40,000 characters); after a page
//                                     made its address 2 MiB long 100 times
//   browser_box_hold_ms OWN FRAMED    while a page's box is up, another window's page
//                                     loads after this long: the page's own box; a box
//                                     of a frame of another site, which is not shown
//                                     (timed from the window's notice that says so)
#include "shell/WebEnginePreparation.h"
#include "support/ChildProcesses.h"
#include "support/TestSupport.h"
#include "ui/main/frmMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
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
quint16 g_port = 0;

QByteArray PageFor(const QByteArray& path)
{
    const auto page = [](const QByteArray& title, const QByteArray& body) {
        return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body style='margin: 0'>" + body
            + "</body></html>";
    };
    if (path == "/popups-script.htm")
        return page(
            "Pop-ups", "<script>for (let i = 0; i < 30; i++) window.open('/why_monitor.htm?' + i);</script>");
    if (path == "/popups-click.htm")
        return page("Pop-ups",
            "<button style='position: fixed; inset: 0' onclick=\"window.open('/why_monitor.htm?click')\">"
            "Open</button>");
    if (path == "/hash-fill.htm")
        return page("Filling",
            "<script>const q = new URLSearchParams(location.search);"
            "const n = +q.get('n'), pad = 'x'.repeat(+q.get('length'));"
            "let i = 0;"
            "const step = () => { if (i++ < n) { location.hash = i + pad; setTimeout(step, 0); }"
            " else document.title = 'filled'; };"
            "step();</script>");
    if (path == "/box-own.htm")
        return page("Box", "<script>setTimeout(() => alert('the page asks'), 0);</script>");
    if (path == "/box-framed.htm")
        return page("Framed box",
            "<iframe src='http://localhost:" + QByteArray::number(g_port) + "/box-inner.htm'></iframe>");
    if (path == "/box-inner.htm")
        return page("Inner", "<script>setTimeout(() => alert('the frame asks'), 0);</script>");
    return page(kPageTitle, "<p>Local page.</p>");
}

// Answers every request with its page and closes the connection.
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
                    const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
                    socket->setProperty("head", head);
                    if (!head.contains("\r\n\r\n"))
                        return;
                    const QByteArray path = head.split(' ').value(1).split('?').value(0);
                    const QByteArray body = PageFor(path);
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

QList<QWidget*> BrowserWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("frmBrowser") && widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

QWidget* View(QWidget* window)
{
    return window->findChild<QWidget*>(QStringLiteral("brwWebBrowser"));
}

QString PageTitle(QWidget* window)
{
    return View(window)->property("title").toString();
}

QString Address(const QString& path)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(g_port).arg(path);
}

// As the user does: the address typed into the box, and Enter.
void Navigate(QWidget* window, const QString& path)
{
    QLineEdit* edit = window->findChild<QComboBox*>(QStringLiteral("cboAddress"))->lineEdit();
    edit->setText(Address(path));
    QTest::keyClick(edit, Qt::Key_Return);
}

void CloseAll()
{
    for (QWidget* window : BrowserWindows()) {
        Opened opened { window, 0 };
        Close(opened);
    }
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Memory once the windows a page opened (opened of them) are all there.
double MemoryAfterPopups(QAction* web, const QString& path, int clicks, int* opened)
{
    Opened window = OpenFromMenu(web);
    Navigate(window.window, path);
    if (!WaitFor([&] { return PageTitle(window.window) == QLatin1String("Pop-ups"); }, 30000))
        Fail("the pop-up page did not load");
    if (clicks > 0) {
        // Input reaches a page a moment after it has loaded.
        Wait(1000);
        QWidget* input = View(window.window)->focusProxy();
        const QPoint middle = input->rect().center();
        for (int i = 0; i < clicks; ++i) {
            QTest::mouseClick(input, Qt::LeftButton, {}, middle);
            Wait(100);
        }
    }
    // Settled: no new window for two seconds.
    qsizetype count = -1;
    for (int rounds = 0; rounds < 30 && count != BrowserWindows().size(); ++rounds) {
        count = BrowserWindows().size();
        Wait(2000);
    }
    *opened = int(BrowserWindows().size()) - 1;
    const double mib = SettledMiB();
    CloseAll();
    return mib;
}

// From the click on the drop-down's arrow to its rows painted.
double DropDownMs(QAction* web, int addresses, int length)
{
    Opened window = OpenFromMenu(web);
    auto* box = window.window->findChild<QComboBox*>(QStringLiteral("cboAddress"));
    Navigate(window.window, QStringLiteral("/hash-fill.htm?n=%1&length=%2").arg(addresses).arg(length));
    if (!WaitFor([&] { return PageTitle(window.window) == QLatin1String("filled"); }, 300000))
        Fail("the address list was not filled");
    int entries = -1;
    while (entries != box->count()) {
        entries = box->count();
        Wait(500);
    }
    const auto start = Clock::now();
    box->showPopup();
    QCoreApplication::processEvents();
    box->view()->grab();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    box->hidePopup();
    Close(window);
    return ms;
}

// While a page's box is up, how long another window's page takes. The
// box is answered once that page has loaded, or after a second; a box not
// shown is timed from the notice that says so. Should a box have a loop
// of its own, this still runs, on a timer.
double OtherWindowDuringBoxMs(QAction* web, const QString& path)
{
    Opened window = OpenFromMenu(web);
    LoadWatch second;
    bool boxSeen = false;
    double loadedAfter = -1;
    QElapsedTimer sinceBox;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("javaScriptDialog") && widget->isVisible())
                box = widget;
        }
        const auto* notice = window.window->findChild<QWidget*>(QStringLiteral("noticeBar"));
        if ((box || (notice && notice->isVisible())) && !boxSeen) {
            boxSeen = true;
            sinceBox.start();
            const QList<QWidget*> before = QApplication::topLevelWidgets();
            web->trigger();
            QWidget* other = NewTopLevel(before);
            if (!other
                || !QObject::connect(View(other), SIGNAL(loadFinished(bool)), &second, SLOT(loaded(bool))))
                Fail("Help > Web Site opened no browser window");
        }
        if (boxSeen && second.finished && loadedAfter < 0)
            loadedAfter = double(sinceBox.elapsed());
        if (box && (loadedAfter >= 0 || sinceBox.elapsed() > 1000))
            QMetaObject::invokeMethod(box, "accept");
    });
    poll.start(5);
    Navigate(window.window, path);
    if (!WaitFor([&] { return loadedAfter >= 0; }, 30000))
        Fail("the other window did not load");
    poll.stop();
    CloseAll();
    return loadedAfter;
}

} // namespace

int main(int argc, char* argv[])
{
    const int windows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const quint16 port = argc > 2 ? quint16(std::atoi(argv[2])) : 18473;
    g_port = port;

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

    Opened one = OpenFromMenu(web);
    const double oneWindow = SettledMiB();
    Close(one);
    int byScript = 0;
    int byClicks = 0;
    const double afterScript = MemoryAfterPopups(web, QStringLiteral("/popups-script.htm"), 0, &byScript);
    const double afterClicks = MemoryAfterPopups(web, QStringLiteral("/popups-click.htm"), 30, &byClicks);
    const double fullList = DropDownMs(web, 100, 40000);
    const double attackedList = DropDownMs(web, 100, 2097000);
    const double ownBox = OtherWindowDuringBoxMs(web, QStringLiteral("/box-own.htm"));
    const double framedBox = OtherWindowDuringBoxMs(web, QStringLiteral("/box-framed.htm"));

    std::printf("browser_first_page_ms %.0f %.0f\n", coldMs, Median(warmMs));
    std::printf("browser_window_mib %.1f\n", Median(perWindow));
    std::printf("browser_kept_percent %.1f\n", added > 0 ? 100.0 * kept / added : 0.0);
    std::printf(
        "browser_popups_mib %.0f %.0f %d %.0f %d\n", oneWindow, afterScript, byScript, afterClicks, byClicks);
    std::printf("browser_dropdown_ms %.1f %.1f\n", fullList, attackedList);
    std::printf("browser_box_hold_ms %.0f %.0f\n", ownBox, framedBox);
    return 0;
}

#include "browser.moc"
