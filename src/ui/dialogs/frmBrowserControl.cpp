#include "ui/dialogs/frmBrowserControl.h"

#include "app/BuildConfig.h"

#include <QUrl>
#include <QWebEngineHistory>

namespace {

// QtWebEngine reports a load as started only a moment after it was asked
// for, while the window polls Busy every few milliseconds and must not see
// an idle browser in between. A request that never starts a load (a
// "javascript:" address) counts as busy for this long at most.
constexpr qint64 kLoadStartGraceMs = 2000;

} // namespace

WebBrowser::WebBrowser(QWidget* parent)
    : QWebEngineView(parent)
{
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

void WebBrowser::expectLoad()
{
    m_loadExpected = true;
    m_sinceExpected.start();
}

bool WebBrowser::Navigate(const QString& address)
{
    expectLoad();
    load(QUrl(address));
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
    return Navigate(QString::fromUtf8(ventorium::build::kBrowserHome));
}

bool WebBrowser::GoSearch()
{
    return Navigate(QString::fromUtf8(ventorium::build::kBrowserSearch));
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
