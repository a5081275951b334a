#pragma once

// The downloads of one page of frmBrowser. A download is written, while
// the user chooses where to save it, into a folder of the program's own,
// and moved to the chosen place once both are done; nothing waits in a
// loop of its own, so the web engine goes on with every other page. A
// download that cannot be written is told as failed, with the reason, and
// leaves no file behind.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineDownloadRequest;
class QWidget;

namespace browser {

class PageDownloads : public QObject
{
    Q_OBJECT
public:
    // window: the browser window the save dialogs and questions belong to.
    PageDownloads(QWidget* window, QObject* parent);
    // What still runs is cancelled.
    ~PageDownloads() override;

    void take(QWebEngineDownloadRequest* request);

    // The downloads the user has named a place for and that have not
    // finished, by that place.
    QStringList running() const;
    // Cancels every download, the ones still waiting for a name included,
    // and removes what they wrote.
    void cancelAll();
    // The window is closing: true when it may. With downloads running the
    // user is asked whether to cancel them (unless the program ends on a
    // signal, when they are cancelled); the answer "keep" gives false.
    bool mayClose();

    // Where downloads are written until they are done.
    static QString stagingRoot();
    // Longest file name, in bytes of UTF-8, that the usual file systems take.
    static constexpr qsizetype kLongestFileName = 255;
    // name shortened, where it is longer, to kLongestFileName bytes, its
    // extension kept.
    static QString fittedFileName(const QString& name);

Q_SIGNALS:
    // A message for the user, shown in the window.
    void notice(const QString& text);

private:
    class Download;

    void onFinished(Download* download);
    void onNamed(Download* download, const QString& target);
    void deliver(Download* download);
    void fail(Download* download, const QString& reason);
    void drop(Download* download);

    QPointer<QWidget> m_window;
    QList<Download*> m_downloads;
    bool m_refusalTold = false;
};

} // namespace browser
