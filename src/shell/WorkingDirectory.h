#pragma once

#include <QString>

// The working directory the program was built with (VENTORIUM_WORKDIR),
// a leading "~" turned into the running user's home folder.
QString DefaultWorkingDirectory();

// The same expansion for any value; exposed for the tests.
QString ExpandWorkingDirectory(const QString& configured);
