#include "ui/browser/ScriptBoxes.h"

#include <QBuffer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace browser::script_boxes {

namespace {

const QByteArray kScheme = "ventorium-box";
// The events by which the page's functions hand a box to our world and
// take the answer back.
const char kAskEvent[] = "ventorium-box";
const char kAnswerEvent[] = "ventorium-box-answer";
// Our script's world: one of its own, which no page's script reaches.
constexpr quint32 kWorld = QWebEngineScript::UserWorld + 1;

struct Page
{
    QPointer<QWebEnginePage> page;
    QString openingKey;
    Asker asker;
    Teller teller;
};

// By page key.
QHash<QString, Page>& Pages()
{
    static QHash<QString, Page> pages;
    return pages;
}

struct Document
{
    QString pageKey;
    QString origin;
};

// By secret.
QHash<QString, Document>& Documents()
{
    static QHash<QString, Document> documents;
    return documents;
}

QString NewKey()
{
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::number(words[0], 16).rightJustified(16, QLatin1Char('0'))
        + QString::number(words[1], 16).rightJustified(16, QLatin1Char('0'));
}

void ForgetDocuments(const QString& pageKey)
{
    Documents().removeIf([&pageKey](const auto& entry) { return entry.value().pageKey == pageKey; });
}

// In the page's own world, in every document before its scripts: alert,
// confirm and prompt hand the box to our world through an event and take
// the answer from another, both dispatched at once. They hold nothing a
// page could use, and look nothing up once made: what they call was taken
// before the page could change it, and is called through Reflect.apply as
// it was then. Should our world not answer (the document was not prepared
// for it), the engine's own function is called, which the program answers
// at once.
const char kPageScript[] = R"((() => {
  const apply = Reflect.apply;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const Asking = CustomEvent;
  const detail = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;
  const engine = { alert: window.alert, confirm: window.confirm, prompt: window.prompt };
  const target = window;
  let asking = false;
  let answer = null;
  apply(EventTarget.prototype.addEventListener, target, ['%2', (event) => {
    if (asking && answer === null) answer = apply(detail, event, []);
  }, true]);
  const ask = (kind, message, value) => {
    asking = true;
    answer = null;
    try {
      apply(dispatch, target, [new Asking('%1',
        { bubbles: false, cancelable: false, composed: false, detail: { kind, message, value } })]);
    } finally {
      asking = false;
    }
    const given = answer;
    answer = null;
    return given;
  };
  const text = (args, i) => (args.length > i && args[i] !== undefined ? `${args[i]}` : '');
  const boxes = {
    alert(...args) {
      const message = text(args, 0);
      if (ask('alert', message, '') === null) apply(engine.alert, target, [message]);
    },
    confirm(...args) {
      const message = text(args, 0);
      const given = ask('confirm', message, '');
      return given === null ? apply(engine.confirm, target, [message]) : given.accepted === true;
    },
    prompt(...args) {
      const message = text(args, 0);
      const value = text(args, 1);
      const given = ask('prompt', message, value);
      if (given === null) return apply(engine.prompt, target, [message, value]);
      return given.accepted === true ? `${given.text}` : null;
    },
  };
  window.alert = boxes.alert;
  window.confirm = boxes.confirm;
  window.prompt = boxes.prompt;
})();)";

// In our world, in every document before the page's scripts: takes the
// boxes the page's functions hand over and asks the program for them with
// a request that waits for the answer. The document's secret is asked for
// with the opening key at its first box, and again once when a navigation
// of the page made the program forget it.
const char kBoxScript[] = R"((() => {
  const openingKey = '%1';
  const address = '%2:';
  const longest = %3;
  const dismissed = { accepted: false, text: '' };
  let secret = '';
  let told = false;
  const ask = (path, header, value) => {
    const request = new XMLHttpRequest();
    request.open('GET', address + path, false);
    request.setRequestHeader(header, value);
    request.send();
    if (request.status !== 200) throw new Error('refused');
    return JSON.parse(request.responseText);
  };
  // Without waiting, which a page may forbid; once for the document.
  const tell = (why) => {
    if (told) return;
    told = true;
    const request = new XMLHttpRequest();
    request.open('GET', address + 'told/' + why, true);
    request.setRequestHeader('%4', openingKey);
    request.send();
  };
  // Boxes belong to the page's own site: not to frames of another site,
  // nor to frames in those, nor to sandboxed frames.
  const refusal = () => {
    if (self.origin === 'null') return 'sandboxed';
    for (let frame = window; frame !== frame.top; frame = frame.parent) {
      const element = frame.frameElement;
      if (!element) return 'other-site';
      if (element.hasAttribute('sandbox')) return 'sandboxed';
    }
    return '';
  };
  // Whole characters: a lone half of a pair cannot go into an address.
  const carried = (text) => encodeURIComponent(text.slice(0, longest)
    .replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD'));
  const show = (kind, message, value) => {
    const why = refusal();
    if (why) {
      tell(why);
      return dismissed;
    }
    const cut = message.length > longest || value.length > longest ? '&cut=1' : '';
    const path = 'box/' + kind + '?m=' + carried(message) + '&d=' + carried(value) + cut;
    for (let attempt = 0; attempt < 2; ++attempt) {
      try {
        if (!secret) secret = `${ask('open', '%4', openingKey).secret}`;
        return ask(path, '%5', secret);
      } catch (e) {
        secret = '';
      }
    }
    const policy = document.featurePolicy;
    tell(policy && !policy.allowsFeature('sync-xhr') ? 'forbidden' : 'failed');
    return dismissed;
  };
  window.addEventListener('%6', (event) => {
    const asked = event.detail;
    if (!asked || !['alert', 'confirm', 'prompt'].includes(asked.kind) || typeof asked.message !== 'string'
      || typeof asked.value !== 'string')
      return;
    const answer = show(asked.kind, asked.message, asked.value);
    window.dispatchEvent(new CustomEvent('%7', { detail: { accepted: answer.accepted === true,
      text: typeof answer.text === 'string' ? answer.text : '' } }));
  }, true);
})();)";

