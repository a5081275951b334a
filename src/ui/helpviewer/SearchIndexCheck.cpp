#include "ui/helpviewer/SearchIndexCheck.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <optional>

namespace help_viewer {

namespace {

// SQLite's primary result codes for a database another connection holds.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

bool HeldElsewhere(const QSqlError& error)
{
    bool isNumber = false;
    const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
    return isNumber && (code == kSqliteBusy || code == kSqliteLocked);
}

// The fault of one statement: nullopt when it ran, an empty text when the
// database is held elsewhere, else the reason.
std::optional<QString> Run(QSqlQuery& query, const QString& statement)
{
    if (query.exec(statement))
        return std::nullopt;
    return HeldElsewhere(query.lastError()) ? QString() : query.lastError().text();
}

QString Check(QSqlDatabase& database, IndexExpected expected)
{
    QSqlQuery query(database);
    if (const auto fault = Run(query, QStringLiteral("PRAGMA quick_check")))
        return *fault;
    QStringList problems;
    while (query.next())
        problems.append(query.value(0).toString());
    if (problems != QStringList { QStringLiteral("ok") })
        return problems.join(QStringLiteral("; "));

    if (const auto fault = Run(query,
            QStringLiteral("SELECT name FROM sqlite_master WHERE name IN ('info', 'contents', 'titles')")))
        return *fault;
    QStringList tables;
    while (query.next())
        tables.append(query.value(0).toString());
    // Qt's writer makes the three together; none yet is an index to come.
    if (tables.isEmpty())
        return expected == IndexExpected::Made ? QStringLiteral("it holds no pages") : QString();
    if (tables.size() != 3)
        return QStringLiteral("tables are missing");
    if (expected == IndexExpected::Made) {
        if (const auto fault = Run(query, QStringLiteral("SELECT count(*) FROM info")))
            return *fault;
        if (!query.next() || query.value(0).toLongLong() == 0)
            return QStringLiteral("it holds no pages");
    }
    // The full-text tables' own check, against the documents they index.
    for (const char* table : { "contents", "titles" }) {
        const QString statement
            = QStringLiteral("INSERT INTO %1(%1) VALUES('integrity-check')").arg(QLatin1String(table));
        if (const auto fault = Run(query, statement))
            return *fault;
    }
    return {};
}

} // namespace

QString SearchIndexFault(const QString& indexFile, IndexExpected expected)
{
    const QFileInfo file(indexFile);
    if (!file.exists() && !file.isSymLink())
        return expected == IndexExpected::Made ? QStringLiteral("it was not made") : QString();
    if (!file.isFile())
        return QStringLiteral("it is not a file");

    const QString connection = QStringLiteral("ventorium-index-check-") + QUuid::createUuid().toString();
    QString fault;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(indexFile);
        // Not read-only: the full-text tables' check is a command written to
        // them, though it changes nothing. Another process that writes is
        // waited for only briefly, on the window's thread; it then counts as
        // holding the index.
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
        if (!database.open())
            fault = database.lastError().text();
        else
            fault = Check(database, expected);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return fault;
}

} // namespace help_viewer
