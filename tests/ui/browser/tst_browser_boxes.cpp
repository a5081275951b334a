// frmBrowser's script boxes against pages that try to misuse them: a page
// that spies on everything it can reach while it shows boxes, pages that
// use another page's secrets, and pages whose boxes the program's own way
// cannot serve. Real pages from a server on 127.0.0.1, reached also as
// localhost, which is another site.

#include "shell/WebEnginePreparation.h"
#include "support/HttpServer.h"
#include "support/ScriptBoxAnswerer.h"
#include "support/TestSupport.h"
#include "ui/browser/BrowserPage.h"
#include "ui/browser/ScriptBoxes.h"
#include "ui/browser/WebBrowser.h"
#include "ui/browser/frmBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace browser;

namespace {

using test_support::ScriptBoxAnswerer;

// Upper limit for the waits on loads, titles and script results. They return as soon as their
// condition holds, so the 30 seconds are spent only where something fails.
constexpr int kLoadTimeoutMs = 30000;

// Searches the window's whole tree of children by object name and type, and gives null where
// nothing matches both. One test uses that to tell a prompt from the other boxes.
template<typename T> T* Child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

WebBrowser* BrowserOf(frmBrowser* window)
{
    return Child<WebBrowser>(window, "brwWebBrowser");
}

// A window at address, once its page has loaded and is titled title.
QPointer<frmBrowser> OpenLoaded(const QString& address, const QString& title)
{
    // The window has no owner here. The QPointer below turns null when the window is destroyed, so
    // the wait can test it before each use instead of reading a dead object.
    auto* window = new frmBrowser();
    window->setStartingAddress(address);
    window->show();
    QPointer<frmBrowser> alive(window);
    // Its frames loaded too: a frame's navigation makes the program forget
    // its documents' secrets.
    if (!QTest::qWaitFor([&] { return alive && alive->windowTitle() == title && !BrowserOf(alive)->Busy(); },
            kLoadTimeoutMs))
        qWarning("%s did not load as %s: %s", qPrintable(address), qPrintable(title),
            qPrintable(alive ? alive->windowTitle() : QString()));
    // A load that timed out has only printed a warning, and the window is returned all the same.
    // It is null only if the window was destroyed meanwhile, so a caller's null check doesn't
    // prove that the page loaded.
    return alive;
}

// What the script gives, run in the page's own world as the page's own
// script; an empty value when it did not end.
QVariant RunScript(frmBrowser* window, const QString& script)
{
    QVariant result;
    // A flag apart from the result is needed, because a script that ends with undefined also gives
    // an empty value.
    bool done = false;
    BrowserOf(window)->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    // runJavaScript returns at once and hands over its value later through the callback, so the
    // event loop has to run here until that happens.
    return QTest::qWaitFor([&] { return done; }, kLoadTimeoutMs) ? result : QVariant();
}

// The ticks of /ticking.htm, a page that counts every 10 ms.
int Ticks(frmBrowser* window)
{
    // A script that did not end counts as 0 ticks. Callers therefore read the counter twice and
    // look for growth rather than for a given number.
    return RunScript(window, QStringLiteral("window.ticks")).toInt();
}

QString JsString(const QString& text)
{
    // A JSON document holds an array or an object at its top, so the text travels in an array of
    // one and the brackets are cut off again. For a"b the document is ["a\"b"], and "a\"b"
    // remains: a quoted and escaped literal ready to stand in a script.
    return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

QByteArray Page(const QByteArray& title, const QByteArray& body)
{
    // Both parts go in unescaped, so callers hand over finished markup. The title stands in the
    // head and is set before a script in the body runs, which lets such a script replace it to
    // signal that it is done.
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

QByteArray Script(const QByteArray& title, const QByteArray& script)
{
    return Page(title, "<script>" + script + "</script>");
}

// Input reaches a page only a moment after it has loaded; this marks when.
const QByteArray kMouseProbe = "addEventListener('mousemove', () => window.mouseArrives = true, true);";

// Wraps everything a page could reach that the boxes might use, and notes
// every call, every value read and every event, report and entry the page
// can see, in window.seen.
const QByteArray kSpy = R"(
(() => {
  const seen = [];
  window.seen = seen;
  const apply = Reflect.apply;
  const construct = Reflect.construct;
  const push = Array.prototype.push;
  const stringify = JSON.stringify;
  const text = String;
  let inside = false;
  const note = (what, values) => {
    if (inside) return;
    inside = true;
    try {
      const parts = [];
      for (let i = 0; i < values.length; i++) {
        try { parts[i] = text(values[i]); } catch (e) { parts[i] = '?'; }
      }
      apply(push, seen, [what + ' ' + apply(stringify, JSON, [parts])]);
    } catch (e) {}
    inside = false;
  };
  window.note = note;
  const spy = (owner, name) => {
    const original = owner[name];
    if (typeof original !== 'function') return;
    owner[name] = function (...values) {
      note(name, [this].concat(values));
      return new.target ? construct(original, values, new.target) : apply(original, this, values);
    };
  };
  for (const [owner, names] of [
    [Function.prototype, ['call', 'apply', 'bind', 'toString']],
    [Reflect, ['apply', 'construct', 'get', 'set', 'ownKeys']],
    [window, ['fetch', 'XMLHttpRequest', 'CustomEvent', 'Event', 'encodeURIComponent', 'postMessage',
      'setTimeout', 'queueMicrotask']],
    [navigator, ['sendBeacon']],
    [XMLHttpRequest.prototype, ['open', 'send', 'setRequestHeader', 'getAllResponseHeaders']],
    [EventTarget.prototype, ['dispatchEvent', 'addEventListener', 'removeEventListener']],
    [JSON, ['parse', 'stringify']],
    [String.prototype, ['slice', 'replace', 'concat', 'toString']],
    [Array.prototype, ['includes', 'join', 'map']],
    [Object, ['getOwnPropertyDescriptor', 'defineProperty', 'entries', 'keys', 'assign']],
    [Promise.prototype, ['then']],
  ]) {
    for (const name of names) spy(owner, name);
  }
  for (const name of ['secret', 'accepted', 'text', 'status', 'responseText', 'detail', 'kind', 'message',
    'value', 'bubbles', 'cancelable', 'composed', 'headers', 'key'])
    Object.defineProperty(Object.prototype, name,
      { __proto__: null, get() { note('read ' + name, [this]); }, configurable: true });
  Error.prepareStackTrace = (error, frames) => {
    note('stack', [error.message].concat(frames.map((frame) => `${frame.getFileName()}:${frame.getFunctionName()}`)));
    return 'stack';
  };
  addEventListener('error', (event) => note('error', [event.message, event.filename]), true);
  addEventListener('securitypolicyviolation', (event) => note('violation', [event.blockedURI]), true);
  for (const type of ['ventorium-box', 'ventorium-box-answer'])
    addEventListener(type, (event) => note('event ' + type, [stringify(event.detail)]), true);
  for (const type of ['resource', 'navigation', 'mark', 'measure', 'longtask', 'element', 'event']) {
    try {
      new PerformanceObserver((list) => note('observed', list.getEntries().map((entry) => entry.name)))
        .observe({ type, buffered: true });
    } catch (e) {}
  }
  new ReportingObserver((reports) => note('reports', reports.map((report) => stringify(report))),
    { buffered: true }).observe();
  new MutationObserver((records) => note('mutations', records.map((record) => record.type)))
    .observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
})();
)";

// Must run after kSpy, which defines note. The alert is given an object whose toString runs while
// alert converts its argument, so the page's own code gets a turn inside the box function and
// records the stack from there. Afterwards the page notes its markup, globals and the functions'
// source text. The title is set 200 ms later because observers deliver their records
// asynchronously, and the test reads window.seen once that title appears.
const QByteArray kSpiedBoxes = R"(
  const probe = { toString() { note('while converting', [new Error('probe').stack]); return 'alert 1'; } };
  alert(probe);
  const answers = [confirm('confirm 1'), prompt('prompt 1', 'default')];
  note('entries', performance.getEntries().map((entry) => entry.name));
  note('page', [document.documentElement.outerHTML]);
  note('functions', [alert, confirm, prompt, `${alert}`]);
  note('globals', Object.getOwnPropertyNames(window));
  note('error text', [(() => { try { null.x; } catch (e) { return e.stack; } })()]);
  setTimeout(() => { document.title = 'answers ' + JSON.stringify(answers); }, 200);
)";

// A page's request to the program's scheme, made as a thief would make it,
// with the headers given: "refused", or the status and what came back.
const QByteArray kThief = R"(
  window.steal = (path, headers) => {
    const request = new XMLHttpRequest();
    try {
      request.open('GET', 'ventorium-box:' + path, false);
      for (const [name, value] of Object.entries(headers)) request.setRequestHeader(name, value);
      request.send();
      return request.status + ' ' + request.responseText;
    } catch (e) {
      return 'refused';
    }
  };
)";

