#include "shell/ShellLibraryFolder.h"

QString ShellLibraryFolder()
{
    // The program's own folder, which the loader tries first, holds it.
    return {};
}
