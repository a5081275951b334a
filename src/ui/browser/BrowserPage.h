#pragma once

// What a page of frmBrowser may do, decided in one place: its script boxes
// are modal to its own window at most, what it asks permission for is
// denied, a refused certificate, a crashed renderer and a download are
// told to the user, its console is not kept, and the windows it opens, on
// the user's gesture only, are new browser windows of the program.

#include "ui/browser/ScriptBoxes.h"

#include <QPointer>
#include <QWebEnginePage>

#include <functional>

class QDialog;
class QWebEngineDownloadRequest;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;

namespace browser {

class PageDownloads;

class BrowserPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // window: the browser window the page's boxes and questions belong to.
    BrowserPage(QWebEngineProfile* profile, QWidget* window, QObject* parent);
    ~BrowserPage() override;

    // The window is about to close: true when it may (the user is asked
    // about downloads still running, which then are cancelled).
    bool mayClose();
    // The window is closing: the box up now is dismissed, and every later
    // one is answered at once as if dismissed.
    void closeDialogs();
    // The user pressed a key or a button on the page, or started a
    // navigation: the page may show boxes again, and counts them afresh; a
    // press also lets the page open one window.
    void userActed();
    void userNavigated();

    // From this many boxes in a row on, a box offers to prevent more.
    static constexpr int kBoxesBeforeOffer = 3;
    // Most browser windows that pages (of every window) may have open.
    static constexpr int kMaxWindowsOpenedByPages = 10;
    static int windowsOpenedByPages();

    // Makes the browser window a pop-up of the page opens in, not yet shown
    // (the page shows it); nullptr: none is opened. Without one, pop-ups
    // open nowhere.
    using NewWindowFactory = std::function<QWidget*(const QString& startingAddress)>;
    void setNewWindowFactory(NewWindowFactory factory) { m_newWindow = std::move(factory); }

Q_SIGNALS:
    // A message for the user, shown in the window.
    void notice(const QString& text);

protected:
    // The engine's own calls for boxes, which would hold every other page
    // while a box is up: answered at once as if dismissed, and told.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
        QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
        const QString& sourceID) override;

private:
    QDialog* makeBox(const script_boxes::Box& asked);
    // True when the user accepted the box; *text is the prompt's answer.
    bool boxAnswer(QDialog* box, int result, QString* text);
    // The window's controls and page wait while a box is up.
    QList<QPointer<QWidget>> holdWindow();
    void releaseWindow(const QList<QPointer<QWidget>>& held);
    // A box the page's script asked for: no loop of its own.
    void askBox(const script_boxes::Box& asked, QObject* request, const script_boxes::Answer& answer);
    // A box of the page was not shown: the user is told why, once a page.
    void boxNotShown(const QString& why);
    void boxRefused(script_boxes::Refusal why, const QUrl& origin);
    // The engine's own call for a box came from a frame of securityOrigin.
    void engineAsked(const QUrl& securityOrigin);
    void onDownloadRequested(QWebEngineDownloadRequest* download);
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    void explainRefusedCertificate();

    QPointer<QWidget> m_window;
    NewWindowFactory m_newWindow;
    PageDownloads* m_downloads = nullptr;
    QPointer<QDialog> m_openDialog;
    QString m_refusedCertificate;
    QString m_refusedBecause;
    int m_boxesInARow = 0;
    bool m_suppressed = false;
    bool m_gestureUnspent = false;
    bool m_popupRefusalTold = false;
    bool m_boxRefusalTold = false;
    bool m_closed = false;
};

} // namespace browser
