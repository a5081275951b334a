#include "support/CopyingEngine.h"

#include "support/TestSupport.h"

#include <QDir>

namespace test_support {

namespace {

// It finds the files next to itself, so no path is written into it. It
// reads each file as an engine would, opening it once (cp would refuse a
// file that another press renamed into place between its look and its
// open).
const QByteArray kCopyingEngine = R"(W=$(dirname "$0")
cat "$W/variable.txt" > "$W/run-$$.variable.txt"
cat "$W/getstate.txt" > "$W/run-$$.getstate.txt"
echo "$#" > "$W/run-$$.argc"
pwd > "$W/run-$$.cwd"
printf '%s' "$0" > "$W/run-$$.self"
: > "$W/run-$$.done")";

} // namespace

QString WriteCopyingEngine(const QString& dir)
{
    return WriteScriptEngine(dir, kCopyingEngine);
}

QList<EngineRun> EngineRuns(const QString& dir)
{
    QList<EngineRun> runs;
    const QDir folder(dir);
    for (const QString& done : folder.entryList({ QStringLiteral("run-*.done") }, QDir::Files, QDir::Name)) {
        const QString pid = done.mid(4, done.size() - 9);
        const auto part = [&](const char* suffix) {
            return ReadAll(folder.filePath(QStringLiteral("run-%1.%2").arg(pid, QLatin1String(suffix))));
        };
        runs.append({ pid, part("variable.txt"), part("getstate.txt"), part("argc").trimmed(),
            part("cwd").trimmed(), part("self") });
    }
    return runs;
}

} // namespace test_support
