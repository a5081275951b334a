#pragma once

// A small HTTP server on 127.0.0.1 for the browser tests: pages with
// titles, redirects, and pages whose answer is held back until released,
// so that a test can watch a load in progress without timing anything.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

namespace test_support {

class HttpServer : public QObject
{
    Q_OBJECT
public:
    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    // Listens on 127.0.0.1 at a free port; false when that fails.
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by path.
    QString url(const QString& path) const;

    // An HTML page whose <title> is title. Paths match exactly, letter case
    // included.
    void addPage(const QString& path, const QString& title);
    // A page of the given HTML, or any answer: extraHeaders are whole
    // header lines ("Name: value\r\n"), contentType its Content-Type.
    void addHtml(const QString& path, const QByteArray& html);
    void addAnswer(const QString& path, const QByteArray& contentType, const QByteArray& extraHeaders,
        const QByteArray& body);
    // A 302 answer pointing at location.
    void addRedirect(const QString& path, const QString& location);
    // A page whose answer waits until releaseHeld(), or at most holdLimitMs.
    void addHeldPage(const QString& path, const QString& title, int holdLimitMs = 30000);
    // An answer (as addAnswer) whose head and first sentFirst bytes of body
    // go at once; the rest waits until releaseHeld(), or at most holdLimitMs.
    void addHeldAnswer(const QString& path, const QByteArray& contentType, const QByteArray& extraHeaders,
        const QByteArray& body, qsizetype sentFirst, int holdLimitMs = 30000);
    void releaseHeld();
    int heldCount() const;

    // Paths of the requests received, in order of arrival.
    QStringList requests() const { return m_requests; }
    int requestCount(const QString& path) const { return int(m_requests.count(path)); }

private:
    struct Route
    {
        int status = 200;
        QString title;
        QString location;
        bool held = false;
        int holdLimitMs = 0;
        qsizetype sentFirst = 0;
        bool raw = false;
        QByteArray contentType;
        QByteArray extraHeaders;
        QByteArray body;
    };
    struct Held
    {
        QPointer<QTcpSocket> socket;
        QByteArray answer;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    QByteArray answerFor(const QString& path, const Route* route) const;
    void sendHeld();

    QTcpServer* m_server;
    QHash<QString, Route> m_routes;
    QStringList m_requests;
    QList<Held> m_held;
    QTimer m_holdLimit;
};

} // namespace test_support
