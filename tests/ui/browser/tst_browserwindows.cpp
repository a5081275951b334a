// The browser process's windows at the program's word: what each message
// does to them and what the program is told back, here in one process with
// real pages from 127.0.0.1 (tst_browserprocess and tst_x11_browserprocess
// take the same road through the real channel).

#include "shell/OpenWindows.h"
#include "shell/WebEnginePreparation.h"
#include "support/HttpServer.h"
#include "support/TestSupport.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/frmBrowser.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace browser;
using namespace browser_channel;

namespace {

constexpr int kTimeoutMs = 30000;

// What the program was told, one line each, as the channel carries it.
QStringList Lines(const QList<Message>& told)
{
    QStringList lines;
    for (const Message& message : told)
        lines.append(QString::fromUtf8(Encode(message)).trimmed());
    return lines;
}

QString Line(const Message& message)
{
    return QString::fromUtf8(Encode(message)).trimmed();
}

// Whether the questions of a close were on, at each close of the window.
class QuestionsWatch : public QObject
{
public:
    QList<bool> asking;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            asking.append(!ClosingWithoutQuestions());
        return false;
    }
};

} // namespace

class BrowserWindowsTest : public QObject
{
    Q_OBJECT

private:
    QString url(const QString& path) const { return m_server.url(path); }

    test_support::HttpServer m_server;
    QList<Message> m_told;
    std::unique_ptr<BrowserWindows> m_windows;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void open_aWindowAtTheAddressAndThePageLoaded();
    void ping_answered();
    void close_byTheProgramOrTheUser_toldOnce_data();
    void close_byTheProgramOrTheUser_toldOnce();
    void close_withoutQuestions_onlyForThatClose();
    void programEnded_everyWindowCloses();
    void helpTopic_askedOfTheProgram();
    void helpKey_asksForTheBrowsersPage();
};

void BrowserWindowsTest::initTestCase()
{
    test_support::IsolateSettings();
    m_server.addPage(QStringLiteral("/one.htm"), QStringLiteral("One"));
    m_server.addPage(QStringLiteral("/two.htm"), QStringLiteral("Two"));
    QVERIFY(m_server.start());
    QApplication::setQuitOnLastWindowClosed(false);
}

void BrowserWindowsTest::init()
{
    m_told.clear();
    m_windows = std::make_unique<BrowserWindows>([this](const Message& message) { m_told.append(message); });
}

