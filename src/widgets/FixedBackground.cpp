#include "widgets/FixedBackground.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionButton>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace widgets {

namespace {

double Luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double ContrastOfLuminances(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    return ContrastOfLuminances(Luminance(a), Luminance(b));
}

namespace {

constexpr double kReadableContrast = 4.5;
// Greyed text reaches at most this share of the contrast of the text
// beside it, so that it always looks weaker.
constexpr double kGreyedShare = 2.0 / 3.0;

// Greyed text on a background: as near the background as it can be while
// it still reads at 4.5:1, and never nearer the text than two thirds of
// the text's own contrast. Greyed text has no contrast to keep (nothing
// can be done with it), but it must look unlike its neighbours: where the
// text itself reads at little more than 4.5:1, greyed text reaching 4.5:1
// would look as they do.
QColor GreyedText(const QColor& background, const QColor& text)
{
    const double behind = Luminance(background);
    // A little over the goal, so that the colours' rounding keeps it.
    const double wanted
        = std::min(kReadableContrast + 0.05, ContrastOfLuminances(Luminance(text), behind) * kGreyedShare);
    constexpr int kSteps = 100;
    for (int step = 0; step <= kSteps; ++step) {
        const double t = static_cast<double>(step) / kSteps;
        const QColor mixed
            = QColor::fromRgbF(static_cast<float>(background.redF() + (text.redF() - background.redF()) * t),
                static_cast<float>(background.greenF() + (text.greenF() - background.greenF()) * t),
                static_cast<float>(background.blueF() + (text.blueF() - background.blueF()) * t));
        if (ContrastOfLuminances(Luminance(mixed), behind) >= wanted)
            return mixed;
    }
    return text;
}

void SetText(QPalette& palette, const QColor& background, const QColor& text)
{
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, GreyedText(background, text));
}

} // namespace

void SetBackground(QWidget* widget, const QColor& background)
{
    // A fixed background takes fixed text with it, so a dark desktop theme
    // cannot put its light text on the light colours. Indicators and the
    // text box are drawn from Base and Text: white and black, as the design
    // knew them. Buttons keep the toolkit's colours.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::Window, background);
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    SetText(palette, background, black);
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Text, black);
        palette.setColor(group, QPalette::Base, white);
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, GreyedText(white, black));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(224, 224, 224));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    MarkFocusOnFixedBackground(widget);
}

void SetForeground(QWidget* widget, const QColor& text)
{
    QPalette palette = widget->palette();
    SetText(palette, palette.color(QPalette::Active, QPalette::Window), text);
    widget->setPalette(palette);
}

namespace {

constexpr char kFixedBackground[] = "ventoriumFixedBackground";
constexpr char kRingsFocus[] = "ventoriumRingsFocus";
constexpr double kMarkContrast = 3.0;
constexpr double kGreyedMarkContrast = 4.0;

// The surface a control stands on: the nearest widget around it that
// paints its own background or rings the focus of what stands on it.
const QWidget* SurfaceOf(const QWidget* control)
{
    for (const QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow() || w->property(kRingsFocus).toBool())
            return w;
    }
    return nullptr;
}

// Paints the surface, then the ring round the control that has the focus
// on it, so no child covers the ring but where it draws itself.
class FocusRing : public QObject
{
public:
    explicit FocusRing(QWidget* surface)
        : QObject(surface)
        , m_surface(surface)
    {
        surface->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
            if (onSurface(before) || onSurface(now))
                m_surface->update();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_surface || event->type() != QEvent::Paint || m_painting)
            return false;
        m_painting = true;
        static_cast<QObject*>(m_surface)->event(event);
        m_painting = false;
        if (QWidget* control = ringed()) {
            const QRect around = control->geometry();
            const QRegion ring
                = QRegion(around.adjusted(-3, -3, 3, 3)).subtracted(QRegion(around.adjusted(-1, -1, 1, 1)));
            QPainter painter(m_surface);
            for (const QRect& band : ring)
                painter.fillRect(band, MarkColour(control));
        }
        return true;
    }

