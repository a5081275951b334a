#include "ui/browser/FolderLock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace browser {

// flock on the folder itself: no file of ours stands in it, and the lock
// goes with the last descriptor, so with the process. A file system that
// cannot lock (flock fails for another reason than a holder) holds nothing.
FolderLock::FolderLock(const QString& folder, Mode mode)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    if (::flock(descriptor, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        m_heldElsewhere = errno == EWOULDBLOCK;
        ::close(descriptor);
        return;
    }
    m_handle = descriptor;
}

FolderLock::~FolderLock()
{
    if (m_handle != -1)
        ::close(int(m_handle));
}

} // namespace browser
