#pragma once

// What the program and its browser process say to each other over the
// browser's standard input and output: one message a line, each a JSON
// object with its kind. The program's end is BrowserProcess
// (shell/BrowserProcess.h), the browser's BrowserWindows
// (ui/browser/BrowserWindows.h).

#include <QByteArray>
#include <QList>
#include <QString>

namespace browser_channel {

enum class Kind {
    // The program asks.
    Open, // window, address: one more window, at address
    Close, // window, ask: close it; ask false: without the download question
    Ping, // answered by Pong: the browser is alive
    // The browser tells.
    Opened, // window, address, byPage: a window is open (byPage: a page's pop-up)
    Closed, // window: it is gone (answers Close, or the user closed it)
    Kept, // window: answers Close; the user kept it for its downloads
    Pong,
    Loaded, // window, ok, address, title: a page of it has finished loading
    ShowHelpTopic, // page: the program's help viewer is to show this page of the manual
};

struct Message
{
    Kind kind = Kind::Ping;
    QString window;
    QString address;
    QString title;
    QString page;
    bool ask = true;
    bool ok = false;
    bool byPage = false;
};

// Each kind's message, its fields filled.
Message Open(const QString& window, const QString& address);
Message Close(const QString& window, bool ask);
Message Ping();
Message Opened(const QString& window, const QString& address, bool byPage);
Message Closed(const QString& window);
Message Kept(const QString& window);
Message Pong();
Message Loaded(const QString& window, bool ok, const QString& address, const QString& title);
Message ShowHelpTopic(const QString& page);

// Longest line a reader takes. A sender keeps what a page decides (its
// address, its title) to kMaxText characters, so no page can make one.
inline constexpr qsizetype kMaxLine = 1024 * 1024;
inline constexpr qsizetype kMaxText = 4096;

// The message as one line, its line feed included.
QByteArray Encode(const Message& message);

// text cut to kMaxText characters.
QString Bounded(const QString& text);

// Splits what arrives into messages. A line too long, or one that is no
// message, breaks the stream for good: what speaks is not the other end.
class Reader
{
public:
    // The messages completed by bytes, in order; none once broken.
    QList<Message> take(const QByteArray& bytes);
    bool broken() const { return m_broken; }

private:
    QByteArray m_pending;
    bool m_broken = false;
};

} // namespace browser_channel
