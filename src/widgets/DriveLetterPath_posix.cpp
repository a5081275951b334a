/*
 * Turns a C: path into one under the home folder by cutting off the drive and switching the
 * separators; input without that drive gives an empty string.
 */
#include "widgets/DriveLetterPath.h"

#include <QDir>

namespace widgets {

QString LocalPathForDrivePath(const QString& drivePath)
{
    const bool hasDrive = drivePath.size() >= 2 && drivePath.at(1) == QLatin1Char(':')
        && drivePath.at(0).isLetter() && drivePath.at(0).unicode() < 128;
    if (!hasDrive || drivePath.at(0).toUpper() != QLatin1Char('C'))
        return {};
    QString rest = drivePath.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // For C:\a\b rest is /a/b; cleanPath folds the doubled slash this leaves after the home
    // folder.
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + rest);
}

} // namespace widgets
