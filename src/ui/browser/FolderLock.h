#pragma once

// A lock on a folder, held by this process for as long as the object
// lives and let go when the process ends, however it ends. Taken at once
// or not at all: a shared lock is refused while another process holds the
// folder alone, a lone one while anyone else holds it.

#include <QString>
#include <QtGlobal>

namespace browser {

class FolderLock
{
public:
    enum class Mode { Shared, Alone };

    FolderLock(const QString& folder, Mode mode);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool isHeld() const { return m_handle != -1; }
    // Not held because another holds it (and not because the folder or its
    // file system cannot be locked).
    bool heldElsewhere() const { return m_heldElsewhere; }

private:
    qintptr m_handle = -1;
    bool m_heldElsewhere = false;
};

} // namespace browser