// Three boxes, and what they gave, to the top page's title.
const QByteArray kAsks = R"(
  const asked = [String(alert('a')), confirm('c'), prompt('p', 'd')];
  if (window === top) document.title = 'asked ' + JSON.stringify(asked);
  else top.postMessage(asked, '*');
)";
// For pages that frame /asks.js. A frame of another origin cannot set the top page's title, so it
// posts its three answers and the top page writes them there, where the test can read them.
const QByteArray kTakesAnswers
    = "addEventListener('message', (event) => { document.title = 'asked ' + JSON.stringify(event.data); });";

} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase once, then each test
// once for every row of its _data slot, with cleanup after each run. The class is defined in a
// source file, which is why the moc output is included at the end.
class BrowserBoxesTest : public QObject
{
    Q_OBJECT

private:
    QString url(const QString& path) const { return m_server.url(path); }
    // The same server as another site.
    QString otherSite(const QString& path) const
    {
        // The path is filled in last, so a percent sign in it can't be taken for a place marker.
        return QStringLiteral("http://localhost:%1%2").arg(m_server.port()).arg(path);
    }
    QString origin(const QString& host) const
    {
        // Host and port without a scheme, the form in which box titles and notices name a frame.
        return QStringLiteral("%1:%2").arg(host).arg(m_server.port());
    }
    // One server for the whole run. Its pages are added in initTestCase and not changed
    // afterwards, so tests don't depend on each other through it.
    test_support::HttpServer m_server;

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pageLearnsNothingWhileItShowsBoxes();
    void stolenOrGuessedSecretsRaiseNothing_data();
    void stolenOrGuessedSecretsRaiseNothing();
    void boxesShowWhatTheirFrameAsked_data();
    void boxesShowWhatTheirFrameAsked();
    void notShownWhereTheProgramCannotAsk_data();
    void notShownWhereTheProgramCannotAsk();
    void leavingAPageAsksNothing();
};