void BrowserWindowsTest::cleanup()
{
    m_windows->closeAllWithoutQuestions();
    SetClosingWithoutQuestions(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_windows.reset();
}

void BrowserWindowsTest::open_aWindowAtTheAddressAndThePageLoaded()
{
    m_windows->receive(Open(QStringLiteral("w1"), url(QStringLiteral("/one.htm"))));
    QPointer<frmBrowser> window = m_windows->window(QStringLiteral("w1"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->parentWidget());
    QTRY_VERIFY(window->isMaximized());
    QCOMPARE(window->StartingAddress(), url(QStringLiteral("/one.htm")));
    QVERIFY(OpenWindows().contains(window.data()));
    QTRY_COMPARE_WITH_TIMEOUT(m_told.size(), 2, kTimeoutMs);
    QCOMPARE(Lines(m_told),
        QStringList({ Line(Opened(QStringLiteral("w1"), url(QStringLiteral("/one.htm")), false)),
            Line(Loaded(
                QStringLiteral("w1"), true, url(QStringLiteral("/one.htm")), QStringLiteral("One"))) }));

    // An open of a name already open changes nothing.
    m_windows->receive(Open(QStringLiteral("w1"), url(QStringLiteral("/two.htm"))));
    QCOMPARE(m_windows->window(QStringLiteral("w1")), window.data());
    QTest::qWait(300);
    QCOMPARE(m_told.size(), 2);
}

void BrowserWindowsTest::ping_answered()
{
    m_windows->receive(Ping());
    m_windows->receive(Ping());
    QCOMPARE(Lines(m_told), QStringList({ Line(Pong()), Line(Pong()) }));
}

void BrowserWindowsTest::close_byTheProgramOrTheUser_toldOnce_data()
{
    QTest::addColumn<bool>("byTheUser");
    QTest::newRow("the program asks") << false;
    QTest::newRow("the user closes it") << true;
}

void BrowserWindowsTest::close_byTheProgramOrTheUser_toldOnce()
{
    QFETCH(bool, byTheUser);
    QSignalSpy lastGone(m_windows.get(), &BrowserWindows::lastWindowGone);
    m_windows->receive(Open(QStringLiteral("w1"), url(QStringLiteral("/one.htm"))));
    m_windows->receive(Open(QStringLiteral("w2"), url(QStringLiteral("/two.htm"))));
    QPointer<frmBrowser> first = m_windows->window(QStringLiteral("w1"));
    QPointer<frmBrowser> second = m_windows->window(QStringLiteral("w2"));
    QTRY_COMPARE_WITH_TIMEOUT(m_told.size(), 4, kTimeoutMs);
    m_told.clear();

    if (byTheUser)
        QVERIFY(first->close());
    else
        m_windows->receive(Close(QStringLiteral("w1"), true));
    // The program hears of it once: when its close is done, or when the
    // window has gone.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(Lines(m_told), QStringList({ Line(Closed(QStringLiteral("w1"))) }));
    QCOMPARE(m_windows->window(QStringLiteral("w1")), nullptr);
    // Asked again, or for a window never open: it has gone.
    m_windows->receive(Close(QStringLiteral("w1"), true));
    m_windows->receive(Close(QStringLiteral("w9"), true));
    QCOMPARE(Lines(m_told),
        QStringList({ Line(Closed(QStringLiteral("w1"))), Line(Closed(QStringLiteral("w1"))),
            Line(Closed(QStringLiteral("w9"))) }));
    QCOMPARE(lastGone.count(), 0);

    m_windows->receive(Close(QStringLiteral("w2"), true));
    QTRY_VERIFY(second.isNull());
    QCOMPARE(lastGone.count(), 1);
    // The process ends now: a window asked for meanwhile is not taken, and
    // not confirmed, so the program asks a fresh process for it.
    m_told.clear();
    m_windows->receive(Open(QStringLiteral("w3"), url(QStringLiteral("/one.htm"))));
    QCOMPARE(m_windows->window(QStringLiteral("w3")), nullptr);
    QCOMPARE(Lines(m_told), QStringList());
}

void BrowserWindowsTest::close_withoutQuestions_onlyForThatClose()
{
    m_windows->receive(Open(QStringLiteral("w1"), QString()));
    QPointer<frmBrowser> window = m_windows->window(QStringLiteral("w1"));
    QVERIFY(window);
    // What the window's close sees, from within it.
    QuestionsWatch watch;
    window->installEventFilter(&watch);
    m_windows->receive(Close(QStringLiteral("w1"), false));
    QCOMPARE(watch.asking, QList<bool>({ false }));
    QCOMPARE(Line(m_told.last()), Line(Closed(QStringLiteral("w1"))));
    // Later closes ask again.
    QVERIFY(!ClosingWithoutQuestions());
}

void BrowserWindowsTest::programEnded_everyWindowCloses()
{
    m_windows->receive(Open(QStringLiteral("w1"), QString()));
    m_windows->receive(Open(QStringLiteral("w2"), QString()));
    QPointer<frmBrowser> first = m_windows->window(QStringLiteral("w1"));
    QPointer<frmBrowser> second = m_windows->window(QStringLiteral("w2"));
    m_windows->closeAllWithoutQuestions();
    QVERIFY(ClosingWithoutQuestions());
    QTRY_VERIFY(first.isNull() && second.isNull());
}

void BrowserWindowsTest::helpTopic_askedOfTheProgram()
{
    m_windows->showHelpTopic(QStringLiteral("browser.html"));
    QCOMPARE(Lines(m_told), QStringList({ Line(ShowHelpTopic(QStringLiteral("browser.html"))) }));
}

void BrowserWindowsTest::helpKey_asksForTheBrowsersPage()
{
    m_windows->receive(Open(QStringLiteral("w1"), QString()));
    frmBrowser* window = m_windows->window(QStringLiteral("w1"));
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    m_told.clear();
    QTest::keyClick(window, Qt::Key_F1);
    QCOMPARE(Lines(m_told), QStringList({ Line(ShowHelpTopic(QStringLiteral("browser.html"))) }));
    // Held down, the key repeats; it asks once.
    m_told.clear();
    QTest::keyPress(window, Qt::Key_F1);
    for (int i = 0; i < 3; ++i)
        QTest::simulateEvent(window, true, Qt::Key_F1, Qt::NoModifier, QString(), true);
    QTest::keyRelease(window, Qt::Key_F1);
    QCOMPARE(m_told.size(), 1);
}

int main(int argc, char* argv[])
{
    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    BrowserWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browserwindows.moc"
