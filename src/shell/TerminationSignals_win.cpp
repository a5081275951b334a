#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

// Windows asks a program to end with window messages, which reach the
// main window's close as they are; nothing here catches signals.
TerminationSignals::TerminationSignals(std::function<void(int)> whenSignalled, QObject* parent)
    : QObject(parent)
    , m_whenSignalled(std::move(whenSignalled))
{ }

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::readPipe() { }
