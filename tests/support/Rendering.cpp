/*
 * Measures what widgets draw and swaps the palette they draw with. A test renders one control into
 * an image, asks the style where its indicator or caption lies, and takes the strongest contrast
 * found there against a background. Image and rectangles both use the control's own coordinates,
 * so they fit together. A scope object holds a palette in place for the length of a test.
 */
#include "support/Rendering.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace test_support {

// Each sRGB channel is made linear before it is weighted. The 0.05 on both sides keeps black from
// dividing by zero: white on black gives (1 + 0.05) / (0 + 0.05) = 21. The brighter colour goes on
// top, so the arguments may come in either order; alpha is ignored.
double Contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double InkContrast(const QImage& image, const QRect& rect, const QColor& background)
{
    // A colour has contrast 1 with itself, so this is also the answer for a rect outside the image
    // or with nothing opaque in it.
    double best = 1.0;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255)
                best = std::max(best, Contrast(pixel, background));
        }
    }
    return best;
}

QImage OwnDrawing(QWidget* control)
{
    QImage image(control->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. What the control leaves unpainted must stay at alpha 0,
    // or InkContrast() would take it for ink.
    image.fill(Qt::transparent);
    control->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

QRect IndicatorRect(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const bool check = qobject_cast<QCheckBox*>(button);
    return button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
}

QRect CaptionRect(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        // initFrom() copies only general widget state such as rectangle, font and palette; the
        // text has to be added by hand.
        option.text = button->text();
        const bool check = qobject_cast<QCheckBox*>(button);
        return button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.lineWidth = 1;
        return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    }
    return control->rect();
}

QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(45, 45, 45);
    const QColor base(30, 30, 30);
    const QColor text(240, 240, 240);
    // The disabled group differs in its three text roles only. A role not set here keeps what the
    // default-constructed palette has.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const QColor shown = group == QPalette::Disabled ? QColor(130, 130, 130) : text;
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, shown);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, shown);
        dark.setColor(group, QPalette::Button, QColor(53, 53, 53));
        dark.setColor(group, QPalette::ButtonText, shown);
        dark.setColor(group, QPalette::Light, QColor(80, 80, 80));
        dark.setColor(group, QPalette::Midlight, QColor(65, 65, 65));
        dark.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        dark.setColor(group, QPalette::Dark, QColor(20, 20, 20));
        dark.setColor(group, QPalette::Shadow, Qt::black);
    }
    return dark;
}

QPalette DarkerPalette()
{
    // One colour per role in QPalette::ColorRole order, as the scheme's
    // file lists them; the disabled group differs in its texts only.
    const QString active = QStringLiteral(
        "#ffffff #424245 #979797 #5e5c5b #302f2e #4a4947 #ffffff #ffffff #ffffff #3d3d3d #222020 "
        "#e7e4e0 #12608a #f9f9f9 #0986d3 #a70b06 #5c5b5a #ffffff #3f3f36 #ffffff #80ffffff");
    QPalette darker;
    const QStringList colours = active.split(QLatin1Char(' '));
    // The position in the list is the role's number: entry 9, #3d3d3d, becomes Base and entry 10,
    // #222020, Window. Leaving an entry out would shift all later ones.
    for (int role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role) {
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            darker.setColor(group, static_cast<QPalette::ColorRole>(role), QColor(colours[role]));
    }
    // Has to follow the loop, which gave the disabled group the active texts.
    for (QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText })
        darker.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    return darker;
}

// The old palette is saved before the body replaces it. Nested objects must end in reverse order
// for the first palette to come back.
PaletteForTheTest::PaletteForTheTest(const QPalette& palette)
    : m_saved(QApplication::palette())
{
    QApplication::setPalette(palette);
}

PaletteForTheTest::~PaletteForTheTest()
{
    QApplication::setPalette(m_saved);
}

} // namespace test_support
