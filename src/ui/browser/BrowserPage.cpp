#include "ui/browser/BrowserPage.h"

#include "ui/browser/PageDownloads.h"
#include "ui/browser/ScriptBoxes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace browser {

namespace {

// The browser windows that pages opened, of every window, still open or
// not yet counted as closed.
QList<QPointer<QWidget>>& OpenedByPages()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// An origin as a box's title names it: its host, and its port where the
// address gives one.
QString OriginName(const QUrl& origin)
{
    const QString host = origin.host(QUrl::FullyDecoded);
    if (host.isEmpty())
        return origin.toString();
    return origin.port() < 0 ? host : QStringLiteral("%1:%2").arg(host).arg(origin.port());
}

bool SameOrigin(const QUrl& one, const QUrl& other)
{
    return one.scheme() == other.scheme() && one.host() == other.host() && one.port() == other.port();
}

} // namespace

BrowserPage::BrowserPage(QWebEngineProfile* profile, QWidget* window, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_window(window)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    // Every window a page asks for reaches this page's decision, so that
    // the user hears of the ones refused.
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);

    // Location, notifications, camera, microphone, screen capture, pointer
    // lock: denied at once, so that no page waits for an answer forever.
    connect(
        this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
        [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
        [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
        [](QWebEngineFileSystemAccessRequest request) { request.reject(); });

    // Left unanswered, the certificate is refused; the user is told why, in
    // the notice and on the page the engine shows instead.
    connect(this, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
        m_refusedCertificate
            = QStringLiteral("The certificate of %1 was refused").arg(error.url().host(QUrl::FullyDecoded));
        m_refusedBecause = error.description();
        Q_EMIT notice(QStringLiteral("%1: %2").arg(m_refusedCertificate, m_refusedBecause));
    });
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_refusedCertificate.clear(); });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok && !m_refusedCertificate.isEmpty())
            explainRefusedCertificate();
    });
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
        [this](RenderProcessTerminationStatus status, int) {
            if (status != NormalTerminationStatus)
                Q_EMIT notice(QStringLiteral("The page stopped working. Refresh loads it again."));
        });

    connect(this, &QWebEnginePage::newWindowRequested, this, &BrowserPage::onNewWindowRequested);

    // The page's own boxes come through here, without the engine's call.
    script_boxes::Attach(
        this,
        [this](const script_boxes::Box& asked, QObject* request, const script_boxes::Answer& answer) {
            askBox(asked, request, answer);
        },
        [this](script_boxes::Refusal why, const QUrl& origin) { boxRefused(why, origin); });
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_boxRefusalTold = false; });
    m_downloads = new PageDownloads(window, this);
    connect(m_downloads, &PageDownloads::notice, this, &BrowserPage::notice);
    // The profile is shared by every window; each takes its own page's.
    connect(this->profile(), &QWebEngineProfile::downloadRequested, this, &BrowserPage::onDownloadRequested);
}

BrowserPage::~BrowserPage()
{
    closeDialogs();
}

void BrowserPage::closeDialogs()
{
    m_closed = true;
    if (m_openDialog)
        m_openDialog->reject();
}

void BrowserPage::userActed()
{
    m_boxesInARow = 0;
    m_gestureUnspent = true;
}

void BrowserPage::userNavigated()
{
    m_boxesInARow = 0;
    m_suppressed = false;
    m_popupRefusalTold = false;
}

int BrowserPage::windowsOpenedByPages()
{
    OpenedByPages().removeIf([](const QPointer<QWidget>& window) { return window.isNull(); });
    return int(OpenedByPages().size());
}

void BrowserPage::onNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    // As browsers do: a page opens a window only for a click or a key of
    // the user's on it, and one at most for each. The engine knows the
    // gesture (a script's click is none, and it spends the gesture on the
    // first window); a press this page really received is wanted as well.
    if (!request.isUserInitiated() || !m_gestureUnspent) {
        if (!m_popupRefusalTold) {
            m_popupRefusalTold = true;
            Q_EMIT notice(
                QStringLiteral("A pop-up window of this page was blocked: a page may open a window only "
                               "when you click or press a key on it."));
        }
        return;
    }
    m_gestureUnspent = false;
    if (windowsOpenedByPages() >= kMaxWindowsOpenedByPages) {
        Q_EMIT notice(QStringLiteral(
            "No window was opened for this page: pages have %1 windows open, the most they may "
            "have. Close one of them to open another.")
                          .arg(kMaxWindowsOpenedByPages));
        return;
    }
    // A new browser window of the program, made by whoever made this
    // page's window.
    QWidget* window = m_newWindow ? m_newWindow(request.requestedUrl().toString()) : nullptr;
    if (!window)
        return;
    OpenedByPages().append(window);
    window->show();
}