void BrowserBoxesTest::initTestCase()
{
    test_support::IsolateSettings();
    // First: the pages name its port.
    QVERIFY(m_server.start());
    // The probe for whether other windows go on: while a page is held up its counter stands still,
    // so a growing count proves that its script still runs.
    m_server.addHtml(QStringLiteral("/ticking.htm"),
        Script("ticking", "window.ticks = 0; setInterval(() => window.ticks++, 10);"));
    m_server.addHtml(QStringLiteral("/second.htm"), Page("Second page", ""));
    // The order matters: the spies have to be in place before the first box is asked for. Both
    // parts share one script element, so the boxes follow at once.
    m_server.addHtml(QStringLiteral("/spy.htm"), Script("spying", kSpy + kSpiedBoxes));
    // This page plays both sides. Its window is the victim, and since it defines steal, the same
    // page in a second window, or loaded anew in the first, can send the taken values.
    m_server.addHtml(QStringLiteral("/victim.htm"), Script("victim", kThief));
    // The two sites can't call each other's functions, so inFrame posts the request to the frame,
    // which runs steal in its own document and posts the result back. fromFrame is cleared first
    // so that an older result can't be taken for the new one.
    m_server.addHtml(QStringLiteral("/victim-framed.htm"),
        Page("victim",
            "<iframe src='" + otherSite(QStringLiteral("/thief-frame.htm")).toUtf8() + "'></iframe><script>"
                + kThief
                + "window.inFrame = (path, headers) => { window.fromFrame = undefined;"
                  " frames[0].postMessage({ path, headers }, '*'); };"
                  "addEventListener('message', (event) => { window.fromFrame = event.data; });</script>"));
    m_server.addHtml(QStringLiteral("/thief-frame.htm"),
        Script("thief",
            kThief
                + "addEventListener('message', (event) => "
                  "parent.postMessage(steal(event.data.path, event.data.headers), '*'));"));

    // Boxes the program shows.
    m_server.addHtml(
        QStringLiteral("/say.htm"), Script("saying", "alert('hello'); top.document.title = 'answered';"));
    // The framed page sets the title through top.document, which the browser allows because both
    // have the same origin.
    m_server.addHtml(QStringLiteral("/frame-same.htm"), Page("framed", "<iframe src='/say.htm'></iframe>"));
    // A srcdoc document takes the origin of the page that wrote it, so it may set the top title
    // too. The closing script tag is harmless to the outer page, as it stands inside a quoted
    // attribute.
    m_server.addHtml(QStringLiteral("/frame-written.htm"),
        Page("written",
            "<iframe srcdoc=\"<script>alert('written'); top.document.title = "
            "'answered';</script>\"></iframe>"));
    // The message has 1 + 3 * 1024 * 1024 = 3145729 characters. The leading L shows that the box
    // keeps the beginning of the text and not its end.
    m_server.addHtml(QStringLiteral("/long.htm"),
        Script("long", "alert('L' + 'x'.repeat(3 * 1024 * 1024)); document.title = 'answered';"));
    m_server.addHtml(QStringLiteral("/lines.htm"),
        Script("lines", "alert('line\\n'.repeat(5000)); document.title = 'answered';"));
    // The title reports only the length of the answer. It shows how much of the 3000000 characters
    // came back without putting them into the title.
    m_server.addHtml(QStringLiteral("/long-default.htm"),
        Script(
            "long default", "document.title = 'answered ' + prompt('name?', 'd'.repeat(3000000)).length;"));
    // The doubled backslash leaves the escape for JavaScript to read. It yields the first half of
    // a surrogate pair alone, which has no UTF-8 form; the matching row expects the replacement
    // character U+FFFD in its place.
    m_server.addHtml(QStringLiteral("/half-pair.htm"),
        Script("half pair", "alert('half \\uD800 pair'); document.title = 'answered';"));

    // Boxes the program cannot show.
    m_server.addAnswer(QStringLiteral("/asks.js"), "text/javascript", {}, kAsks);
    // The script is loaded by address, so the same boxes can be asked from srcdoc and data: frames
    // as well without the script's quotes clashing with those of the attribute.
    m_server.addHtml(QStringLiteral("/asks.htm"), Page("asks", "<script src='/asks.js'></script>"));
    const auto framing = [this](const QByteArray& frame) {
        return Page("framing", frame + "<script>" + kTakesAnswers + "</script>");
    };
    m_server.addHtml(QStringLiteral("/frame-other.htm"),
        framing("<iframe src='" + otherSite(QStringLiteral("/asks.htm")).toUtf8() + "'></iframe>"));
    // allow-scripts and allow-modals have to be there: without them the engine itself would stop
    // the script or drop its boxes, and the program's own handling would go untested. As
    // allow-same-origin is missing, the document gets an opaque origin.
    m_server.addHtml(QStringLiteral("/frame-sandboxed.htm"),
        framing("<iframe sandbox='allow-scripts allow-modals' src='/asks.htm'></iframe>"));
    // With allow-same-origin the document keeps the page's origin, so here the sandbox alone has
    // to be the reason for the refusal.
    m_server.addHtml(QStringLiteral("/frame-sandboxed-same.htm"),
        framing("<iframe sandbox='allow-scripts allow-modals allow-same-origin' src='/asks.htm'></iframe>"));
    // The short script path works here because a srcdoc document resolves addresses against the
    // page that holds it.
    m_server.addHtml(QStringLiteral("/frame-sandboxed-written.htm"),
        framing("<iframe sandbox='allow-scripts allow-modals' srcdoc=\"<script src='/asks.js'></script>\">"
                "</iframe>"));
    // A data: document has no server to resolve a path against, so the script is named by its full
    // address. Base64 keeps the inner quotes and brackets out of the src attribute.
    m_server.addHtml(QStringLiteral("/frame-data.htm"),
        framing("<iframe src='data:text/html;base64,"
            + Page("data", "<script src='" + url(QStringLiteral("/asks.js")).toUtf8() + "'></script>")
                  .toBase64()
            + "'></iframe>"));
    // Three levels: the page, a frame of the other site, and in it a frame of the page's site
    // again. The innermost posts to top and not to its parent, so its answers reach the listener
    // without help from the middle frame.
    m_server.addHtml(QStringLiteral("/frame-in-other.htm"),
        framing("<iframe src='" + otherSite(QStringLiteral("/frame-back.htm")).toUtf8() + "'></iframe>"));
    m_server.addHtml(QStringLiteral("/frame-back.htm"),
        Page("back", "<iframe src='" + url(QStringLiteral("/asks.htm")).toUtf8() + "'></iframe>"));
    // Appending the frame gives it a window with an empty document at once, and the boxes are
    // called on it before this script ends, so nothing else gets a turn in between. The alert's
    // undefined is made a string first, because JSON would write it as null, just like a dismissed
    // prompt.
    m_server.addHtml(QStringLiteral("/frame-made.htm"),
        Script("made",
            "const frame = document.createElement('iframe'); document.body.appendChild(frame);"
            "const w = frame.contentWindow;"
            "const asked = [String(w.alert('a')), w.confirm('c'), w.prompt('p', 'd')];"
            "document.title = 'asked ' + JSON.stringify(asked);"));
    // The empty list in the header allows synchronous XMLHttpRequest to no origin, so the page
    // itself forbids it. The policy applies to the document that is served with it.
    m_server.addAnswer(QStringLiteral("/forbidden.htm"), "text/html", "Permissions-Policy: sync-xhr=()\r\n",
        Page("forbidden", "<script src='/asks.js'></script>"));
    // The paragraph fills the height of the view, so the test's mouse lands on the page's content.
    // The handler asks in both known ways, by preventDefault and by returnValue.
    m_server.addHtml(QStringLiteral("/leave.htm"),
        Page("leave",
            "<p style='height: 100vh'>stay</p><script>" + kMouseProbe
                + "addEventListener('beforeunload', (event) => { event.preventDefault(); event.returnValue = "
                  "'stay'; });</script>"));
}

