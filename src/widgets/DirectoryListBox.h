#pragma once

#include <QString>
#include <QTreeWidget>

namespace widgets {

// A directory list as classic desktops had it: the folders from the root
// down to the present one, opened one below the other, and under the
// present one its subfolders. Opening any of them (double click or Enter)
// moves the list there. The folders are read when the list is shown (or
// its items are asked for), not before: a list made and never seen costs
// no reading.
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
    QTreeWidgetItem* presentItem() const;
    QTreeWidgetItem* itemForPath(const QString& directory) const;

signals:
    // The list moved to another directory.
    void pathChanged(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    // The items are a picture of the folders; reading them changes nothing
    // anyone can ask of the list.
    void fillWhenStale() const;

    QString m_path; // clean, absolute, "/" separators
    QTreeWidgetItem* m_present = nullptr;
    bool m_stale = true; // the items do not show m_path yet
};

} // namespace widgets
