/*
 * Keeps addresses in a combo box, each item showing a text that may be shortened and carrying the
 * whole address as its data, by which entries are compared and their bytes counted.
 */
#include "ui/browser/frmBrowserAddressList.h"

#include <QComboBox>

namespace addresslist {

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
    // The 1 is the ellipsis, so front, ellipsis and the last 60 characters come to exactly
    // kShownLength.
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
    qsizetype total = Bytes(box);
    // The last entry goes first; one entry stays even if it alone exceeds kMaxBytes.
    while (box->count() > 1 && (box->count() > kMaxEntries || total > kMaxBytes)) {
        total -= BytesOf(AddressAt(box, box->count() - 1));
        box->removeItem(box->count() - 1);
    }
}

void Append(QComboBox* box, const QString& address)
{
    box->addItem(Shown(address), address);
}

} // namespace addresslist