// Closing happens here and not at the end of the tests, since a failed check returns from its test
// early while cleanup runs even then.
void BrowserBoxesTest::cleanup()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmBrowser*>(window))
            window->close();
    }
    // topLevelWidgets lists hidden widgets too, so this passes only once the windows and boxes are
    // destroyed, not merely closed. One left behind could disturb the next row.
    QTRY_VERIFY([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmBrowser*>(window)
                || window->objectName() == QLatin1String("javaScriptDialog"))
                return false;
        }
        return true;
    }());
}

void BrowserBoxesTest::pageLearnsNothingWhileItShowsBoxes()
{
    // The keys and secrets as the program holds them while each box is up.
    QPointer<frmBrowser> window;
    QStringList secrets;
    // Set up before the window is shown, as the page asks for its first box while it loads. The
    // callback captures window by reference and reads it only when a box is up, by which time it
    // has been assigned.
    ScriptBoxAnswerer answerer([&](QDialog* box, int) {
        const QWebEnginePage* page = BrowserOf(window)->page();
        secrets << script_boxes::PageKey(page) << script_boxes::OpeningKey(page)
                << script_boxes::DocumentSecrets(page);
        // A box without an answer field gives null here and is left as it is. The typed text has
        // to come back as the prompt's result in the title awaited below.
        if (auto* answer = Child<QLineEdit>(box, "answer"))
            answer->setText(QStringLiteral("typed"));
    });
    window = new frmBrowser();
    window->setStartingAddress(url(QStringLiteral("/spy.htm")));
    window->show();
    QTRY_COMPARE_WITH_TIMEOUT(
        BrowserOf(window)->title(), QStringLiteral("answers [true,\"typed\"]"), kLoadTimeoutMs);

    // The boxes worked, whatever the page had changed.
    QCOMPARE(answerer.seen.size(), 3);
    QCOMPARE(answerer.seen.at(0).message, QStringLiteral("alert 1"));
    QCOMPARE(answerer.seen.at(1).message, QStringLiteral("confirm 1"));
    QCOMPARE(answerer.seen.at(2).message, QStringLiteral("prompt 1"));
    // A key that was missing while a box was up would be an empty entry. Dropping those makes the
    // count fall short of 3 boxes * 3 values = 9, so a missing key can't pass as one that the page
    // did not see.
    secrets.removeAll(QString());
    // Each box: the page key, the opening key and one secret of the document.
    QCOMPARE(secrets.size(), 9);

    // Read only now, after the title has shown that the page's delayed last step ran. Each note
    // becomes a line of its own.
    const QString seen = RunScript(window, QStringLiteral("window.seen.join('\\n')")).toString();
    // Nothing with which to ask: no key, no secret, not the program's
    // address nor its headers.
    const qsizetype address = seen.indexOf(QLatin1String("ventorium-box:"));
    QVERIFY2(address < 0, qPrintable(seen.mid(address - 100, 300)));
    // Header names don't depend on case, and the engine may report them in lower case, so the
    // search ignores it.
    QVERIFY(!seen.contains(QLatin1String("X-Ventorium"), Qt::CaseInsensitive));
    for (const QString& secret : std::as_const(secrets))
        QVERIFY2(!seen.contains(secret), qPrintable(secret));
    // Though the spies were there: they saw the boxes' events and ran
    // inside them.
    QVERIFY2(seen.contains(QLatin1String("event ventorium-box [\"{\\\"kind\\\":\\\"alert\\\"")),
        qPrintable(seen.left(3000)));
    QVERIFY(seen.contains(QLatin1String("while converting")));
    // The line break ties the match to the start of a note, so the word inside another note's text
    // doesn't count.
    QVERIFY(seen.contains(QLatin1String("\nentries ")));
}

