/*
 * Combo box entries carry two strings: the shortened text that is displayed and the whole address
 * as item data. Comparing, measuring and trimming read the item data, so shortening never affects
 * them. Painting is separate and works on the line edit's own text.
 */
#include "ui/browser/AddressList.h"

#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace browser::address_list {

namespace {

constexpr int kShownEnd = 60;

qsizetype BytesOf(const QString& address)
{
    return address.size() * qsizetype(sizeof(QChar));
}

} // namespace

QString Shown(const QString& address)
{
    if (address.size() <= kShownLength)
        return address;
    // 139 characters, the ellipsis and the last 60 make exactly 200, so a 5000-character address
    // shows as 200.
    return address.left(kShownLength - kShownEnd - 1) + QChar(0x2026) + address.right(kShownEnd);
}

QString AddressAt(const QComboBox* box, int index)
{
    return box->itemData(index).toString();
}

qsizetype Bytes(const QComboBox* box)
{
    qsizetype total = 0;
    for (int i = 0; i < box->count(); ++i)
        total += BytesOf(AddressAt(box, i));
    return total;
}

void PutFirst(QComboBox* box, const QString& address)
{
    for (int i = 0; i < box->count(); ++i) {
        if (AddressAt(box, i) == address) {
            box->removeItem(i);
            break;
        }
    }
    box->insertItem(0, Shown(address), address);
    // Summed once after the insertion, then kept current by subtraction, which has to come before
    // removeItem takes the address away.
    qsizetype total = Bytes(box);
    while (box->count() > 1 && (box->count() > kMaxEntries || total > kMaxBytes)) {
        total -= BytesOf(AddressAt(box, box->count() - 1));
        box->removeItem(box->count() - 1);
    }
}

void Append(QComboBox* box, const QString& address)
{
    box->addItem(Shown(address), address);
}

void AddressEdit::paintEvent(QPaintEvent* event)
{
    const QString whole = text();
    // Other echo modes must not show the text as typed, which the drawing below would do.
    if (whole.size() <= kPaintedWhole || echoMode() != Normal) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QMargins margins = textMargins();
    const QRect area = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                           .marginsRemoved(margins)
                           .adjusted(2, 1, -2, -1);
    // A stretch wider than the box, with the cursor in it, scrolled so that
    // the cursor shows.
    constexpr int kStretch = 1024;
    const int cursor = cursorPosition();
    // The upper bound stays positive because the text exceeds kPaintedWhole. With 20000 characters
    // and the cursor at 19990, start is 17952, not 18966, so the stretch remains 2048 long.
    const int start = qBound(0, cursor - kStretch, int(whole.size()) - 2 * kStretch);
    const QString stretch = whole.mid(start, 2 * kStretch);
    const QFontMetrics metrics = fontMetrics();
    const int cursorX = metrics.horizontalAdvance(stretch.left(cursor - start));
    // In an area 300 wide, a cursorX of 1000 scrolls by 701, putting the cursor on the last
    // visible column.
    const int scroll = qMax(0, cursorX - area.width() + 1);
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::Text));
    const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(area.left() - scroll, baseline, stretch);
    if (hasFocus())
        painter.drawLine(
            area.left() + cursorX - scroll, area.top(), area.left() + cursorX - scroll, area.bottom());
}

} // namespace browser::address_list
