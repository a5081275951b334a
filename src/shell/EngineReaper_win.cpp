#include "shell/EngineReaper.h"

// A Windows process leaves nothing behind to collect, so nothing is
// watched.
struct EngineReaper::Watch
{
};

EngineReaper::EngineReaper(QObject* parent, Notice notice)
    : QObject(parent)
    , m_notice(notice)
{ }

EngineReaper::~EngineReaper() = default;

void EngineReaper::watch(long long processId)
{
    Q_UNUSED(processId);
}

void EngineReaper::collect(long long processId)
{
    Q_UNUSED(processId);
}

void EngineReaper::collectEnded() { }
