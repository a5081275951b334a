/*
 * Answers questions about processes from /proc, so that a test can see what an engine left behind.
 * ProcessTable() takes one snapshot and the queries on top of it filter that, each call reading
 * afresh, so two calls may disagree. AdoptOrphans() has to run before a parent ends if its orphans
 * are to land here, where CollectAdopted() can then collect them.
 */
#include "support/ChildProcesses.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

QList<ChildProcess> ProcessTable()
{
    QList<ChildProcess> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const long long pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (command) state ppid ...": the command may hold anything, so
        // the fields start after its last ')'.
        const qsizetype end = line.lastIndexOf(')');
        if (end < 0)
            continue;
        // Skips the ')' and the blank after it: "12 (a) b) S 7" gives "S" and "7", so field 0 is
        // the state and field 1 the parent.
        const QList<QByteArray> fields = line.mid(end + 2).split(' ');
        if (fields.size() < 2)
            continue;
        processes.append(
            { pid, fields.at(0).isEmpty() ? '?' : fields.at(0).at(0), fields.at(1).toLongLong() });
    }
    std::sort(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return processes;
}

QList<ChildProcess> ChildProcesses()
{
    const long long self = getpid();
    QList<ChildProcess> children = ProcessTable();
    children.removeIf([self](const ChildProcess& process) { return process.parent != self; });
    return children;
}

QList<long long> ZombieChildren()
{
    QList<long long> zombies;
    for (const ChildProcess& child : ChildProcesses()) {
        if (child.state == 'Z')
            zombies.append(child.pid);
    }
    return zombies;
}

QList<long long> Running(const QList<long long>& pids)
{
    QList<long long> running;
    for (const ChildProcess& process : ProcessTable()) {
        if (pids.contains(process.pid) && process.state != 'Z')
            running.append(process.pid);
    }
    return running;
}

QList<long long> Descendants(long long root)
{
    std::map<long long, long long> parentOf;
    for (const ChildProcess& process : ProcessTable())
        parentOf[process.pid] = process.parent;
    QList<long long> below;
    for (const auto& [pid, parent] : parentOf) {
        // Up the chain of parents, which is short; a loop in it (a pid
        // reused while the table was read) ends at the depth limit.
        long long up = parent;
        // A parent missing from the table becomes 0 and ends the climb. With root 10, 20 under 10
        // and 30 under 20, pid 30 climbs from 20 to 10 and counts.
        for (int depth = 0; depth < 64 && up > 1 && up != root; ++depth) {
            const auto it = parentOf.find(up);
            up = it == parentOf.end() ? 0 : it->second;
        }
        if (up == root && pid != root)
            below.append(pid);
    }
    return below;
}

bool AdoptOrphans()
{
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

void CollectAdopted(const QList<long long>& own)
{
    for (const ChildProcess& child : ChildProcesses()) {
        // Waiting for one pid at a time leaves the exit status of those in own to their owner.
        if (child.state == 'Z' && !own.contains(child.pid))
            ::waitpid(pid_t(child.pid), nullptr, WNOHANG);
    }
}

} // namespace test_support
