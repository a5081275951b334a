// The messages between the program and its browser process: each kind
// survives the line it is written as, whatever its texts hold, however the
// bytes arrive; what is no message breaks the stream for good.

#include "shell/BrowserChannel.h"

#include <QTest>

using namespace browser_channel;

Q_DECLARE_METATYPE(browser_channel::Message)

namespace {

bool Same(const Message& a, const Message& b)
{
    return a.kind == b.kind && a.window == b.window && a.address == b.address && a.title == b.title
        && a.page == b.page && a.ask == b.ask && a.ok == b.ok && a.byPage == b.byPage;
}

} // namespace

class BrowserChannelTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void bytesInAnyPieces();
    void brokenStream_data();
    void brokenStream();
    void boundedText();
};

void BrowserChannelTest::roundTrip_data()
{
    QTest::addColumn<Message>("message");
    // Texts as a page makes them: line breaks, quotes, backslashes, a NUL,
    // letters beyond Latin-1, a character outside the basic plane.
    const QString odd
        = QStringLiteral("line one\nline \"two\"\r\\ \u00e9\u4e2d") + QChar(0) + QStringLiteral("\U0001F600");
    QTest::newRow("open") << Open(QStringLiteral("w1"), QStringLiteral("http://127.0.0.1:1/why_monitor.htm"));
    QTest::newRow("open, an odd address") << Open(QStringLiteral("w2"), odd);
    QTest::newRow("close, asking") << Close(QStringLiteral("w1"), true);
    QTest::newRow("close, without questions") << Close(QStringLiteral("w1"), false);
    QTest::newRow("ping") << Ping();
    QTest::newRow("opened by the program")
        << Opened(QStringLiteral("w1"), QStringLiteral("about:blank"), false);
    QTest::newRow("opened by a page") << Opened(QStringLiteral("p3"), odd, true);
    QTest::newRow("closed") << Closed(QStringLiteral("p3"));
    QTest::newRow("kept") << Kept(QStringLiteral("w1"));
    QTest::newRow("pong") << Pong();
    QTest::newRow("loaded") << Loaded(
        QStringLiteral("w1"), true, QStringLiteral("http://a/"), QStringLiteral("A"));
    QTest::newRow("loaded, failed, odd title") << Loaded(QStringLiteral("w1"), false, QString(), odd);
    QTest::newRow("show help topic") << ShowHelpTopic(QStringLiteral("browser.html#address"));
}

void BrowserChannelTest::roundTrip()
{
    QFETCH(Message, message);
    const QByteArray line = Encode(message);
    // One line exactly: a text's own line breaks do not end it.
    QVERIFY(line.endsWith('\n'));
    QCOMPARE(line.count('\n'), 1);
    Reader reader;
    const QList<Message> read = reader.take(line);
    QVERIFY(!reader.broken());
    QCOMPARE(read.size(), 1);
    QVERIFY(Same(read.first(), message));
}

void BrowserChannelTest::bytesInAnyPieces()
{
    const QList<Message> sent { Open(QStringLiteral("w1"), QStringLiteral("http://127.0.0.1/\u00e9")), Ping(),
        Loaded(QStringLiteral("w1"), true, QStringLiteral("http://127.0.0.1/"), QStringLiteral("T")),
        Closed(QStringLiteral("w1")) };
    QByteArray stream;
    for (const Message& message : sent)
        stream += Encode(message);
    // Every size of piece from one byte (which splits UTF-8 sequences) to
    // the whole stream at once.
    for (qsizetype piece = 1; piece <= stream.size(); ++piece) {
        Reader reader;
        QList<Message> read;
        for (qsizetype at = 0; at < stream.size(); at += piece)
            read += reader.take(stream.mid(at, piece));
        QVERIFY(!reader.broken());
        QCOMPARE(read.size(), sent.size());
        for (qsizetype i = 0; i < sent.size(); ++i)
            QVERIFY2(Same(read.at(i), sent.at(i)), qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    }
}

void BrowserChannelTest::brokenStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("readFirst");
    const QByteArray good = Encode(Ping());
    QTest::newRow("not JSON") << QByteArray("hello\n") << 0;
    QTest::newRow("a JSON array") << QByteArray("[1,2]\n") << 0;
    QTest::newRow("no kind") << QByteArray("{\"window\":\"w1\"}\n") << 0;
    QTest::newRow("a kind nobody speaks") << QByteArray("{\"kind\":\"format disk\"}\n") << 0;
    QTest::newRow("a field missing") << QByteArray("{\"kind\":\"closed\"}\n") << 0;
    QTest::newRow("a text that is a number") << QByteArray("{\"kind\":\"closed\",\"window\":7}\n") << 0;
    QTest::newRow("a flag that is a text")
        << QByteArray("{\"kind\":\"close\",\"window\":\"w1\",\"ask\":\"no\"}\n") << 0;
    QTest::newRow("good, then bad, then good") << good + "}\n" + good << 1;
    QTest::newRow("a line too long") << "{\"kind\":\"closed\",\"window\":\"" + QByteArray(kMaxLine, 'x')
            + "\"}\n" << 0;
    // Without a line end it would only grow.
    QTest::newRow("no line end, too long") << QByteArray(kMaxLine + 1, '{') << 0;
}

void BrowserChannelTest::brokenStream()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, readFirst);
    Reader reader;
    QCOMPARE(reader.take(bytes).size(), readFirst);
    QVERIFY(reader.broken());
    // For good: a good message after it is not read.
    QCOMPARE(reader.take(Encode(Ping())).size(), 0);
    QVERIFY(reader.broken());
}

void BrowserChannelTest::boundedText()
{
    const QString shortText(kMaxText, QLatin1Char('a'));
    QCOMPARE(Bounded(shortText), shortText);
    QCOMPARE(Bounded(shortText + QLatin1Char('b')), shortText);
    // A message of bounded texts always fits a line, even of the longest
    // escapes JSON writes (six bytes for a control character).
    const QString worst(kMaxText * 4, QChar(1));
    const QByteArray line = Encode(Loaded(QStringLiteral("w1"), true, Bounded(worst), Bounded(worst)));
    QVERIFY(line.size() < kMaxLine);
    Reader reader;
    QCOMPARE(reader.take(line).size(), 1);
}

QTEST_APPLESS_MAIN(BrowserChannelTest)
#include "tst_browserchannel.moc"
