/*
 * Decides which folder holds the history: the one set by the program, else Qt's per-user data
 * location.
 */
#include "history/HistoryFolder.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace history {

namespace {

QMutex& FolderMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& ChosenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString HistoryFolder()
{
    {
        // The returned string is copied before the lock is released, so a folder set meanwhile on
        // another thread cannot disturb it.
        const QMutexLocker lock(&FolderMutex());
        if (!ChosenFolder().isEmpty())
            return ChosenFolder();
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString HistoryFile(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(kHistoryFileName));
}

void SetHistoryFolder(const QString& folder)
{
    const QMutexLocker lock(&FolderMutex());
    ChosenFolder() = folder;
}

} // namespace history
