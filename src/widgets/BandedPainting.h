#pragma once

// Frames and scroll bars that paint on this thread alone. Qt's raster
// engine (6.4) splits any one stroke of more than 95 spans (runs of pixels
// on one scanline: a fill makes one a row, a thin line one a pixel) across
// its thread pool and waits for it. For a frame's edge or a scroll bar the
// work is microseconds and the hand-over is the cost: about 0.1 ms a
// stroke on a virtual machine, over a millisecond of the main window's
// first frame. Painted in bands a few dozen pixels long the same pixels
// come out, every stroke too short to be handed over. To Qt, the styles and the
// accessibility tree they are the frame and the scroll bar they derive
// from.

#include <QGroupBox>
#include <QScrollBar>

#include <functional>

class QMouseEvent;
class QPainter;
class QRect;

namespace widgets {

// Calls paint once per band of area, bands devicePixels long on the screen,
// each time with a new painter on the widget that draws nothing outside
// the band, whatever clip it is given; the bands follow each other in the
// direction given (Qt::Vertical: one below the other).
void PaintInBands(QWidget* widget, const QRect& area, Qt::Orientation direction, int devicePixels,
    const std::function<void(QPainter&, const QRect& band)>& paint);

class BandedGroupBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Banded while nobody points at it or holds a button on it: then nothing of
// it is drawn as hovered or pressed, which only Qt knows and draws itself.
class BandedScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_held = false;
};

} // namespace widgets
