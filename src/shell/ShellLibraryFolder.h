#pragma once

#include <QString>

// The folder of the shell library: installed, the lazily loaded libraries
// sit beside it, whatever the library folder is called. Empty where the
// system cannot tell.
QString ShellLibraryFolder();
