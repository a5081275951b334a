#pragma once

// The browser windows live in a process of their own (ventorium-browser),
// so that QtWebEngine and the OpenGL it needs cost the program nothing
// until the first Help > Web Site. This is the program's side of it: it
// starts the process when a window is first asked for, talks to it over
// its standard input and output (shell/BrowserChannel.h), and keeps, for
// each of its windows, a window of this process that stands for it in the
// open-window list (shell/OpenWindows.h), so that the main window's unload
// step closes them in their place, newest first.
//
// A process that crashes, or says nothing for hangTimeout() (it answers a
// ping every second), is ended; its stand-ins go and ended() says why. The
// next window asked for starts a fresh one. A process that ends by itself
// (its last window closed) before it opened a window asked for meanwhile
// is started again for it.

#include "shell/BrowserChannel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <optional>

class QEventLoop;
class QWidget;

class BrowserProcess : public QObject
{
    Q_OBJECT
public:
    enum class End { Crashed, Hung, CannotStart };
    Q_ENUM(End)

    // The program's browser process, made on first use. It ends with the
    // application: its windows are closed without questions then.
    static BrowserProcess* instance();

    // program: the browser program to start (BrowserProgramPath()).
    explicit BrowserProcess(const QString& program, QObject* parent = nullptr);
    // Ends the process: its windows close without questions.
    ~BrowserProcess() override;

    // One more browser window at address, opened in the browser process
    // (started first when none runs). Returns the window that stands for
    // it in this process; it is never shown, and it goes when the browser
    // window has gone. Closing it closes the browser window, asking about
    // running downloads unless ClosingWithoutQuestions(); it stays when the
    // user keeps the window.
    QWidget* openWindow(const QString& address);

    // The stand-ins of the browser windows open now, in the order opened.
    QList<QWidget*> windows() const;
    // The name of the browser window a stand-in stands for; empty for any
    // other widget.
    static QString windowName(const QWidget* standIn);

    // The process's id while one runs, else 0.
    qint64 processId() const;

    static constexpr int kPingIntervalMs = 1000;
    static constexpr int kHangTimeoutMs = 10000;
    // Starting QtWebEngine takes its time: the first word may come late.
    static constexpr int kStartTimeoutMs = 60000;
    int hangTimeout() const { return m_hangTimeoutMs; }
    void setHangTimeout(int ms) { m_hangTimeoutMs = ms; }

Q_SIGNALS:
    // The process ended without being asked to, its windows with it:
    // crashed, hung (and ended here) or could not be started (detail: the
    // system's reason).
    void ended(BrowserProcess::End why, const QString& detail);
    // A page of a browser window finished loading.
    void pageLoaded(const QString& window, bool ok, const QString& address, const QString& title);
    // A browser window asks the program's help viewer for a page of the
    // manual (its F1).
    void helpTopicRequested(const QString& page);

private:
    class StandIn;

    struct Window
    {
        QPointer<QWidget> standIn;
        QString address;
        // The browser process has said it is open.
        bool confirmed = false;
    };

    bool running() const;
    void start();
    void send(const browser_channel::Message& message);
    void readChannel();
    void onMessage(const browser_channel::Message& message);
    void ping();
    void onError(QProcess::ProcessError error);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    // What is left once the process has ended: the stand-ins of windows it
    // had not opened yet, when keepUnconfirmed.
    void dropWindows(bool keepUnconfirmed);
    QWidget* addStandIn(const QString& name, const QString& address, bool confirmed);
    void forget(const QString& name, bool dropStandIn);
    void standInDestroyed(const QString& name);
    // Closes the browser window name and waits for its answer: true when
    // it has gone.
    bool closeWindow(const QString& name);
    void answer(const QString& name, bool kept);
    void wakeWaits();
    void finishProcess();

    QString m_program;
    QProcess* m_process = nullptr;
    browser_channel::Reader m_reader;
    QTimer m_pinger;
    QElapsedTimer m_sinceHeard;
    bool m_heard = false;
    bool m_openedAny = false;
    // Set when this program ends the process, and why.
    std::optional<End> m_endingAs;
    int m_hangTimeoutMs = kHangTimeoutMs;
    int m_nextName = 1;
    QList<QString> m_order;
    QHash<QString, Window> m_windows;
    // The windows whose close waits for its answer, with the answer once
    // it has come: true when the user kept the window.
    QHash<QString, std::optional<bool>> m_answers;
    QList<QPointer<QEventLoop>> m_waits;
};