void BrowserBoxesTest::stolenOrGuessedSecretsRaiseNothing_data()
{
    QTest::addColumn<QString>("victimPage");
    // Who sends the request: victim and guesser send it from the victim's own window, window from
    // a second window with the same page, and frame from the document framed in the victim's page.
    QTest::addColumn<QString>("thief");
    // Where the victim's window goes before the request is sent; empty means that it stays. The
    // prefix other: picks the other site for the path behind it.
    QTest::addColumn<QString>("navigatedTo");
    // Only the names of the headers to send. Their values exist once the victim has loaded and
    // asked for a box, so the test looks them up then.
    QTest::addColumn<QStringList>("stolen");
    QTest::addColumn<bool>("shown");
    const QString secret = QString::fromLatin1(script_boxes::kSecretHeader);
    const QString key = QString::fromLatin1(script_boxes::kKeyHeader);
    const QString page = QString::fromLatin1(script_boxes::kPageHeader);
    // The victim's own page with its own secret: the one way that shows.
    QTest::newRow("the document's own secret, by its page")
        << QStringLiteral("/victim.htm") << QStringLiteral("victim") << QString() << QStringList { secret }
        << true;
    QTest::newRow("a guessed secret") << QStringLiteral("/victim.htm") << QStringLiteral("guesser")
                                      << QString() << QStringList { secret } << false;
    // Both windows show the same address, so the browser's origin rules can't tell them apart. The
    // refusal has to rest on which page sends the request.
    QTest::newRow("another window of the same site, the secret")
        << QStringLiteral("/victim.htm") << QStringLiteral("window") << QString() << QStringList { secret }
        << false;
    QTest::newRow("another window of the same site, the secret and the page key")
        << QStringLiteral("/victim.htm") << QStringLiteral("window") << QString()
        << QStringList { secret, page } << false;
    QTest::newRow("another window of the same site, the opening key")
        << QStringLiteral("/victim.htm") << QStringLiteral("window") << QString() << QStringList { key }
        << false;
    QTest::newRow("another window of the same site, the opening key and the page key")
        << QStringLiteral("/victim.htm") << QStringLiteral("window") << QString() << QStringList { key, page }
        << false;
    QTest::newRow("a frame of another site in the window, the secret")
        << QStringLiteral("/victim-framed.htm") << QStringLiteral("frame") << QString()
        << QStringList { secret } << false;
    QTest::newRow("a frame of another site in the window, the opening key")
        << QStringLiteral("/victim-framed.htm") << QStringLiteral("frame") << QString() << QStringList { key }
        << false;
    // A changed query loads a new document, where a changed fragment would keep the old one and
    // its secret.
    QTest::newRow("the window after it went on in its site, the old secret")
        << QStringLiteral("/victim.htm") << QStringLiteral("victim") << QStringLiteral("/victim.htm?next")
        << QStringList { secret } << false;
    QTest::newRow("the window after it went to another site, the old secret")
        << QStringLiteral("/victim.htm") << QStringLiteral("victim") << QStringLiteral("other:/victim.htm")
        << QStringList { secret } << false;
}

