#pragma once

// The design's places in twips, as pixels for the window's font.

#include "query/CodeTables.h"
#include "shell/Twips.h"

#include <QFont>
#include <QPointer>
#include <QRect>

#include <vector>

class QWidget;

namespace widgets {

// How many pixels a twip is across and down for a font. The design was
// made for a font whose letters average 5.75 pixels across and whose
// lines are 13 pixels high, at 15 twips to a pixel; a wider or taller
// font stretches the design in proportion, as dialog units do, so that
// captions keep the room the design gave them. A smaller font keeps the
// design's own size.
struct TwipsScale
{
    double across = 1.0 / kTwipsPerPixel;
    double down = 1.0 / kTwipsPerPixel;

    static TwipsScale forFont(const QFont& font);
    int x(int twips) const;
    int y(int twips) const;
    QRect rect(const TwipsPlace& place) const;
};

// Every control's place in twips, applied again whenever the font, and
// with it the scale, changes.
class TwipsLayout
{
public:
    // Places a control; a width or height of 0 takes the size its caption
    // needs.
    void place(QWidget* control, const TwipsPlace& place);
    // A line of width 2 from x1 to x2 at y.
    void line(QWidget* line, int x1, int x2, int y);
    void apply(const QFont& font);
    const TwipsScale& scale() const { return m_scale; }
    // The font of the last apply: the places stand as long as it does.
    const QFont& font() const { return m_font; }

private:
    struct Entry
    {
        QPointer<QWidget> control;
        TwipsPlace place;
        bool isLine = false;
    };
    void put(const Entry& entry) const;

    TwipsScale m_scale;
    QFont m_font;
    std::vector<Entry> m_entries;
};

} // namespace widgets
