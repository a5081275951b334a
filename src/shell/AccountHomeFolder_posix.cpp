/*
 * Reads the home folder from the real user's account entry, whatever HOME says.
 */
#include "shell/AccountHomeFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

QByteArray AccountHomeFolder()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // Copied out, since pw_dir points into the local buffer.
    return QByteArray(found->pw_dir);
}
