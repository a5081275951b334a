#pragma once

#include <QString>

namespace widgets {

// Where a path with a drive letter ("C:\a\b") lies on this machine. On
// Windows it is itself. Elsewhere drive C: is the user's home folder, as
// for the working directory (c:\ventorium is ~/ventorium there); another
// drive has no place, and the result is empty.
QString LocalPathForDrivePath(const QString& drivePath);

} // namespace widgets
