/*
 * Reads the processes the kernel lists in /proc and narrows them step by step: the whole table,
 * then the entries whose parent is this process, then the children in state Z. Nothing is kept
 * between calls, so each answer is a fresh look that can be out of date as soon as it returns.
 */
#include "support/ChildProcesses.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace testsupport {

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
        // A process can end between the listing and this open; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (command) state ppid ...": the command may hold anything, so
        // the fields start after its last ')'.
        const qsizetype end = line.lastIndexOf(')');
        if (end < 0)
            continue;
        // end + 2 steps over the ')' and the space behind it: "7 (a b) S 3 ..." gives "S" and "3",
        // the state and the parent.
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

} // namespace testsupport
