/*
 * Chooses between a helper program's path in the build tree and its installed path. Both public
 * functions pass their pair of build-time constants to one chooser, which compares folders only
 * and doesn't check that the program exists.
 */
#include "shell/HelperPrograms.h"

#include "shell/BuildConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString HelperProgramPath(const char* builtPath, const char* installedPath)
{
    const QString built = QString::fromUtf8(builtPath);
    const QString installed = QString::fromUtf8(installedPath);
    const QString programFolder
        = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QString buildFolder = QFileInfo(built).absolutePath();
    // Canonical paths resolve symbolic links, so two spellings of one folder match; a build folder
    // that no longer exists gives an empty path and no match.
    if (!programFolder.isEmpty()
        && QFileInfo(programFolder).canonicalFilePath() == QFileInfo(buildFolder).canonicalFilePath())
        return QDir::cleanPath(built);
    if (QDir::isAbsolutePath(installed) || programFolder.isEmpty())
        return QDir::cleanPath(installed);
    // From "/opt/v/bin", "../libexec/p" becomes "/opt/v/libexec/p".
    return QDir::cleanPath(programFolder + QLatin1Char('/') + installed);
}

} // namespace

QString StandInEnginePath()
{
    return HelperProgramPath(build_config::kStandInEngineBuilt, build_config::kStandInEngineInstalled);
}

QString BrowserProgramPath()
{
    return HelperProgramPath(build_config::kBrowserProgramBuilt, build_config::kBrowserProgramInstalled);
}
