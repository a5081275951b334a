#pragma once

#include <QString>
#include <QTreeWidget>

// A directory list as classic desktops had it: the folders from the root
// down to the present one, opened one below the other, and under the
// present one its subfolders. Opening any of them (double click or Enter)
// moves the list there.
class DirectoryListBox : public QTreeWidget
{
    Q_OBJECT
public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // Full path of the present directory, in the platform's notation.
    QString path() const;

    // Moves to directory (absolute, or relative to the current directory).
    // A path that is no directory leaves the list where it is: false.
    bool setPath(const QString& directory);

    // The item of the present directory and the items under it, for anyone
    // who wants to show or open one.
    QTreeWidgetItem* presentItem() const { return m_present; }
    QTreeWidgetItem* itemForPath(const QString& directory) const;

signals:
    // The list moved to another directory.
    void pathChanged(const QString& path);

private:
    void fill();

    QString m_path; // clean, absolute, "/" separators
    QTreeWidgetItem* m_present = nullptr;
};
