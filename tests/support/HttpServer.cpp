/*
 * Answers HTTP requests from a table of routes filled in by the test, one request to a connection.
 * A connection's bytes are gathered until the request head is complete; then the path is recorded,
 * its route looked up and the answer built. That answer is either sent at once or put in m_held,
 * where it stays until the test releases it or the shared timer runs out. Everything runs on
 * signals, so the owning thread's event loop has to turn.
 */
#include "support/HttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace test_support {

namespace {

// A request head larger than this is not one of ours; drop it. Addresses
// of up to the web engine's 2 MB limit arrive whole.
constexpr qsizetype kMaxRequestHead = 3 * 1024 * 1024;

QByteArray HtmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray Answer(const QByteArray& statusLine, const QByteArray& extraHeaders, const QByteArray& body,
    const QByteArray& contentType = "text/html; charset=utf-8")
{
    return "HTTP/1.1 " + statusLine + "\r\n" + extraHeaders + "Content-Type: " + contentType
        + "\r\n"
          "Cache-Control: no-store\r\n"
          "Connection: close\r\n"
          "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

HttpServer::HttpServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
    m_holdLimit.setSingleShot(true);
    connect(&m_holdLimit, &QTimer::timeout, this, &HttpServer::sendHeld);
}

HttpServer::~HttpServer()
{
    m_server->close();
}

bool HttpServer::start()
{
    // Port 0 lets the system pick a free port, so port() and url() are of use only after this
    // succeeded.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QString HttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpServer::addPage(const QString& path, const QString& title)
{
    Route route;
    route.title = title;
    m_routes.insert(path, route);
}

void HttpServer::addHtml(const QString& path, const QByteArray& html)
{
    addAnswer(path, "text/html; charset=utf-8", {}, html);
}

void HttpServer::addAnswer(const QString& path, const QByteArray& contentType, const QByteArray& extraHeaders,
    const QByteArray& body)
{
    Route route;
    route.raw = true;
    route.contentType = contentType;
    route.extraHeaders = extraHeaders;
    route.body = body;
    m_routes.insert(path, route);
}

void HttpServer::addRedirect(const QString& path, const QString& location)
{
    Route route;
    route.status = 302;
    route.location = location;
    m_routes.insert(path, route);
}

void HttpServer::addHeldPage(const QString& path, const QString& title, int holdLimitMs)
{
    Route route;
    route.title = title;
    route.held = true;
    route.holdLimitMs = holdLimitMs;
    m_routes.insert(path, route);
}

void HttpServer::addHeldAnswer(const QString& path, const QByteArray& contentType,
    const QByteArray& extraHeaders, const QByteArray& body, qsizetype sentFirst, int holdLimitMs)
{
    addAnswer(path, contentType, extraHeaders, body);
    // addAnswer has just stored the route, replacing an earlier one for the path; the reference
    // adds the holding to that stored entry.
    Route& route = m_routes[path];
    route.held = true;
    route.holdLimitMs = holdLimitMs;
    route.sentFirst = sentFirst;
}

void HttpServer::releaseHeld()
{
    // Stopped first, so that an old deadline cannot cut short the wait of a page held after this
    // release.
    m_holdLimit.stop();
    sendHeld();
}

int HttpServer::heldCount() const
{
    int count = 0;
    // The QPointer turns null once its socket is deleted, so a client that hung up no longer
    // counts.
    for (const Held& held : m_held)
        count += held.socket ? 1 : 0;
    return count;
}

void HttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpServer::onReadyRead(QTcpSocket* socket)
{
    // A head may arrive in pieces, so what came earlier is kept as a property of the socket and
    // joined with the new bytes.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxRequestHead)
            socket->abort();
        else
            socket->setProperty("head", head);
        return;
    }
    socket->setProperty("head", QByteArray());
    // "GET /path HTTP/1.1"
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() >= 2 ? QString::fromUtf8(requestLine.at(1)) : QString();
    m_requests.append(path);

    // A query string does not choose the route.
    auto route = m_routes.constFind(path);
    // The whole path is tried first, so a route may include a query. "/a?b=1" falls back to "/a";
    // without a "?", left(-1) gives the whole path and misses again.
    if (route == m_routes.constEnd())
        route = m_routes.constFind(path.left(path.indexOf(QLatin1Char('?'))));
    const Route* found = route == m_routes.constEnd() ? nullptr : &route.value();
    QByteArray answer = answerFor(path, found);
    if (found && found->held) {
        if (found->sentFirst > 0) {
            // The 4 is the length of the blank line's separator. With the separator at 150 and
            // sentFirst 10, the first 164 bytes go now. Content-Length already counts the whole
            // body, so the client goes on waiting for the rest.
            const qsizetype first = answer.indexOf("\r\n\r\n") + 4 + found->sentFirst;
            socket->write(answer.left(first));
            answer.remove(0, first);
        }
        m_held.append(Held { socket, answer });
        // The first page held sets the deadline for all of them. If it has 30000 ms and another
        // joins 10 seconds later, both go at 30 seconds, whatever the second one's own limit.
        if (!m_holdLimit.isActive())
            m_holdLimit.start(found->holdLimitMs);
        return;
    }
    socket->write(answer);
    // Closes only after the bytes still waiting have been written.
    socket->disconnectFromHost();
}

QByteArray HttpServer::answerFor(const QString& path, const Route* route) const
{
    if (!route)
        return Answer("404 Not Found", {},
            "<html><head><title>Not found</title></head><body>" + HtmlEscaped(path) + "</body></html>");
    if (route->raw)
        return Answer("200 OK", route->extraHeaders, route->body, route->contentType);
    if (route->status == 302)
        return Answer("302 Found", "Location: " + route->location.toUtf8() + "\r\n", {});
    return Answer("200 OK", {},
        "<html><head><title>" + HtmlEscaped(route->title) + "</title></head><body><p>"
            + HtmlEscaped(route->title) + "</p></body></html>");
}

void HttpServer::sendHeld()
{
    // Emptied before anything is written, so no answer is sent twice and a page held from now on
    // starts a new list.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& item : held) {
        if (!item.socket)
            continue;
        item.socket->write(item.answer);
        item.socket->disconnectFromHost();
    }
}

} // namespace test_support
