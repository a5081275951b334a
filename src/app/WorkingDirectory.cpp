/*
 * Turns the working directory set at build time into a usable path.
 */
#include "app/WorkingDirectory.h"

#include "app/BuildConfig.h"

#include <QDir>

QString ExpandWorkingDirectory(const QString& configured)
{
    if (configured == QLatin1String("~"))
        return QDir::homePath();
    // Dropping only the tilde keeps the slash: "~/data" becomes home plus "/data".
    if (configured.startsWith(QLatin1String("~/")))
        return QDir::homePath() + configured.mid(1);
    return configured;
}

QString DefaultWorkingDirectory()
{
    return ExpandWorkingDirectory(QString::fromUtf8(ventorium::build::kWorkingDirectory));
}

