/*
 * Turns places given in twips into pixel geometry and keeps each place, so that a new font can lay
 * them all out again. Adding a control or line records an entry and sets its geometry at once at
 * the present scale; apply changes the scale and goes through the entries in order. Entries hold
 * guarded pointers, so a deleted control is skipped.
 */
#include "widgets/TwipsLayout.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

constexpr double kDesignLetterWidth = 5.75;
constexpr double kDesignLineHeight = 13.0;

} // namespace

TwipsScale TwipsScale::forFont(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const double letter = metrics.horizontalAdvance(alphabet) / alphabet.size();
    TwipsScale scale;
    scale.across = std::max(1.0, letter / kDesignLetterWidth) / kTwipsPerPixel;
    scale.down = std::max(1.0, metrics.height() / kDesignLineHeight) / kTwipsPerPixel;
    return scale;
}

int TwipsScale::x(int twips) const
{
    return static_cast<int>(std::lround(twips * across));
}

int TwipsScale::y(int twips) const
{
    return static_cast<int>(std::lround(twips * down));
}

QRect TwipsScale::rect(const TwipsPlace& place) const
{
    const int left = x(place.left);
    const int top = y(place.top);
    // Far edges are rounded, not sizes, so places that touch in twips touch in pixels. At 15 twips
    // a pixel, left 5 and width 5 give edges 0 and 1, a width of 1.
    return { left, top, x(place.left + place.width) - left, y(place.top + place.height) - top };
}

void TwipsLayout::place(QWidget* control, const TwipsPlace& place)
{
    m_entries.push_back({ control, place });
    put(m_entries.back());
}

void TwipsLayout::line(QWidget* line, int x1, int x2, int y)
{
    m_entries.push_back({ line, { x1, y, x2 - x1, 0 }, true });
    put(m_entries.back());
}

void TwipsLayout::apply(const QFont& font)
{
    m_scale = TwipsScale::forFont(font);
    m_font = font;
    for (const Entry& entry : m_entries)
        put(entry);
}

void TwipsLayout::put(const Entry& entry) const
{
    QWidget* control = entry.control.data();
    if (!control)
        return;
    QRect rect = m_scale.rect(entry.place);
    if (entry.isLine) {
        // setTop leaves the bottom edge where it was, so the height is set after it.
        rect.setTop(rect.top() - 1);
        rect.setHeight(2);
    } else if (entry.place.width == 0 || entry.place.height == 0) {
        const QSize natural = control->sizeHint();
        if (entry.place.width == 0)
            rect.setWidth(natural.width());
        if (entry.place.height == 0)
            rect.setHeight(natural.height());
    }
    control->setGeometry(rect);
}

} // namespace widgets
