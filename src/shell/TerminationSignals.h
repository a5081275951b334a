#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the program through its own way out
// instead of killing it: the handler only writes the signal's number into
// a pipe, and the event loop, woken by the pipe, calls whenSignalled. A
// signal that was ignored when the program started stays ignored (nohup,
// a background job).
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void(int signal)> whenSignalled, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void readPipe();

    std::function<void(int)> m_whenSignalled;
    QSocketNotifier* m_notifier = nullptr;
    int m_readEnd = -1;
};