QString Header(const QWebEngineUrlRequestJob* job, const char* name)
{
    const QMap<QByteArray, QByteArray> headers = job->requestHeaders();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(it.value());
    }
    return {};
}

// The origin of an address or of the document a request came from, to
// compare: scheme, host and port, the scheme's own port named too; none
// for a document without an origin of its own.
QString OriginOf(const QUrl& address)
{
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        return {};
    const QString scheme = address.scheme();
    const int port = address.port(scheme == QLatin1String("https") ? 443
            : scheme == QLatin1String("http")                      ? 80
                                                                   : -1);
    return QStringLiteral("%1://%2:%3").arg(scheme, address.host(QUrl::FullyEncoded)).arg(port);
}

void Reply(QWebEngineUrlRequestJob* job, const QJsonObject& answer)
{
    auto* body = new QBuffer(job);
    body->setData(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    body->open(QIODevice::ReadOnly);
    job->reply("application/json", body);
}

// At most kMostMessageLines lines of text; true when it was cut.
bool CutLines(QString* text)
{
    qsizetype at = -1;
    for (int line = 0; line < kMostMessageLines; ++line) {
        at = text->indexOf(QLatin1Char('\n'), at + 1);
        if (at < 0)
            return false;
    }
    text->truncate(at);
    return true;
}

// Marks every request of its page with the page's key, over any value the
// page gave that header itself.
class PageRequests : public QWebEngineUrlRequestInterceptor
{
public:
    PageRequests(const QString& pageKey, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_pageKey(pageKey.toLatin1())
    { }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (info.requestUrl().scheme().toLatin1() == kScheme)
            info.setHttpHeader(kPageHeader, m_pageKey);
    }

private:
    const QByteArray m_pageKey;
};

// A document's request for its secret. Only a document of the site the
// page shows gets one; the program may hear of the page's navigation a
// moment after the new document asks, so until then, for a second at
// most, the request waits.
class Opening : public QObject
{
public:
    Opening(QWebEngineUrlRequestJob* job, QWebEnginePage* page, const QString& pageKey, const QString& origin)
        : QObject(job)
        , m_job(job)
        , m_page(page)
        , m_pageKey(pageKey)
        , m_origin(origin)
    {
        if (give())
            return;
        connect(page, &QWebEnginePage::urlChanged, this, &Opening::give);
        QTimer::singleShot(kLongestWaitMs, this, [this] {
            if (m_job) {
                m_job->fail(QWebEngineUrlRequestJob::RequestDenied);
                m_job.clear();
            }
            deleteLater();
        });
    }

private:
    static constexpr int kLongestWaitMs = 1000;

    bool give()
    {
        if (!m_job || !m_page || OriginOf(m_page->url()) != m_origin)
            return false;
        const QString secret = NewKey();
        Documents().insert(secret, Document { m_pageKey, m_origin });
        Reply(m_job, QJsonObject { { QStringLiteral("secret"), secret } });
        m_job.clear();
        deleteLater();
        return true;
    }

    QPointer<QWebEngineUrlRequestJob> m_job;
    QPointer<QWebEnginePage> m_page;
    const QString m_pageKey;
    const QString m_origin;
};

class Requests : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QString pageKey = Header(job, kPageHeader);
        const Page page = Pages().value(pageKey);
        const QString origin = OriginOf(job->initiator());
        const QStringList path = job->requestUrl().path().split(QLatin1Char('/'));
        if (job->requestMethod() != "GET" || pageKey.isEmpty() || !page.page) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString& what = path.first();
        const bool byOurScript = Header(job, kKeyHeader) == page.openingKey;
        if (what == QLatin1String("open") && byOurScript && !origin.isEmpty()) {
            new Opening(job, page.page, pageKey, origin);
        } else if (what == QLatin1String("told") && byOurScript && path.size() == 2) {
            static const QHash<QString, Refusal> refusals {
                { QStringLiteral("other-site"), Refusal::OtherSite },
                { QStringLiteral("sandboxed"), Refusal::Sandboxed },
                { QStringLiteral("forbidden"), Refusal::RequestsForbidden },
                { QStringLiteral("failed"), Refusal::Failed },
            };
            Reply(job, {});
            page.teller(refusals.value(path.at(1), Refusal::Failed), job->initiator());
        } else if (what == QLatin1String("box") && path.size() == 2) {
            ask(job, page, pageKey, origin, path.at(1));
        } else {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
        }
    }

