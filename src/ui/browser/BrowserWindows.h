#pragma once

// The browser windows of the browser process, opened and closed as the
// program asks (shell/BrowserChannel.h), and what the program is told of
// them: each window opened, a page's pop-up included, each one gone, each
// page loaded, and a window's F1, which the program's help viewer answers.

#include "shell/BrowserChannel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class frmBrowser;

namespace browser {

class BrowserWindows : public QObject
{
    Q_OBJECT
public:
    using Send = std::function<void(const browser_channel::Message&)>;

    // send: what takes the messages to the program.
    explicit BrowserWindows(Send send, QObject* parent = nullptr);
    ~BrowserWindows() override;

    // A message from the program. Close may ask the user about downloads:
    // then the answer goes back once there is one.
    void receive(const browser_channel::Message& message);

    // The program has ended: every window closes without a question.
    void closeAllWithoutQuestions();

    // Asks the program's help viewer for a page of the manual (what a
    // window's F1 does).
    void showHelpTopic(const QString& page);

    // The window the program knows by name, while it is open.
    frmBrowser* window(const QString& name) const;

Q_SIGNALS:
    // The last window has gone: the process has nothing left to do. The
    // windows asked for from then on are not opened.
    void lastWindowGone();

private:
    frmBrowser* open(const QString& name, const QString& address, bool byPage);
    void close(const QString& name, bool ask);
    void tellClosed(const QString& name);

    Send m_send;
    QHash<QString, QPointer<frmBrowser>> m_windows;
    // Windows whose going the program has been told of, while they are
    // still there.
    QSet<QString> m_told;
    int m_nextPopup = 1;
    bool m_programEnded = false;
    bool m_ending = false;
};

} // namespace browser
