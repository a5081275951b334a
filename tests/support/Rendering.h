#pragma once

// Colours measured from what the windows draw: contrast ratios, desktop
// palettes to draw them under, and where a button draws its indicator.

#include <QImage>
#include <QPalette>
#include <QRect>

class QAbstractButton;
class QColor;
class QWidget;

namespace test_support {

// The WCAG 2 contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b);

// The contrast of the pixel in rect that stands out most from background:
// the ink of what is drawn there. Pixels not wholly drawn are left out.
double InkContrast(const QImage& image, const QRect& rect, const QColor& background);

// What a control draws by itself, without its children, on a transparent
// image.
QImage OwnDrawing(QWidget* control);

// Where a check box or option draws its indicator.
QRect IndicatorRect(QAbstractButton* button);

// Where a control draws its caption: an option's or check box's beside its
// indicator, a frame's title; any other control's whole rectangle.
QRect CaptionRect(QWidget* control);

// A dark desktop theme: light text on dark backgrounds.
QPalette DarkPalette();
// qt6ct's colour scheme "darker", as it sets the application's palette.
QPalette DarkerPalette();

// The application palette for one test, put back afterwards.
class PaletteForTheTest
{
public:
    explicit PaletteForTheTest(const QPalette& palette);
    ~PaletteForTheTest();
    Q_DISABLE_COPY_MOVE(PaletteForTheTest)

private:
    QPalette m_saved;
};

} // namespace test_support
