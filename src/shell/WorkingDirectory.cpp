/*
 * Replaces a leading "~" that stands alone or before a slash with HomeFolder(); other text, such
 * as "~name", comes back unchanged.
 */
#include "shell/WorkingDirectory.h"

#include "shell/BuildConfig.h"
#include "shell/ProgramEnvironment.h"

QString ExpandWorkingDirectory(const QString& configured)
{
    if (configured == QLatin1String("~"))
        return HomeFolder();
    if (configured.startsWith(QLatin1String("~/"))) {
        // A home folder of "/" (some accounts have it) gives "/ventorium".
        QString home = HomeFolder();
        if (home.endsWith(QLatin1Char('/')))
            home.chop(1);
        // mid(1) keeps the slash: "~/work" with home "/home/u" gives "/home/u/work".
        return home + configured.mid(1);
    }
    return configured;
}

QString DefaultWorkingDirectory()
{
    return ExpandWorkingDirectory(QString::fromUtf8(build_config::kWorkingDirectory));
}
