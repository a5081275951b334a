#include "ui/browser/FolderLock.h"

#include <QDir>

#include <windows.h>

namespace browser {

// A file of the folder's own kept open: shared, it lets others read it
// too; alone, it lets nobody else open it. The handle goes with the
// process.
FolderLock::FolderLock(const QString& folder, Mode mode)
{
    const QString file = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral(".lock")));
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(file.utf16()), GENERIC_READ,
        mode == Mode::Shared ? FILE_SHARE_READ : 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
        m_handle = reinterpret_cast<qintptr>(handle);
    else
        m_heldElsewhere = ::GetLastError() == ERROR_SHARING_VIOLATION;
}

FolderLock::~FolderLock()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

} // namespace browser
