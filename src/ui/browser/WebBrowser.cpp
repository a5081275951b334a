#include "ui/browser/WebBrowser.h"

#include "shell/BuildConfig.h"
#include "ui/browser/BrowserPage.h"
#include "ui/browser/ScriptBoxes.h"

#include <QChildEvent>
#include <QEvent>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEngineProfile>

namespace browser {

namespace {

// QtWebEngine reports a load as started only a moment after it was asked
// for, while the window polls Busy every few milliseconds and must not see
// an idle browser in between. A request that never starts a load (a
// "javascript:" address) counts as busy for this long at most.
constexpr qint64 kLoadStartGraceMs = 2000;

QWebEngineProfile* Profile()
{
    // The scheme goes to the engine before it starts, with the first profile.
    script_boxes::RegisterScheme();
    return QWebEngineProfile::defaultProfile();
}

} // namespace

WebBrowser::WebBrowser(QWidget* parent)
    : QWebEngineView(parent)
    , m_page(new BrowserPage(Profile(), parent ? parent->window() : this, this))
{
    setPage(m_page);
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        m_loadExpected = false;
        m_loading = true;
    });
    connect(this, &QWebEngineView::urlChanged, this, &WebBrowser::NavigateComplete2);
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        m_loadExpected = false;
        m_loading = false;
        Q_EMIT NavigateComplete2();
        Q_EMIT DownloadComplete();
    });
}

bool WebBrowser::event(QEvent* event)
{
    // The page's input arrives at a widget the view makes for it.
    if (event->type() == QEvent::ChildAdded) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool WebBrowser::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        m_page->userActed();
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void WebBrowser::expectLoad()
{
    m_page->userNavigated();
    m_loadExpected = true;
    m_sinceExpected.start();
}

bool WebBrowser::Navigate(const QString& address)
{
    expectLoad();
    // As a browser's address bar takes it: "example.org" is a web address;
    // one with a scheme stays as typed.
    load(QUrl::fromUserInput(address));
    return true;
}

bool WebBrowser::GoBack()
{
    if (!history()->canGoBack())
        return false;
    expectLoad();
    back();
    return true;
}

bool WebBrowser::GoForward()
{
    if (!history()->canGoForward())
        return false;
    expectLoad();
    forward();
    return true;
}

bool WebBrowser::GoHome()
{
    return Navigate(QString::fromUtf8(build_config::kBrowserHome));
}

bool WebBrowser::GoSearch()
{
    return Navigate(QString::fromUtf8(build_config::kBrowserSearch));
}

bool WebBrowser::Refresh()
{
    if (url().isEmpty())
        return false;
    expectLoad();
    reload();
    return true;
}

void WebBrowser::Stop()
{
    m_loadExpected = false;
    m_loading = false;
    stop();
}

bool WebBrowser::Busy() const
{
    return m_loading || (m_loadExpected && m_sinceExpected.elapsed() < kLoadStartGraceMs);
}

QString WebBrowser::LocationName() const
{
    return title();
}

QString WebBrowser::LocationURL() const
{
    return url().toString();
}

} // namespace browser
