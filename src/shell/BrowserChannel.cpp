/*
 * Turns messages into lines of JSON, and arriving bytes back into messages. One table says which
 * fields each kind carries, and two more tie each field to its JSON key and its member of Message;
 * Encode and Decode both walk these tables, so the two directions agree. The functions named after
 * kinds fill a Message for Encode, while Reader gathers bytes, cuts them at line feeds and hands
 * each line to Decode. The first bad line stops a Reader for good.
 */
#include "shell/BrowserChannel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace browser_channel {

namespace {

// What each kind carries, by the fields of Message.
enum Field : unsigned {
    WindowField = 1,
    AddressField = 2,
    TitleField = 4,
    PageField = 8,
    AskField = 16,
    OkField = 32,
    ByPageField = 64,
};

struct KindRow
{
    Kind kind;
    const char* name;
    unsigned fields;
};

// A kind without a row here can be neither sent nor read: Encode gives an empty array for it, and
// no name leads to it. The fields of Loaded, for example, add up to 1 + 32 + 2 + 4 = 39.
constexpr KindRow kKinds[] = {
    { Kind::Open, "open", WindowField | AddressField },
    { Kind::Close, "close", WindowField | AskField },
    { Kind::Ping, "ping", 0 },
    { Kind::Opened, "opened", WindowField | AddressField | ByPageField },
    { Kind::Closed, "closed", WindowField },
    { Kind::Kept, "kept", WindowField },
    { Kind::Pong, "pong", 0 },
    { Kind::Loaded, "loaded", WindowField | OkField | AddressField | TitleField },
    { Kind::ShowHelpTopic, "show help topic", PageField },
};

const KindRow* RowOf(Kind kind)
{
    for (const KindRow& row : kKinds) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

const KindRow* RowNamed(const QString& name)
{
    for (const KindRow& row : kKinds) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

struct TextField
{
    Field field;
    const char* key;
    QString Message::*member;
};

constexpr TextField kTextFields[] = {
    { WindowField, "window", &Message::window },
    { AddressField, "address", &Message::address },
    { TitleField, "title", &Message::title },
    { PageField, "page", &Message::page },
};

struct FlagField
{
    Field field;
    const char* key;
    bool Message::*member;
};

constexpr FlagField kFlagFields[] = {
    { AskField, "ask", &Message::ask },
    { OkField, "ok", &Message::ok },
    { ByPageField, "byPage", &Message::byPage },
};

std::optional<Message> Decode(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A kind that is missing or no string becomes an empty name, which no row has.
    const KindRow* row = RowNamed(object.value(QLatin1String("kind")).toString());
    if (!row)
        return std::nullopt;
    Message message;
    message.kind = row->kind;
    // Each field of the kind must be there with the right type: a missing key gives a value that
    // is neither string nor bool. Keys the kind does not carry are ignored, and their members keep
    // the defaults of Message.
    for (const TextField& text : kTextFields) {
        if (!(row->fields & text.field))
            continue;
        const QJsonValue value = object.value(QLatin1String(text.key));
        if (!value.isString())
            return std::nullopt;
        message.*text.member = value.toString();
    }
    for (const FlagField& flag : kFlagFields) {
        if (!(row->fields & flag.field))
            continue;
        const QJsonValue value = object.value(QLatin1String(flag.key));
        if (!value.isBool())
            return std::nullopt;
        message.*flag.member = value.toBool();
    }
    return message;
}

Message OfKind(Kind kind, const QString& window = {})
{
    Message message;
    message.kind = kind;
    message.window = window;
    return message;
}

} // namespace

Message Open(const QString& window, const QString& address)
{
    Message message = OfKind(Kind::Open, window);
    message.address = address;
    return message;
}

Message Close(const QString& window, bool ask)
{
    Message message = OfKind(Kind::Close, window);
    message.ask = ask;
    return message;
}

Message Ping()
{
    return OfKind(Kind::Ping);
}

Message Opened(const QString& window, const QString& address, bool byPage)
{
    Message message = OfKind(Kind::Opened, window);
    message.address = address;
    message.byPage = byPage;
    return message;
}

Message Closed(const QString& window)
{
    return OfKind(Kind::Closed, window);
}

Message Kept(const QString& window)
{
    return OfKind(Kind::Kept, window);
}

Message Pong()
{
    return OfKind(Kind::Pong);
}

Message Loaded(const QString& window, bool ok, const QString& address, const QString& title)
{
    Message message = OfKind(Kind::Loaded, window);
    message.ok = ok;
    message.address = address;
    message.title = title;
    return message;
}

Message ShowHelpTopic(const QString& page)
{
    Message message = OfKind(Kind::ShowHelpTopic);
    message.page = page;
    return message;
}

// Writes just the fields in the kind's row, whatever else is set in message. Close("w1", false)
// becomes {"ask":false,"kind":"close","window":"w1"} and a line feed.
QByteArray Encode(const Message& message)
{
    const KindRow* row = RowOf(message.kind);
    if (!row)
        return {};
    QJsonObject object { { QLatin1String("kind"), QLatin1String(row->name) } };
    for (const TextField& text : kTextFields) {
        if (row->fields & text.field)
            object.insert(QLatin1String(text.key), message.*text.member);
    }
    for (const FlagField& flag : kFlagFields) {
        if (row->fields & flag.field)
            object.insert(QLatin1String(flag.key), message.*flag.member);
    }
    // Compact JSON has no line break of its own: a string's is escaped.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QString Bounded(const QString& text)
{
    // A UTF-16 unit takes at most six bytes in JSON, so a full text takes at most 24576, far below
    // kMaxLine.
    return text.size() <= kMaxText ? text : text.left(kMaxText);
}

QList<Message> Reader::take(const QByteArray& bytes)
{
    QList<Message> messages;
    if (m_broken)
        return messages;
    m_pending.append(bytes);
    qsizetype start = 0;
    // A call may bring several lines, or a piece of one. With 10 bytes pending and line feeds at 3
    // and 7, the lines are bytes 0 to 2 and 4 to 6, start ends at 8, and the last two bytes stay
    // for the next call.
    for (qsizetype end; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1) {
        const std::optional<Message> message
            = end - start <= kMaxLine ? Decode(m_pending.sliced(start, end - start)) : std::nullopt;
        // Messages from good lines before the bad one are still returned.
        if (!message) {
            m_broken = true;
            m_pending.clear();
            return messages;
        }
        messages.append(*message);
    }
    m_pending.remove(0, start);
    // An unfinished line is held to the same limit, so input without a line feed cannot make the
    // buffer grow without end.
    if (m_pending.size() > kMaxLine) {
        m_broken = true;
        m_pending.clear();
    }
    return messages;
}

} // namespace browser_channel
