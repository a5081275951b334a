#include "widgets/DriveLetterPath.h"

QString LocalPathForDrivePath(const QString& drivePath)
{
    return drivePath;
}
