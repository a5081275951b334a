#pragma once

// The page area of frmBrowser: QWebEngineView with the operations, the
// properties and the two completion events the window's code was written
// against.

#include <QElapsedTimer>
#include <QString>
#include <QWebEngineView>

namespace browser {

class BrowserPage;

class WebBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent);

    // Each starts a load and returns at once; false when the call failed
    // (nothing to go back or forward to, nothing to reload).
    bool Navigate(const QString& address);
    bool GoBack();
    bool GoForward();
    bool GoHome();
    bool GoSearch();
    bool Refresh();
    void Stop();

    // The page, which decides what pages may do.
    BrowserPage* browserPage() const { return m_page; }

    // A load asked for or in progress.
    bool Busy() const;
    // The current page's title and the top-level page's full address.
    QString LocationName() const;
    QString LocationURL() const;

Q_SIGNALS:
    // A load ended, whatever its outcome.
    void DownloadComplete();
    // The top-level page's address is committed (also raised again when
    // its load ends, which the window treats like one more frame's report).
    void NavigateComplete2();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void expectLoad();

    BrowserPage* m_page = nullptr;
    bool m_loading = false;
    bool m_loadExpected = false;
    QElapsedTimer m_sinceExpected;
};

} // namespace browser
