#pragma once

// The address list of frmBrowser's address box. Each entry keeps its
// address whole and shows it shortened when it is long, so that the
// drop-down opens at once however long the addresses a page makes; the
// list is bounded in entries and in the memory its addresses take.

#include <QLineEdit>
#include <QString>

class QComboBox;

namespace browser::address_list {

// Most entries the list keeps; the oldest goes first.
inline constexpr int kMaxEntries = 100;
// Most memory the kept addresses take together (2 bytes a character):
// two addresses of the web engine's longest. The newest entry stays
// whatever its size.
inline constexpr qsizetype kMaxBytes = 8 * 1024 * 1024;
// Longest address the list shows whole; a longer one shows its start, an
// ellipsis and its end.
inline constexpr int kShownLength = 200;

QString Shown(const QString& address);

// The address of the entry at index, whole.
QString AddressAt(const QComboBox* box, int index);
// Memory the addresses of the list take.
qsizetype Bytes(const QComboBox* box);

// The address becomes the first entry, held once: an entry equal to it
// (whole, letter case counting) goes, and the oldest go while the list is
// over its bounds.
void PutFirst(QComboBox* box, const QString& address);
// The address as the last entry (the list's first when it is empty).
void Append(QComboBox* box, const QString& address);

// The address box's line: QLineEdit lays out its whole text at every
// paint, a fifth of a second for an address of the longest; such a text is
// painted from the stretch around the cursor instead.
class AddressEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Longer texts than this are painted from the stretch around the cursor.
    static constexpr int kPaintedWhole = 16384;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace browser::address_list
