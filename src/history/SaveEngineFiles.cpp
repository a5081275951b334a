/*
 * Saves the two engine files as a pair: the folder and what stands in it are checked first, then
 * both contents go into temporary files through QSaveFile, and only when both are complete are
 * they renamed into place. The first problem ends the call with its sentence.
 */
#include "history/SaveEngineFiles.h"

#include "query/EngineFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace history {

namespace {

// The order is that of contents in SaveEngineFiles, which picks name and bytes by the same index.
constexpr const char* kNames[] = { kParameterFileName, kStateListFileName };

} // namespace

QStringList EngineFilesIn(const QString& folder)
{
    QStringList existing;
    for (const char* name : kNames) {
        const QFileInfo file(QDir(folder).filePath(QLatin1String(name)));
        // exists follows a link, so one that points nowhere would count as absent without the
        // second test.
        if (file.exists() || file.isSymLink())
            existing << QLatin1String(name);
    }
    return existing;
}

QString SaveEngineFiles(
    const QString& folder, const QByteArray& parameterFile, const QByteArray& stateListFile, bool replace)
{
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder));
    if (!replace) {
        if (const QStringList existing = EngineFilesIn(folder); !existing.isEmpty())
            return QStringLiteral("%1 already holds %2")
                .arg(QDir::toNativeSeparators(folder), existing.join(QLatin1String(" and ")));
    }
    const QByteArray* contents[] = { &parameterFile, &stateListFile };
    // Both written before either replaces its name.
    std::unique_ptr<QSaveFile> files[2];
    for (int i = 0; i < 2; ++i) {
        files[i] = std::make_unique<QSaveFile>(QDir(folder).filePath(QLatin1String(kNames[i])));
        if (QFileInfo(files[i]->fileName()).isDir())
            return QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(files[i]->fileName()));
        // A return here destroys the QSaveFile objects uncommitted, which discards their temporary
        // files and leaves the files already in the folder untouched.
        if (!files[i]->open(QIODevice::WriteOnly) || files[i]->write(*contents[i]) != contents[i]->size())
            return QStringLiteral("%1 cannot be written (%2)")
                .arg(QDir::toNativeSeparators(files[i]->fileName()), files[i]->errorString());
    }
    for (auto& file : files) {
        if (!file->commit())
            return QStringLiteral("%1 cannot be written (%2)")
                .arg(QDir::toNativeSeparators(file->fileName()), file->errorString());
    }
    return {};
}

} // namespace history
