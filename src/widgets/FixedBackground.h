#pragma once

// Backgrounds of the program's own, with the text, indicators and focus
// marks on them in colours that stand out whatever the desktop's theme.

#include <QStyle>

class QAbstractButton;
class QColor;
class QWidget;

namespace widgets {

// The WCAG contrast ratio of two colours, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// A background of the program's own, with the text, indicators and focus
// marks on it in colours of its own too (MarkFocusOnFixedBackground).
void SetBackground(QWidget* widget, const QColor& background);
void SetForeground(QWidget* widget, const QColor& text);

// The theme draws its focus marks for its own colours; on a background the
// program fixed they may all but vanish, and on the theme's own grey they
// are a pale box. Here the surface itself rings the control that has the
// focus and stands straight on it, two pixels wide, in the colour of its
// text (or black or white, whichever stands out more) at least 3:1
// against the background.
void RingFocusWithin(QWidget* surface);
// The ring, and the indicators' edges (PaintIndicatorEdge) on a
// background of the program's own.
void MarkFocusOnFixedBackground(QWidget* surface);
// Whether the control stands straight on such a surface, and the colour
// of the marks there.
bool StandsOnFixedBackground(const QWidget* control);
QColor MarkColour(const QWidget* onSurface);
// The edge of an option's or check box's indicator, drawn over the
// style's in the mark colour where the button stands on such a surface.
void PaintIndicatorEdge(QAbstractButton* button, QStyle::SubElement indicator);

} // namespace widgets
