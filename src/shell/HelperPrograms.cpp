#include "shell/HelperPrograms.h"

#include "shell/BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString StandInEnginePath()
{
    const QString built = QString::fromUtf8(ventorium::build::kStandInEngineBuilt);
    const QString installed = QString::fromUtf8(ventorium::build::kStandInEngineInstalled);
    const QString programFolder
        = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QString buildFolder = QFileInfo(built).absolutePath();
    if (!programFolder.isEmpty()
        && QFileInfo(programFolder).canonicalFilePath() == QFileInfo(buildFolder).canonicalFilePath())
        return QDir::cleanPath(built);
    if (QDir::isAbsolutePath(installed) || programFolder.isEmpty())
        return QDir::cleanPath(installed);
    return QDir::cleanPath(programFolder + QLatin1Char('/') + installed);
}
