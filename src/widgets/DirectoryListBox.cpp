/*
 * Shows the chain of folders down to the present one, plus its subfolders, as a fully opened tree.
 * The items are derived from m_path: setPath stores a new path and marks them stale, and they are
 * rebuilt at once if the list is visible, otherwise on the next show or item lookup. Activating an
 * item leads back into setPath, so user and program moves take the same way.
 */
#include "widgets/DirectoryListBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace widgets {

namespace {

constexpr int kPathRole = Qt::UserRole;

QString Absolute(const QString& directory)
{
    return QDir::cleanPath(QFileInfo(directory).absoluteFilePath());
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Expanding is off for the user, so a double click activates a folder instead of closing its
    // branch; expandAll in fill still works.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Queued: moving rebuilds the items, and the view is still inside the
    // event that activated one of them.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString target = item->data(0, kPathRole).toString();
        QMetaObject::invokeMethod(
            this, [this, target] { setPath(target); }, Qt::QueuedConnection);
    });
    m_path = Absolute(QDir::currentPath());
}

QString DirectoryListBox::path() const
{
    return QDir::toNativeSeparators(m_path);
}

bool DirectoryListBox::setPath(const QString& directory)
{
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        return false;
    const QString target = Absolute(directory);
    const bool moved = target != m_path;
    m_path = target;
    // Read again also when staying: the folder may have changed meanwhile.
    m_stale = true;
    // While hidden the list only stays stale; showEvent or an item lookup reads the folders later.
    if (isVisible())
        fill();
    if (moved)
        emit pathChanged(path());
    return true;
}

// The pointer lasts until the next fill, which deletes every item; don't keep it across a setPath.
QTreeWidgetItem* DirectoryListBox::presentItem() const
{
    fillWhenStale();
    return m_present;
}

QTreeWidgetItem* DirectoryListBox::itemForPath(const QString& directory) const
{
    fillWhenStale();
    const QString wanted = Absolute(directory);
    // Finds only what the tree holds: the ancestors, the present folder and its direct subfolders.
    // Any other folder gives null.
    for (QTreeWidgetItemIterator it(const_cast<DirectoryListBox*>(this)); *it; ++it) {
        if ((*it)->data(0, kPathRole).toString() == wanted)
            return *it;
    }
    return nullptr;
}

void DirectoryListBox::showEvent(QShowEvent* event)
{
    fillWhenStale();
    QTreeWidget::showEvent(event);
}

void DirectoryListBox::fillWhenStale() const
{
    if (m_stale)
        const_cast<DirectoryListBox*>(this)->fill();
}

void DirectoryListBox::fill()
{
    m_stale = false;
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    QStringList chain; // the present directory and its ancestors, root last
    QDir dir(m_path);
    chain.append(dir.absolutePath());
    // For /usr/lib the chain becomes /usr/lib, /usr, /; the loop below walks it backwards so that
    // each item has its parent ready.
    while (!dir.isRoot() && dir.cdUp())
        chain.append(dir.absolutePath());

    QTreeWidgetItem* parentItem = nullptr;
    for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
        const QDir level(*it);
        // A root has an empty dirName, so its path serves as the caption.
        const QString name = level.isRoot() ? QDir::toNativeSeparators(*it) : level.dirName();
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setText(0, name);
        item->setIcon(0, openIcon);
        // Stored in the same form as m_path, because itemForPath compares plain strings.
        item->setData(0, kPathRole, Absolute(*it));
        parentItem = item;
    }
    m_present = parentItem;

    const QDir present(m_path);
    const QStringList subfolders
        = present.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : subfolders) {
        auto* item = new QTreeWidgetItem(m_present);
        item->setText(0, name);
        item->setIcon(0, closedIcon);
        item->setData(0, kPathRole, Absolute(present.filePath(name)));
    }
    expandAll();
    setCurrentItem(m_present);
    scrollToItem(m_present);
}

} // namespace widgets
