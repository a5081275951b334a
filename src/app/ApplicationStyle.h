#pragma once

#include <QProxyStyle>

// The desktop's own style, with the few standard icons the windows need at
// start-up drawn here. The style's own icons come from image files whose
// first use probes every image-format plugin, which loads QtSvg and costs
// more than the rest of the menu bar; these few shapes need none of that.
class ApplicationStyle : public QProxyStyle
{
public:
    ApplicationStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
};

// Draws one of the icons above, or a null icon for any other.
QIcon DrawnStandardIcon(QStyle::StandardPixmap icon);
