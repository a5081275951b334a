/*
 * Always answers empty, which leaves HomeFolder() with HOME or QDir::homePath().
 */
#include "shell/AccountHomeFolder.h"

QByteArray AccountHomeFolder()
{
    return {};
}
