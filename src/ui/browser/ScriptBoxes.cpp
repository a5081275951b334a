#include "ui/browser/ScriptBoxes.h"

#include <QBuffer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace scriptboxes {

namespace {

const QByteArray kScheme = "ventorium-box";

// Each page has a token of its own: a request names the page it asks for,
// and a page knows no other page's token.
struct Page
{
    QPointer<QWebEnginePage> page;
    Asker asker;
};

QHash<QString, Page>& Pages()
{
    static QHash<QString, Page> pages;
    return pages;
}

QString NewToken()
{
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::number(words[0], 16).rightJustified(16, QLatin1Char('0'))
        + QString::number(words[1], 16).rightJustified(16, QLatin1Char('0'));
}

// Runs in every document before its own scripts: the three functions ask
// through a request that waits for the answer, as the box would, and fall
// back on the engine's own when the request cannot be made (a page that
// forbids waiting requests, an address too long). The functions it needs
// are taken before the page can change them.
const char kScript[] = R"((() => {
  try {
    if (window.top.location.href === undefined) return;
  } catch (e) {
    return;
  }
  if (self.origin === 'null') return;
  const token = '%1';
  const Request = XMLHttpRequest;
  const open = Request.prototype.open;
  const send = Request.prototype.send;
  const status = Object.getOwnPropertyDescriptor(Request.prototype, 'status').get;
  const responseText = Object.getOwnPropertyDescriptor(Request.prototype, 'responseText').get;
  const encode = encodeURIComponent;
  const parse = JSON.parse;
  const engine = { alert: window.alert, confirm: window.confirm, prompt: window.prompt };
  let asked = 0;
  const ask = (kind, message, value) => {
    const request = new Request();
    open.call(request, 'GET', '%2:' + token + '/' + kind + '?n=' + (++asked) + '&m=' + encode(message)
      + '&d=' + encode(value), false);
    send.call(request);
    if (status.call(request) !== 200) throw new Error(kind);
    return parse(responseText.call(request));
  };
  const text = (args, i) => args.length > i && args[i] !== undefined ? `${args[i]}` : '';
  window.alert = function alert(...args) {
    const message = args.length ? `${args[0]}` : '';
    try {
      ask('alert', message, '');
    } catch (e) {
      engine.alert.call(window, message);
    }
  };
  window.confirm = function confirm(...args) {
    const message = text(args, 0);
    try {
      return ask('confirm', message, '').accepted;
    } catch (e) {
      return engine.confirm.call(window, message);
    }
  };
  window.prompt = function prompt(...args) {
    const message = text(args, 0);
    const value = text(args, 1);
    try {
      const answer = ask('prompt', message, value);
      return answer.accepted ? answer.text : null;
    } catch (e) {
      return engine.prompt.call(window, message, value);
    }
  };
})();)";

class Requests : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl address = job->requestUrl();
        const QStringList path = address.path().split(QLatin1Char('/'));
        const Page page = path.size() == 2 ? Pages().value(path.at(0)) : Page();
        static const QHash<QString, Kind> kinds { { QStringLiteral("alert"), Kind::Alert },
            { QStringLiteral("confirm"), Kind::Confirm }, { QStringLiteral("prompt"), Kind::Prompt } };
        if (job->requestMethod() != "GET" || !page.page || !kinds.contains(path.value(1))) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrlQuery query(address);
        const QPointer<QWebEngineUrlRequestJob> waiting(job);
        page.asker(kinds.value(path.at(1)), query.queryItemValue(QStringLiteral("m"), QUrl::FullyDecoded),
            query.queryItemValue(QStringLiteral("d"), QUrl::FullyDecoded), job,
            [waiting](bool accepted, const QString& text) {
                if (!waiting)
                    return;
                auto* body = new QBuffer(waiting);
                body->setData(QJsonDocument(QJsonObject { { QStringLiteral("accepted"), accepted },
                                                { QStringLiteral("text"), text } })
                                  .toJson(QJsonDocument::Compact));
                body->open(QIODevice::ReadOnly);
                waiting->reply("application/json", body);
            });
    }
};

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

void Attach(QWebEnginePage* page, Asker asker)
{
    QWebEngineProfile* profile = page->profile();
    if (!profile->urlSchemeHandler(kScheme))
        profile->installUrlSchemeHandler(kScheme, new Requests(profile));

    const QString token = NewToken();
    Pages().insert(token, Page { page, std::move(asker) });
    QObject::connect(page, &QObject::destroyed, [token] { Pages().remove(token); });

    QWebEngineScript script;
    script.setName(QStringLiteral("ventorium-script-boxes"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromLatin1(kScript).arg(token, QString::fromLatin1(kScheme)));
    page->scripts().insert(script);
}

} // namespace scriptboxes
