#pragma once

// The browser process's end of its channel to the program
// (shell/BrowserChannel.h): what were this process's standard input and
// output when it started.

#include "shell/BrowserChannel.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

namespace browser {

class ProgramChannel : public QObject
{
    Q_OBJECT
public:
    // Takes standard input and output for the channel. From then on
    // standard input reads nothing and standard output goes where standard
    // error goes, so that nothing else (QtWebEngine's processes included)
    // writes into the channel. Call first thing in main().
    static void TakeStandardStreams();

    // After the application object exists; TakeStandardStreams first.
    explicit ProgramChannel(QObject* parent = nullptr);
    ~ProgramChannel() override;

    void send(const browser_channel::Message& message);

Q_SIGNALS:
    // One message from the program. A handler may run a loop of its own
    // (a question to the user): the messages after it arrive meanwhile.
    void received(const browser_channel::Message& message);
    // The program has ended: end of file, or what came was no message.
    void programEnded();

private:
    struct Ends;

    // The system's half: what has come, whether the program has gone.
    void readAvailable();
    void deliver(const QByteArray& bytes, bool ended);
    void writePending();

    std::unique_ptr<Ends> m_ends;
    browser_channel::Reader m_reader;
    QList<browser_channel::Message> m_queue;
    QByteArray m_unwritten;
    bool m_ended = false;
};

} // namespace browser
