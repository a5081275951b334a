#include "widgets/TwipsControls.h"

#include "widgets/BandedPainting.h"
#include "widgets/FixedBackground.h"

#include <QGroupBox>
#include <QLabel>

namespace widgets {

QGroupBox* MakeFrame(TwipsLayout& layout, QWidget* parent, const QString& name, const QString& caption,
    const TwipsPlace& place)
{
    auto* frame = new BandedGroupBox(Literal(caption), parent);
    frame->setObjectName(name);
    // Named by its own caption: Qt would name a frame inside a frame after
    // the outer one.
    frame->setAccessibleName(caption);
    layout.place(frame, place);
    RingFocusWithin(frame);
    return frame;
}

QLabel* MakeLabel(TwipsLayout& layout, QWidget* parent, const QString& name, const QString& caption,
    const TwipsPlace& place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    // Keeps a caption that looks like markup from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    layout.place(label, place);
    return label;
}

} // namespace widgets
