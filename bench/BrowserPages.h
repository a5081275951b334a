#pragma once

// What the browser benchmarks share: the pages they load, served here on
// 127.0.0.1, waiting in the event loop, and memory counted over this
// process and every process below it (QtWebEngine renders pages in
// processes of its own, and the browser windows live in one). Memory is
// their anonymous and shared-memory pages, each page shared between them
// (QtWebEngine's processes are forked from one) counted by its share; a
// library's pages are left out, since their share changes with whatever
// else on the machine maps the same library.

#include "bench/Median.h"

#include "support/ChildProcesses.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace bench {

inline constexpr char kPageTitle[] = "Why monitor air quality";

inline QByteArray PageFor(const QByteArray& path, quint16 port)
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
            "<iframe src='http://localhost:" + QByteArray::number(port) + "/box-inner.htm'></iframe>");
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
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
                    socket->setProperty("head", head);
                    if (!head.contains("\r\n\r\n"))
                        return;
                    const QByteArray path = head.split(' ').value(1).split('?').value(0);
                    const QByteArray body = PageFor(path, m_server->serverPort());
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

inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

inline void Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        Wait(5);
    }
    return true;
}

// That memory in KiB, of this process and everything below it.
inline double TreeMemoryKiB()
{
    QList<long long> processes = test_support::Descendants(getpid());
    processes.append(getpid());
    double total = 0;
    for (const long long pid : processes) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss_Anon:") || line.startsWith("Pss_Shmem:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble();
        }
    }
    return total;
}

// Memory once everything that was let go has had its moment to go: the
// median of a few looks, since QtWebEngine's processes come and go (a
// spare renderer made ahead, one ended a moment later).
inline double SettledMiB()
{
    Wait(3000);
    std::vector<double> looks;
    for (int i = 0; i < 5; ++i) {
        looks.push_back(TreeMemoryKiB() / 1024.0);
        Wait(200);
    }
    return Median(looks);
}

} // namespace bench
