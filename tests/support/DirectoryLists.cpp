/*
 * Turns paths and list items into the text a test compares.
 */
#include "support/DirectoryLists.h"

#include "widgets/DirectoryListBox.h"

#include <QDir>

namespace test_support {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

QStringList Subfolders(const widgets::DirectoryListBox* list)
{
    QStringList names;
    // Direct children only, in item order; deeper folders are left out.
    for (int i = 0; i < list->presentItem()->childCount(); ++i)
        names.append(list->presentItem()->child(i)->text(0));
    return names;
}

} // namespace test_support