private:
    bool onSurface(const QWidget* w) const { return w && SurfaceOf(w) == m_surface; }

    // The control on the surface that holds the focus, if any.
    QWidget* ringed() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || SurfaceOf(focus) != m_surface || !focus->isVisible())
            return nullptr;
        QWidget* control = focus;
        while (control->parentWidget() != m_surface)
            control = control->parentWidget();
        return control;
    }

    QWidget* m_surface;
    bool m_painting = false;
};

} // namespace

void RingFocusWithin(QWidget* surface)
{
    if (surface->property(kRingsFocus).toBool())
        return;
    surface->setProperty(kRingsFocus, true);
    new FocusRing(surface);
}

void MarkFocusOnFixedBackground(QWidget* surface)
{
    surface->setProperty(kFixedBackground, true);
    RingFocusWithin(surface);
}

bool StandsOnFixedBackground(const QWidget* control)
{
    const QWidget* surface = SurfaceOf(control);
    return surface && surface->property(kFixedBackground).toBool();
}

QColor MarkColour(const QWidget* onSurface)
{
    const QPalette& palette = onSurface->palette();
    const QColor background = palette.color(QPalette::Active, QPalette::Window);
    // A greyed control's marks are greyed too, where an edge drawn in that
    // colour still reaches 3:1 once smoothed.
    if (!onSurface->isEnabled()) {
        const QColor greyed = palette.color(QPalette::Disabled, QPalette::WindowText);
        if (ContrastRatio(greyed, background) >= kGreyedMarkContrast)
            return greyed;
    }
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    if (ContrastRatio(text, background) >= kMarkContrast)
        return text;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

namespace {

void DrawIndicatorEdge(QPainter& painter, const QRectF& box, const QColor& colour, bool round)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    const QRectF edge = box.adjusted(0.75, 0.75, -0.75, -0.75);
    if (round) {
        const qreal side = std::min(edge.width(), edge.height());
        painter.drawEllipse(QRectF(edge.center() - QPointF(side, side) / 2, QSizeF(side, side)));
    } else {
        painter.drawRect(edge);
    }
}

// An antialiased outline costs more than the rest of the control's
// painting; every option of a frame has the same one, so each is drawn
// once and copied.
struct EdgeKey
{
    QSize size;
    QRgb colour;
    bool round;
    qreal ratio;
    bool operator==(const EdgeKey&) const = default;
};

const QImage& DrawnEdge(const EdgeKey& key)
{
    static std::vector<std::pair<EdgeKey, QImage>> drawn;
    for (const auto& [k, image] : drawn) {
        if (k == key)
            return image;
    }
    // Sizes, colours and screens are few; a bound keeps a changing palette
    // from growing it for ever.
    if (drawn.size() >= 32)
        drawn.clear();
    QImage image(key.size * key.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(key.ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        DrawIndicatorEdge(
            painter, QRectF(QPointF(0, 0), QSizeF(key.size)), QColor::fromRgba(key.colour), key.round);
    }
    drawn.emplace_back(key, std::move(image));
    return drawn.back().second;
}

} // namespace

void PaintIndicatorEdge(QAbstractButton* button, QStyle::SubElement indicator)
{
    if (!StandsOnFixedBackground(button))
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect box = button->style()->subElementRect(indicator, &option, button);
    if (box.isEmpty())
        return;
    const QColor colour = MarkColour(button);
    const bool round = indicator == QStyle::SE_RadioButtonIndicator;
    QPainter painter(button);
    // A copy matches the drawing only where it is not stretched and starts
    // on a whole pixel of the device.
    const QTransform& device = painter.deviceTransform();
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPointF corner = device.map(QPointF(box.topLeft()));
    if (device.type() > QTransform::TxScale || device.m11() != ratio || device.m22() != ratio
        || corner != QPointF(std::round(corner.x()), std::round(corner.y()))) {
        DrawIndicatorEdge(painter, box, colour, round);
        return;
    }
    painter.drawImage(box.topLeft(), DrawnEdge({ box.size(), colour.rgba(), round, ratio }));
}

} // namespace widgets
