#pragma once

#include <QList>
#include <QObject>

#include <map>
#include <memory>

class QSocketNotifier;

// Collects the exit status of every engine the hand-off started, so that
// no engine stays behind as a zombie. Each engine gets a process file
// descriptor that becomes readable when it exits, so nothing polls. Where
// the kernel offers no such descriptor, the engines that have ended by the
// next watch() (the next press) are collected then.
class EngineReaper : public QObject
{
    Q_OBJECT
public:
    enum class Notice { ProcessDescriptor, NextWatch };

    explicit EngineReaper(QObject* parent = nullptr, Notice notice = Notice::ProcessDescriptor);
    ~EngineReaper() override;

    // The program's reaper, owned by the application object.
    static EngineReaper* instance();

    void watch(long long processId);

    // Engines started and not yet collected.
    QList<long long> watched() const;

signals:
    // A watched process has ended and been collected.
    void collected(long long processId);

private:
    struct Watch;
    void collect(long long processId);
    void collectEnded();

    Notice m_notice;
    std::map<long long, std::unique_ptr<Watch>> m_watches;
};