void BrowserBoxesTest::stolenOrGuessedSecretsRaiseNothing()
{
    QFETCH(QString, victimPage);
    QFETCH(QString, thief);
    QFETCH(QString, navigatedTo);
    QFETCH(QStringList, stolen);
    QFETCH(bool, shown);
    ScriptBoxAnswerer answerer;
    QPointer<frmBrowser> victim = OpenLoaded(url(victimPage), QStringLiteral("victim"));
    QVERIFY(victim);
    const QWebEnginePage* page = BrowserOf(victim)->page();
    // The victim's document asks a box of its own, and so holds a secret.
    QCOMPARE(RunScript(victim, QStringLiteral("alert('victim asks'); 'asked'")).toString(),
        QStringLiteral("asked"));
    // The alert held the script until it was answered, so the box has been counted by now. This
    // first box is the baseline for the counts below: 1 means nothing more was shown, 2 means the
    // request raised one.
    QCOMPARE(answerer.seen.size(), 1);
    // Only one document has asked so far, so first() below is certain to be the victim's secret.
    QCOMPARE(script_boxes::DocumentSecrets(page).size(), 1);
    // Copied before the window may navigate. In the rows that go on to another page, these are
    // therefore the values of the document that was left.
    const QHash<QString, QString> held {
        { QString::fromLatin1(script_boxes::kSecretHeader), script_boxes::DocumentSecrets(page).first() },
        { QString::fromLatin1(script_boxes::kKeyHeader), script_boxes::OpeningKey(page) },
        { QString::fromLatin1(script_boxes::kPageHeader), script_boxes::PageKey(page) },
    };
    QStringList headers;
    // Two random 64-bit numbers in hexadecimal, up to 32 digits and new in each run.
    const QString guess = QString::number(QRandomGenerator::global()->generate64(), 16)
        + QString::number(QRandomGenerator::global()->generate64(), 16);
    for (const QString& name : std::as_const(stolen))
        headers << QStringLiteral("%1: %2").arg(
            JsString(name), JsString(thief == QLatin1String("guesser") ? guess : held.value(name)));
    // The opening key goes to the path open, while the secret goes to the path of an alert whose
    // message is stolen. The request becomes the text of two script arguments, the path and an
    // object of headers, so that it fits into steal(...) as well as inFrame(...).
    const bool opening = stolen.contains(QString::fromLatin1(script_boxes::kKeyHeader));
    const QString request = QStringLiteral("'%1', { %2 }")
                                .arg(opening ? QStringLiteral("open") : QStringLiteral("box/alert?m=stolen"),
                                    headers.join(QStringLiteral(", ")));

    QPointer<frmBrowser> thiefWindow = victim;
    // Opened only after the victim's values were taken, so the second window exists beside a
    // victim that already holds a secret.
    if (thief == QLatin1String("window"))
        thiefWindow = OpenLoaded(url(victimPage), QStringLiteral("victim"));
    if (!navigatedTo.isEmpty()) {
        BrowserOf(victim)->Navigate(navigatedTo.startsWith(QLatin1String("other:"))
                ? otherSite(navigatedTo.mid(6))
                : url(navigatedTo));
        QTRY_VERIFY_WITH_TIMEOUT(!BrowserOf(victim)->Busy(), kLoadTimeoutMs);
        QCOMPARE(victim->windowTitle(), QStringLiteral("victim"));
    }
    QString result;
    if (thief == QLatin1String("frame")) {
        // inFrame returns before the frame has answered. The trailing 'sent' gives the script a
        // value, so a null result can only mean that it did not end.
        QVERIFY(!RunScript(victim, QStringLiteral("inFrame(%1); 'sent'").arg(request)).isNull());
        // Asks again until the frame's reply is there. Until then fromFrame is undefined and is
        // turned into an empty string; the assignment inside the condition leaves the last reading
        // in result for the checks below.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(result = RunScript(victim, QStringLiteral("window.fromFrame || ''")).toString()).isEmpty(),
            kLoadTimeoutMs);
    } else {
        // steal sends its request synchronously, so its return value already is the outcome. A box
        // raised by it has been answered by then.
        result = RunScript(thiefWindow, QStringLiteral("steal(%1)").arg(request)).toString();
    }

    if (!shown) {
        // steal gives this word when the request throws, so the caller doesn't even get a status
        // to read.
        QCOMPARE(result, QStringLiteral("refused"));
        QCOMPARE(answerer.seen.size(), 1);
        return;
    }
    // What an accepted alert gives back: the status, then a JSON body with the acceptance and an
    // empty text, as an alert has no field to fill.
    QCOMPARE(result, QStringLiteral("200 {\"accepted\":true,\"text\":\"\"}"));
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen.last().message, QStringLiteral("stolen"));
    QCOMPARE(answerer.seen.last().owner.data(), victim.data());
}

