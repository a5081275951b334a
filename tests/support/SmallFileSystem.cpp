/*
 * Mounts a tmpfs of limited size, so that writes fail with a real ENOSPC, and unmounts it at the
 * end of the object's life. Call fill() only while mounted() is true: on a plain folder it would
 * fill the disk beneath.
 */
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace test_support {

namespace {

constexpr long kPage = 4096;

} // namespace

SmallFileSystem::SmallFileSystem(const QString& folder, int kibibytes)
    : m_folder(folder)
{
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
            options.constData())
        == 0)
        m_mounted = true;
    else
        m_reason = QStringLiteral("mounting a small tmpfs is not allowed here (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH takes the mount away even while a file on it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

// The last write may be a short one, so the size is summed from what was really written. With
// 65536 bytes written, fill(2) cuts the file to 57344; asking for more pages than were written
// empties it.
bool SmallFileSystem::fill(int pagesLeft)
{
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(QStringLiteral("filler")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(kPage, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t written = ::write(fd, block.constData(), size_t(block.size()));
        if (written < 0)
            break;
        size += written;
    }
    // Read before ftruncate() and close(), which may change errno.
    const bool full = errno == ENOSPC;
    // tmpfs counts whole pages: each page cut off the end is one page free.
    const bool shrunk = ::ftruncate(fd, size > pagesLeft * kPage ? size - pagesLeft * kPage : 0) == 0;
    ::close(fd);
    return full && shrunk;
}

bool SmallFileSystem::makeRoom()
{
    return QFile::remove(QDir(m_folder).filePath(QStringLiteral("filler")));
}

} // namespace test_support
