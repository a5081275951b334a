#pragma once

#include <QList>

namespace test_support {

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

// Those of pids that are still running (not ended, nor ended and waiting
// to be collected).
QList<long long> Running(const QList<long long>& pids);

// Every process below root (its children, theirs, ...), by rising pid.
QList<long long> Descendants(long long root);

// Makes this process the one that orphans below it are handed to, so that
// a process that outlives its parent stays below this one: among its
// Descendants(), and collected by CollectAdopted(). False where the system
// cannot.
bool AdoptOrphans();
// Collects the children of this process that have exited, but for those
// in own (the ones a QProcess or a reaper of the test collects itself).
void CollectAdopted(const QList<long long>& own);

} // namespace test_support