private:
    // Shown only for a secret of this page and of the origin that asks.
    static void ask(QWebEngineUrlRequestJob* job, const Page& page, const QString& pageKey,
        const QString& origin, const QString& kind)
    {
        static const QHash<QString, Kind> kinds { { QStringLiteral("alert"), Kind::Alert },
            { QStringLiteral("confirm"), Kind::Confirm }, { QStringLiteral("prompt"), Kind::Prompt } };
        const auto document = Documents().constFind(Header(job, kSecretHeader));
        if (document == Documents().cend() || document->pageKey != pageKey || document->origin != origin
            || origin.isEmpty() || !kinds.contains(kind)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrlQuery query(job->requestUrl());
        Box box;
        box.kind = kinds.value(kind);
        box.origin = job->initiator();
        box.message = query.queryItemValue(QStringLiteral("m"), QUrl::FullyDecoded).left(kLongestMessage);
        box.defaultValue
            = query.queryItemValue(QStringLiteral("d"), QUrl::FullyDecoded).left(kLongestMessage);
        box.cut = query.hasQueryItem(QStringLiteral("cut"));
        box.cut = CutLines(&box.message) || box.cut;
        const QPointer<QWebEngineUrlRequestJob> waiting(job);
        page.asker(box, job, [waiting](bool accepted, const QString& text) {
            if (waiting)
                Reply(waiting,
                    QJsonObject {
                        { QStringLiteral("accepted"), accepted }, { QStringLiteral("text"), text } });
        });
    }
};

QWebEngineScript Script(const char* name, quint32 world, const QString& source)
{
    QWebEngineScript script;
    script.setName(QString::fromLatin1(name));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(source);
    return script;
}

} // namespace

void RegisterScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme)
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Reachable from every page: a secure scheme (no mixed content on
    // https pages), open to requests of other origins, past any page's
    // content security policy.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled
        | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void Attach(QWebEnginePage* page, Asker asker, Teller teller)
{
    QWebEngineProfile* profile = page->profile();
    if (!profile->urlSchemeHandler(kScheme))
        profile->installUrlSchemeHandler(kScheme, new Requests(profile));

    const QString pageKey = NewKey();
    const QString openingKey = NewKey();
    Pages().insert(pageKey, Page { page, openingKey, std::move(asker), std::move(teller) });
    page->setUrlRequestInterceptor(new PageRequests(pageKey, page));
    QObject::connect(page, &QObject::destroyed, [pageKey] {
        Pages().remove(pageKey);
        ForgetDocuments(pageKey);
    });
    // A document's secret goes with it: at any navigation of the page
    // (even of a frame, and before and after it is made), every secret of
    // the page is forgotten, and its documents ask for new ones.
    const auto forget = [pageKey] { ForgetDocuments(pageKey); };
    QObject::connect(page, &QWebEnginePage::navigationRequested, page, forget);
    QObject::connect(page, &QWebEnginePage::loadStarted, page, forget);
    QObject::connect(page, &QWebEnginePage::urlChanged, page, forget);
    QObject::connect(page, &QWebEnginePage::loadFinished, page, forget);

    const QString scheme = QString::fromLatin1(kScheme);
    page->scripts().insert(Script("ventorium-script-boxes", QWebEngineScript::MainWorld,
        QString::fromLatin1(kPageScript).arg(QLatin1String(kAskEvent), QLatin1String(kAnswerEvent))));
    page->scripts().insert(Script("ventorium-script-box-requests", kWorld,
        QString::fromLatin1(kBoxScript)
            .arg(openingKey, scheme, QString::number(kLongestMessage), QLatin1String(kKeyHeader),
                QLatin1String(kSecretHeader), QLatin1String(kAskEvent), QLatin1String(kAnswerEvent))));
}

QString PageKey(const QWebEnginePage* page)
{
    for (auto it = Pages().cbegin(); it != Pages().cend(); ++it) {
        if (it.value().page == page)
            return it.key();
    }
    return {};
}

QString OpeningKey(const QWebEnginePage* page)
{
    return Pages().value(PageKey(page)).openingKey;
}

QStringList DocumentSecrets(const QWebEnginePage* page)
{
    const QString pageKey = PageKey(page);
    QStringList secrets;
    for (auto it = Documents().cbegin(); it != Documents().cend(); ++it) {
        if (!pageKey.isEmpty() && it.value().pageKey == pageKey)
            secrets.append(it.key());
    }
    return secrets;
}

} // namespace browser::script_boxes