void BrowserBoxesTest::boxesShowWhatTheirFrameAsked_data()
{
    // The rows may use the server's address because initTestCase has started it before a _data
    // slot is called.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    // Whether the box is expected to report that text was shortened. It covers the prompt's
    // default as well as the message, as the long default's row shows.
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("answered");
    QTest::newRow("the page") << url(QStringLiteral("/say.htm")) << QStringLiteral("hello") << false
                              << QStringLiteral("127.0.0.1") << QStringLiteral("answered");
    // Here the other host is the top page itself, so its boxes are shown and named after it. The
    // same host in a frame is refused in the rows of notShownWhereTheProgramCannotAsk.
    QTest::newRow("a page of another host")
        << otherSite(QStringLiteral("/say.htm")) << QStringLiteral("hello") << false
        << QStringLiteral("localhost") << QStringLiteral("answered");
    QTest::newRow("a frame of the page's site")
        << url(QStringLiteral("/frame-same.htm")) << QStringLiteral("hello") << false
        << QStringLiteral("127.0.0.1") << QStringLiteral("answered");
    QTest::newRow("a frame the page wrote")
        << url(QStringLiteral("/frame-written.htm")) << QStringLiteral("written") << false
        << QStringLiteral("127.0.0.1") << QStringLiteral("answered");
    QTest::newRow("a message too long for a request")
        << url(QStringLiteral("/long.htm"))
        << QStringLiteral("L") + QString(script_boxes::kLongestMessage - 1, QLatin1Char('x')) << true
        << QStringLiteral("127.0.0.1") << QStringLiteral("answered");
    QStringList lines;
    for (int i = 0; i < script_boxes::kMostMessageLines; ++i)
        lines << QStringLiteral("line");
    QTest::newRow("a message of too many lines")
        << url(QStringLiteral("/lines.htm")) << lines.join(QLatin1Char('\n')) << true
        << QStringLiteral("127.0.0.1") << QStringLiteral("answered");
    // The shortened default is accepted unchanged, so the page gets an answer of exactly
    // kLongestMessage characters and writes that length into its title.
    QTest::newRow("a prompt's default too long")
        << url(QStringLiteral("/long-default.htm")) << QStringLiteral("name?") << true
        << QStringLiteral("127.0.0.1") << QStringLiteral("answered %1").arg(script_boxes::kLongestMessage);
    QTest::newRow("a message with half a pair of characters")
        << url(QStringLiteral("/half-pair.htm")) << QStringLiteral("half \uFFFD pair") << false
        << QStringLiteral("127.0.0.1") << QStringLiteral("answered");
}

void BrowserBoxesTest::boxesShowWhatTheirFrameAsked()
{
    QFETCH(QString, address);
    QFETCH(QString, message);
    QFETCH(bool, cut);
    QFETCH(QString, host);
    QFETCH(QString, answered);
    // Loaded before the box comes up, so that a standing counter can only mean that the box holds
    // this window too.
    QPointer<frmBrowser> other = OpenLoaded(url(QStringLiteral("/ticking.htm")), QStringLiteral("ticking"));
    bool otherTicked = false;
    ScriptBoxAnswerer answerer([&](QDialog*, int) {
        // While the box is up, another window's page goes on.
        const int ticks = Ticks(other);
        // The callback only records the outcome. A failing check in here would leave the callback
        // and not the test, so the test checks the flag at its end.
        otherTicked = QTest::qWaitFor([&] { return Ticks(other) > ticks; }, kLoadTimeoutMs);
    });
    auto* window = new frmBrowser();
    QPointer<frmBrowser> alive(window);
    window->setStartingAddress(address);
    window->show();
    // The page sets this title in the statement after the box, so reaching it shows that the box
    // was closed and the script went on.
    QTRY_COMPARE_WITH_TIMEOUT(BrowserOf(window)->title(), answered, kLoadTimeoutMs);
    QCOMPARE(answerer.seen.size(), 1);
    const test_support::SeenScriptBox& box = answerer.seen.first();
    QCOMPARE(box.owner.data(), window);
    // The title names the frame that asked, as the engine knows it.
    QCOMPARE(box.title, QStringLiteral("The page at %1 says").arg(origin(host)));
    QCOMPARE(box.message, message);
    QCOMPARE(box.cut, cut);
    QVERIFY(otherTicked);
}

void BrowserBoxesTest::notShownWhereTheProgramCannotAsk_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("told");
    // Shared by the four rows whose frame is sandboxed or has an opaque origin. The notice names
    // no host, unlike the one for a frame of another site.
    const QString sandboxed = QStringLiteral("A dialog of this page was not shown: it came from a sandboxed "
                                             "frame, or from a document without a site of "
                                             "its own.");
    QTest::newRow("a frame of another site")
        << QStringLiteral("/frame-other.htm")
        << QStringLiteral(
               "A dialog of a frame from %1 was not shown: only the page's own site may show dialogs.")
               .arg(origin(QStringLiteral("localhost")));
    QTest::newRow("a frame of the page's site in a frame of another site")
        << QStringLiteral("/frame-in-other.htm")
        << QStringLiteral(
               "A dialog of a frame was not shown: the frame sits in a frame of another site, and only "
               "the page's own site may show dialogs.");
    QTest::newRow("a sandboxed frame") << QStringLiteral("/frame-sandboxed.htm") << sandboxed;
    QTest::newRow("a sandboxed frame of the page's site")
        << QStringLiteral("/frame-sandboxed-same.htm") << sandboxed;
    QTest::newRow("a sandboxed frame the page wrote")
        << QStringLiteral("/frame-sandboxed-written.htm") << sandboxed;
    QTest::newRow("a frame of a data: address") << QStringLiteral("/frame-data.htm") << sandboxed;
    QTest::newRow("a frame the page made and used at once")
        << QStringLiteral("/frame-made.htm")
        << QStringLiteral(
               "A dialog of this page was not shown: it came from a frame that the page made and used "
               "before the program could prepare it.");
    QTest::newRow("a page that forbids waiting requests")
        << QStringLiteral("/forbidden.htm")
        << QStringLiteral(
               "A dialog of this page was not shown: the page forbids the waiting requests through which "
               "the program shows dialogs.");
}

