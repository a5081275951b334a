/*
 * Asks the dynamic linker which loaded file holds this very function and returns that file's
 * folder.
 */
#include "shell/ShellLibraryFolder.h"

#include <QFileInfo>

#include <dlfcn.h>

QString ShellLibraryFolder()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<const void*>(&ShellLibraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}
