#include "shell/StringTable.h"

#include <QFile>
#include <QHash>

namespace {

// One entry a line: the number, a tab, the text up to the line end. Blanks
// at the end of a text belong to it, so only the line break is cut off.
QHash<int, QString> ParseTable(const QByteArray& content)
{
    QHash<int, QString> table;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        bool ok = false;
        const int number = line.left(tab).trimmed().toInt(&ok);
        if (!ok || table.contains(number))
            continue;
        table.insert(number, QString::fromUtf8(line.mid(tab + 1)));
    }
    return table;
}

const QHash<int, QString>& Table()
{
    static const QHash<int, QString> table = [] {
        QFile file(QStringLiteral(":/ventorium/strings.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return QHash<int, QString>();
        return ParseTable(file.readAll());
    }();
    return table;
}

} // namespace

std::optional<QString> LoadResString(int number)
{
    const QHash<int, QString>& table = Table();
    const auto it = table.constFind(number);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}
