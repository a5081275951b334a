/*
 * Hands the path back unchanged, since Windows resolves drive letters itself.
 */
#include "widgets/DriveLetterPath.h"

namespace widgets {

QString LocalPathForDrivePath(const QString& drivePath)
{
    return drivePath;
}

} // namespace widgets
