#pragma once

#include <QList>

namespace testsupport {

struct ChildProcess
{
    long long pid = 0;
    char state = '?'; // as in /proc/<pid>/stat: 'Z' for a zombie
    long long parent = 0;
};

// Every process of the machine, read from /proc, by rising pid.
QList<ChildProcess> ProcessTable();

// The test process's own children, read from /proc.
QList<ChildProcess> ChildProcesses();

// Those of them that have exited and not been collected.
QList<long long> ZombieChildren();

} // namespace testsupport