void BrowserPage::explainRefusedCertificate()
{
    // The engine's page for a failed load says the site may be down; on
    // it, and only on it, the words are made to agree with the notice.
    const auto literal = [](const QString& text) {
        return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
    };
    const QString script
        = QStringLiteral("if (location.protocol === 'chrome-error:') {"
                         "  const [heading, reason, advice] = [%1[0], %2[0], %3[0]];"
                         "  document.title = heading;"
                         "  const body = document.body;"
                         "  body.replaceChildren();"
                         "  for (const [tag, text] of [['h1', heading], ['p', reason], ['p', advice]]) {"
                         "    const element = document.createElement(tag);"
                         "    element.textContent = text;"
                         "    body.appendChild(element);"
                         "  }"
                         "}")
              .arg(literal(m_refusedCertificate), literal(m_refusedBecause),
                  literal(QStringLiteral("The page was not loaded, so that nobody can read or change "
                                         "what passes between you and the site.")));
    runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString&)
{
    engineAsked(securityOrigin);
}

bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    // The question before a page is left comes this way too, in these words
    // of the engine's. Left unasked, the page is left, as the user wanted:
    // a page must not keep the user by a question nobody sees. (A page
    // that asks the same words itself gets the same answer.)
    if (msg
        == QCoreApplication::translate("QWebEnginePage",
            "Are you sure you want to leave this page? Changes that you made may not be saved.")) {
        boxNotShown(
            QStringLiteral("The page asked whether you want to leave it; it was left without the question: "
                           "pages here cannot hold the window for a question."));
        return true;
    }
    engineAsked(securityOrigin);
    return false;
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString&, const QString&, QString*)
{
    engineAsked(securityOrigin);
    return false;
}

void BrowserPage::engineAsked(const QUrl& securityOrigin)
{
    // Only what the program's own way does not reach comes here: a frame of
    // another site, a document without an origin of its own, one made by
    // the page and used before the program could prepare it.
    if (securityOrigin.host().isEmpty())
        boxRefused(script_boxes::Refusal::Sandboxed, securityOrigin);
    else if (!SameOrigin(securityOrigin, url()))
        boxRefused(script_boxes::Refusal::OtherSite, securityOrigin);
    else
        boxNotShown(
            QStringLiteral("A dialog of this page was not shown: it came from a frame that the page made and "
                           "used before the program could prepare it."));
}

void BrowserPage::boxRefused(script_boxes::Refusal why, const QUrl& origin)
{
    using script_boxes::Refusal;
    switch (why) {
    case Refusal::OtherSite:
        if (SameOrigin(origin, url()))
            boxNotShown(QStringLiteral(
                "A dialog of a frame was not shown: the frame sits in a frame of another site, and "
                "only the page's own site may show dialogs."));
        else
            boxNotShown(
                QStringLiteral("A dialog of a frame from %1 was not shown: only the page's own site may show "
                               "dialogs.")
                    .arg(OriginName(origin)));
        break;
    case Refusal::Sandboxed:
        boxNotShown(
            QStringLiteral("A dialog of this page was not shown: it came from a sandboxed frame, or from a "
                           "document without a site of its own."));
        break;
    case Refusal::RequestsForbidden:
        boxNotShown(QStringLiteral(
            "A dialog of this page was not shown: the page forbids the waiting requests through "
            "which the program shows dialogs."));
        break;
    case Refusal::Failed:
        boxNotShown(
            QStringLiteral("A dialog of this page was not shown: the program could not be asked for it."));
        break;
    }
}

void BrowserPage::boxNotShown(const QString& why)
{
    if (m_boxRefusalTold)
        return;
    m_boxRefusalTold = true;
    Q_EMIT notice(why);
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&)
{
    // The program keeps no log.
}

