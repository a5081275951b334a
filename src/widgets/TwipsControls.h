#pragma once

// The kinds of controls the windows are made of, laid out in twips as the
// code tables give them.

#include "query/CodeTables.h"
#include "shell/Twips.h"

#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <QPointer>

#include <string_view>
#include <type_traits>
#include <vector>

class QAbstractButton;
class QColor;
class QGroupBox;
class QLabel;
class QWidget;

namespace widgets {

QString ToQString(std::string_view text);

// A caption shown as it stands on a button, check box or frame title,
// where "&" would otherwise mark a shortcut.
QString Literal(const QString& caption);

// The caption broken at word boundaries into lines no wider than width
// (pixels) in the given font, joined by line feeds.
QString WrapCaption(const QString& text, const QFont& font, int width);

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

// A frame with a caption; it rings the control that has the focus on it
// (RingFocusWithin).
QGroupBox* MakeFrame(TwipsLayout& layout, QWidget* parent, const QString& name, const QString& caption,
    const TwipsPlace& place);
// The WCAG contrast ratio of two colours, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// A background of the program's own, with the text, indicators and focus
// marks on it in colours of its own too (MarkFocusOnFixedBackground).
void SetBackground(QWidget* widget, const QColor& background);
void SetForeground(QWidget* widget, const QColor& text);
QLabel* MakeLabel(TwipsLayout& layout, QWidget* parent, const QString& name, const QString& caption,
    const TwipsPlace& place);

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

// A button, option or check box that reacts anywhere on its rectangle,
// as the controls of this window always did, and breaks its caption
// onto further lines when the rectangle is too narrow for one.
template<class Button> class CaptionButton : public Button
{
public:
    explicit CaptionButton(QWidget* parent = nullptr)
        : Button(parent)
    { }

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

    void paintEvent(QPaintEvent* event) override
    {
        // Wide enough for its size hint, which is known already, the caption
        // fits on one line without measuring it again.
        if (this->width() >= this->sizeHint().width()) {
            Button::paintEvent(event);
            paintIndicatorEdge();
            return;
        }
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const int width = captionWidth(option);
        QString plain = option.text;
        plain.replace(QLatin1String("&&"), QLatin1String("&"));
        if (width <= 0 || this->fontMetrics().horizontalAdvance(plain) <= width) {
            Button::paintEvent(event);
            paintIndicatorEdge();
            return;
        }
        option.text = Literal(WrapCaption(plain, this->font(), width));
        {
            QStylePainter painter(this);
            painter.drawControl(element(), option);
        }
        paintIndicatorEdge();
    }

private:
    void paintIndicatorEdge()
    {
        if constexpr (std::is_base_of_v<QCheckBox, Button>)
            PaintIndicatorEdge(this, QStyle::SE_CheckBoxIndicator);
        else if constexpr (std::is_base_of_v<QRadioButton, Button>)
            PaintIndicatorEdge(this, QStyle::SE_RadioButtonIndicator);
    }

    static constexpr QStyle::ControlElement element()
    {
        if constexpr (std::is_base_of_v<QCheckBox, Button>)
            return QStyle::CE_CheckBox;
        else if constexpr (std::is_base_of_v<QRadioButton, Button>)
            return QStyle::CE_RadioButton;
        else
            return QStyle::CE_PushButton;
    }

    int captionWidth(const QStyleOptionButton& option) const
    {
        if constexpr (std::is_base_of_v<QCheckBox, Button>)
            return this->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).width();
        else if constexpr (std::is_base_of_v<QRadioButton, Button>)
            return this->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this).width();
        else
            return this->width() - 2 * this->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    }
};

using CheckBox = CaptionButton<QCheckBox>;
using CommandButton = CaptionButton<QPushButton>;

template<class Control>
Control* MakeButton(TwipsLayout& layout, QWidget* parent, const QString& name, const QString& caption,
    const TwipsPlace& place)
{
    auto* control = new CaptionButton<Control>(parent);
    control->setObjectName(name);
    control->setText(Literal(caption));
    layout.place(control, place);
    return control;
}

// "Name_index", the name of a member of a control array.
QString MemberName(const char* array, int index);

} // namespace widgets
