/*
 * Builds press records and repeatable bytes for the history's tests, and puts history files and
 * folders into states that are hard to reach otherwise. The faults are made in the file system
 * itself, so code that opens the history meets the system's own errors. Setup that fails is
 * reported as false or as a text saying why.
 */
#include "support/HistoryFixtures.h"

#include "history/HistoryFolder.h"
#include "query/EngineFiles.h"
#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace history;

namespace test_support {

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
        // The connection has to be out of scope before removeDatabase, which warns about a
        // connection still in use; hence the inner block.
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

QString MakeUnwritableHistory(
    const QString& fault, const QString& folder, std::unique_ptr<SmallFileSystem>& disk, bool* skip)
{
    *skip = false;
    const QString file = HistoryFile(folder);
    // Comes before mkpath, because here a plain file has to take the folder's own name.
    if (fault == QLatin1String("parent"))
        return WriteFile(folder, "a file where the folder belongs") ? QString() : QStringLiteral("no file");
    if (!QDir().mkpath(folder))
        return QStringLiteral("no folder %1").arg(folder);
    if (fault == QLatin1String("folder"))
        return QDir().mkpath(file) ? QString() : QStringLiteral("no folder at the file");
    // /dev/full can be opened, but writing to it fails with "no space left", so this needs no
    // mount.
    if (fault == QLatin1String("devfull"))
        return QFile::link(QStringLiteral("/dev/full"), file) ? QString() : QStringLiteral("no link");
    if (fault == QLatin1String("full")) {
        disk = std::make_unique<SmallFileSystem>(folder);
        // This case returns a text too, so a caller has to look at skip before it takes the text
        // for a failure.
        if (!disk->mounted()) {
            *skip = true;
            return disk->reason();
        }
        return disk->fill(0) ? QString() : QStringLiteral("the disk could not be filled");
    }
    return QStringLiteral("no such fault: %1").arg(fault);
}

} // namespace test_support