QDialog* BrowserPage::makeBox(const script_boxes::Box& asked)
{
    ++m_boxesInARow;
    auto* box = new QDialog(m_window);
    box->setObjectName(QStringLiteral("javaScriptDialog"));
    // The frame that asked, which the engine names: no page can put
    // another's name here.
    box->setWindowTitle(QStringLiteral("The page at %1 says").arg(OriginName(asked.origin)));
    auto* layout = new QVBoxLayout(box);
    auto* label = new QLabel(asked.message, box);
    label->setObjectName(QStringLiteral("message"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    if (asked.cut) {
        auto* cut = new QLabel(
            QStringLiteral("The page gave more text than a dialog can show: only its beginning is shown."),
            box);
        cut->setObjectName(QStringLiteral("messageCut"));
        cut->setWordWrap(true);
        layout->addWidget(cut);
    }
    if (asked.kind == script_boxes::Kind::Prompt) {
        auto* answer = new QLineEdit(asked.defaultValue, box);
        answer->setObjectName(QStringLiteral("answer"));
        layout->addWidget(answer);
    }
    if (m_boxesInARow >= kBoxesBeforeOffer) {
        auto* prevent = new QCheckBox(QStringLiteral("Prevent this page from showing more dialogs"), box);
        prevent->setObjectName(QStringLiteral("preventMoreDialogs"));
        layout->addWidget(prevent);
    }
    auto* buttons = new QDialogButtonBox(asked.kind == script_boxes::Kind::Alert
            ? QDialogButtonBox::Ok
            : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
        box);
    connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    layout->addWidget(buttons);
    // Not modal to anything: a modal box would also turn away the window's
    // own close box, and an application-modal one every other window. The
    // window's controls and page wait instead, while its close box works.
    box->setWindowModality(Qt::NonModal);
    return box;
}

bool BrowserPage::boxAnswer(QDialog* box, int result, QString* text)
{
    if (auto* prevent = box->findChild<QCheckBox*>(QStringLiteral("preventMoreDialogs"));
        prevent && prevent->isChecked())
        m_suppressed = true;
    const bool accepted = result == QDialog::Accepted && !m_closed;
    if (auto* answer = box->findChild<QLineEdit*>(QStringLiteral("answer")); accepted && answer && text)
        *text = answer->text();
    return accepted;
}

QList<QPointer<QWidget>> BrowserPage::holdWindow()
{
    QList<QPointer<QWidget>> disabled;
    for (QWidget* child : m_window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isEnabled()) {
            child->setEnabled(false);
            disabled.append(child);
        }
    }
    return disabled;
}

void BrowserPage::releaseWindow(const QList<QPointer<QWidget>>& held)
{
    for (const QPointer<QWidget>& child : held) {
        if (child)
            child->setEnabled(true);
    }
}

void BrowserPage::askBox(const script_boxes::Box& asked, QObject* request, const script_boxes::Answer& answer)
{
    // Suppressed: alert shows nothing, confirm answers false, prompt null.
    if (m_closed || m_suppressed || !m_window || m_openDialog) {
        answer(false, QString());
        return;
    }
    QDialog* box = makeBox(asked);
    const QList<QPointer<QWidget>> held = holdWindow();
    m_openDialog = box;
    // The page gone (its window closed, its renderer ended): no one waits.
    connect(request, &QObject::destroyed, box, &QDialog::reject);
    connect(box, &QDialog::finished, this, [this, box, held, answer](int result) {
        releaseWindow(held);
        if (m_openDialog == box)
            m_openDialog.clear();
        QString text;
        const bool accepted = boxAnswer(box, result, &text);
        box->deleteLater();
        answer(accepted, text);
    });
    box->show();
    box->raise();
    box->activateWindow();
}

void BrowserPage::onDownloadRequested(QWebEngineDownloadRequest* download)
{
    if (download->page() != this || download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    // Unaccepted, a download is cancelled when this returns.
    if (m_closed || !m_window)
        return;
    m_downloads->take(download);
}

bool BrowserPage::mayClose()
{
    return m_downloads->mayClose();
}

} // namespace browser
