#pragma once

// The frames, labels and buttons the windows are made of, each made with
// its objectName and caption and placed in twips as the code tables and
// the design give them.

#include "query/CodeTables.h"
#include "widgets/CaptionButton.h"
#include "widgets/TwipsLayout.h"

#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

namespace widgets {

// A frame with a caption; it rings the control that has the focus on it
// (RingFocusWithin).
QGroupBox* MakeFrame(TwipsLayout& layout, QWidget* parent, const QString& name, const QString& caption,
    const TwipsPlace& place);
QLabel* MakeLabel(TwipsLayout& layout, QWidget* parent, const QString& name, const QString& caption,
    const TwipsPlace& place);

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

} // namespace widgets
