#pragma once

// What the directory list shows, read back as a user sees it.

#include <QString>
#include <QStringList>

namespace widgets {
class DirectoryListBox;
}

namespace test_support {

// A path as the list shows it: native separators, no "." or "..".
QString Native(const QString& path);

// The names of the items under the present directory.
QStringList Subfolders(const widgets::DirectoryListBox* list);

} // namespace test_support
