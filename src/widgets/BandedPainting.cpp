#include "widgets/BandedPainting.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>

#include <algorithm>

namespace widgets {

namespace {

// Lengths in device pixels that none of the strokes measured cross over:
// a frame's edges are drawn down its height, a scroll bar's outlines round
// its parts as well as along it.
constexpr int kFrameBand = 64;
constexpr int kScrollBarBand = 32;

} // namespace

void PaintInBands(QWidget* widget, const QRect& area, Qt::Orientation direction, int devicePixels,
    const std::function<void(QPainter&, const QRect& band)>& paint)
{
    // Each band narrows the engine's own clip, which no clip the style sets
    // inside can widen.
    QPaintEngine* engine = nullptr;
    QRegion whole;
    QTransform toDevice;
    {
        QPainter painter(widget);
        engine = painter.paintEngine();
        if (!engine) {
            paint(painter, area);
            return;
        }
        whole = engine->systemClip();
        toDevice = painter.deviceTransform();
    }
    // Under a scaled screen a band of as many widget pixels would be more.
    const int band = std::max(1, static_cast<int>(devicePixels / widget->devicePixelRatioF()));
    const bool downwards = direction == Qt::Vertical;
    const int first = downwards ? area.top() : area.left();
    const int end = downwards ? area.bottom() + 1 : area.right() + 1;
    for (int start = first; start < end; start += band) {
        const int length = std::min(band, end - start);
        const QRect part = downwards ? QRect(area.left(), start, area.width(), length)
                                     : QRect(start, area.top(), length, area.height());
        const QRegion inDevice = toDevice.map(QRegion(part));
        engine->setSystemClip(whole.isEmpty() ? inDevice : whole.intersected(inDevice));
        QPainter painter(widget);
        paint(painter, part);
    }
    engine->setSystemClip(whole);
}

void BandedGroupBox::paintEvent(QPaintEvent* event)
{
    // What QGroupBox paints, its caption and check box only in the bands
    // they stand in.
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QStyle::SubControls all = option.subControls;
    const QRect caption
        = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QRect box
        = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
    PaintInBands(this, event->rect(), Qt::Vertical, kFrameBand, [&](QPainter& painter, const QRect& band) {
        option.subControls = all;
        if (!band.intersects(caption))
            option.subControls &= ~QStyle::SC_GroupBoxLabel;
        if (!band.intersects(box))
            option.subControls &= ~QStyle::SC_GroupBoxCheckBox;
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    });
}

void BandedScrollBar::paintEvent(QPaintEvent* event)
{
    if (m_held || underMouse()) {
        QScrollBar::paintEvent(event);
        return;
    }
    // What QScrollBar paints when no part of it is hovered or pressed.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    // Bands along its length cut its long lines short.
    PaintInBands(this, event->rect(), orientation(), kScrollBarBand, [&](QPainter& painter, const QRect&) {
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    });
}

void BandedScrollBar::mousePressEvent(QMouseEvent* event)
{
    m_held = true;
    QScrollBar::mousePressEvent(event);
}

void BandedScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    m_held = event->buttons() != Qt::NoButton;
}

} // namespace widgets