void BrowserBoxesTest::notShownWhereTheProgramCannotAsk()
{
    QFETCH(QString, page);
    QFETCH(QString, told);
    QPointer<frmBrowser> other = OpenLoaded(url(QStringLiteral("/ticking.htm")), QStringLiteral("ticking"));
    // A box that did come would stay up.
    ScriptBoxAnswerer answerer({}, ScriptBoxAnswerer::Then::LeaveUp);
    auto* window = new frmBrowser();
    QPointer<frmBrowser> alive(window);
    // Connected before the address is set, because the pages ask for their boxes while they load
    // and the notice could come before a later connection.
    QSignalSpy notices(BrowserOf(window)->browserPage(), &BrowserPage::notice);
    window->setStartingAddress(url(page));
    window->show();
    // Each as if dismissed: alert returns, confirm is false, prompt null.
    QTRY_COMPARE_WITH_TIMEOUT(
        BrowserOf(window)->title(), QStringLiteral("asked [\"undefined\",false,null]"), kLoadTimeoutMs);
    // Meanwhile and after, the other window's page goes on.
    const int ticks = Ticks(other);
    QTRY_VERIFY_WITH_TIMEOUT(Ticks(other) > ticks, kLoadTimeoutMs);
    QCOMPARE(answerer.seen.size(), 0);
    // Told once in the notice bar, though three boxes were asked for.
    QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, kLoadTimeoutMs);
    QCOMPARE(notices.first().first().toString(), told);
    QVERIFY(Child<QWidget>(window, "noticeBar")->isVisible());
    QCOMPARE(Child<QLabel>(window, "noticeText")->text(), told);
    // Leaves time for a late second notice. Without the pause the count of 1 would prove only that
    // the first had arrived.
    QTest::qWait(300);
    QCOMPARE(notices.count(), 1);
    QCOMPARE(answerer.seen.size(), 0);
}

void BrowserBoxesTest::leavingAPageAsksNothing()
{
    // If a question did come up it would stay unanswered, the page would not be left, and the wait
    // for the second page's title would run out.
    ScriptBoxAnswerer answerer({}, ScriptBoxAnswerer::Then::LeaveUp);
    QPointer<frmBrowser> window = OpenLoaded(url(QStringLiteral("/leave.htm")), QStringLiteral("leave"));
    QVERIFY(window);
    WebBrowser* browser = BrowserOf(window);
    QSignalSpy notices(browser->browserPage(), &BrowserPage::notice);
    // A click on the page, after which a page may ask before it is left.
    QWidget* input = browser->focusProxy();
    QVERIFY(input);
    // Moves the pointer to a new spot on each try, from 1 to 6 pixels beside the centre and then 0
    // again, since a move to the same place may cause no event. The comma expression moves first
    // and then asks the page whether its probe has fired.
    int moves = 0;
    QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseMove(input, input->rect().center() + QPoint(++moves % 7, 0)),
                                 RunScript(window, QStringLiteral("window.mouseArrives === true")).toBool()),
        kLoadTimeoutMs);
    QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
    // Chromium lets a page ask before it is left only once the user has interacted with it.
    // Without this check the test could pass merely because the engine ignored the handler.
    QTRY_VERIFY(RunScript(window, QStringLiteral("navigator.userActivation.hasBeenActive")).toBool());

    // The user goes to another page: it is left without a question, and
    // another window's page goes on meanwhile.
    QPointer<frmBrowser> other = OpenLoaded(url(QStringLiteral("/ticking.htm")), QStringLiteral("ticking"));
    auto* address = Child<QComboBox>(window, "cboAddress");
    // Goes by way of the address box and the Return key, as a user would, and not through
    // Navigate.
    address->lineEdit()->setText(url(QStringLiteral("/second.htm")));
    QTest::keyClick(address->lineEdit(), Qt::Key_Return);
    // The page can only have been left if this title appears, so the handler's wish to stay did
    // not hold the window.
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Second page"), kLoadTimeoutMs);
    QCOMPARE(answerer.seen.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, kLoadTimeoutMs);
    const QString told = QStringLiteral("The page asked whether you want to leave it; it was left without "
                                        "the question: pages here cannot hold the "
                                        "window for a question.");
    QCOMPARE(notices.first().first().toString(), told);
    QVERIFY(Child<QWidget>(window, "noticeBar")->isVisible());
    const int ticks = Ticks(other);
    QTRY_VERIFY_WITH_TIMEOUT(Ticks(other) > ticks, kLoadTimeoutMs);
}

int main(int argc, char* argv[])
{
    // Has to come before the QApplication: Qt WebEngine accepts some settings, custom URL schemes
    // among them, only until the application object exists. That is why there is a main here
    // instead of Qt Test's own macro.
    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    // Fonts are laid out for 96 dpi whatever the screen reports, which keeps window sizes alike
    // between machines.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Created after the application and so destroyed before it, together with the server it holds.
    BrowserBoxesTest test;
    // The exit code is the number of failed checks as Qt Test counts them, so 0 means that the run
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browser_boxes.moc"
