#pragma once

// The buttons, options and check boxes of the windows.

#include "widgets/Captions.h"
#include "widgets/FixedBackground.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <type_traits>

namespace widgets {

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

} // namespace widgets
