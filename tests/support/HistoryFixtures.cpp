#include "support/HistoryFixtures.h"

#include "query/EngineFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace testsupport {

PressRecord PressOf(const QueryRequest& request, const QDateTime& pressedAt)
{
    PressRecord record;
    record.pressedAt = pressedAt;
    record.request = request;
    record.parameterFile = QByteArray::fromStdString(ParameterFileBytes(request));
    record.stateListFile = QByteArray::fromStdString(StateListFileBytes(request));
    record.workingDirectory = QStringLiteral("/home/analyst/ventorium");
    record.programVersion = QStringLiteral("1.0.0");
    return record;
}

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

bool MarkNewerSchema(const QString& file, int version)
{
    const QString name = QStringLiteral("newer-schema");
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        done = db.open() && QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(version))
            && QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

QStringList DamagedCopies(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("history.sqlite.damaged-*") }, QDir::Files);
}

} // namespace testsupport
