/*
 * Paints a few standard icons with QPainter and serves them through the style's icon lookup. A
 * lookup first gives a desktop icon theme its chance at the folder icons, then tries the shapes
 * drawn here, and falls back to the underlying style when no shape exists. Each icon carries two
 * pixel sizes painted from one set of coordinates, with the painter scaled to suit.
 */
#include "app/ApplicationStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap Canvas(int size)
{
    // A new pixmap starts with undefined contents, so it is filled before painting; the
    // transparent fill also gives antialiased edges something to blend into.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A folder: its tab and back, and a front that leans back when it is open.
QIcon Folder(bool open)
{
    QIcon icon;
    for (int size : { 16, 32 }) {
        QPixmap pixmap = Canvas(size);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is written on a 16-unit grid, so the 32-pixel canvas gets a factor of 2: the
        // corner (1.5, 3.5) lands on (3, 7) and the pen becomes two pixels wide.
        painter.scale(size / 16.0, size / 16.0);
        const QColor edge(140, 100, 20);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(QColor(230, 190, 80));
        QPainterPath back;
        back.moveTo(1.5, 3.5);
        back.lineTo(6, 3.5);
        back.lineTo(7.5, 5);
        back.lineTo(14.5, 5);
        back.lineTo(14.5, 13.5);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        painter.drawPath(back);
        painter.setBrush(QColor(250, 215, 110));
        QPainterPath front;
        if (open) {
            // The open front is a parallelogram whose top edge is shifted two units right of its
            // bottom edge; the closed one is an upright rectangle.
            front.moveTo(3.5, 7.5);
            front.lineTo(15.5, 7.5);
            front.lineTo(13.5, 13.5);
            front.lineTo(1.5, 13.5);
        } else {
            front.moveTo(1.5, 6.5);
            front.lineTo(14.5, 6.5);
            front.lineTo(14.5, 13.5);
            front.lineTo(1.5, 13.5);
        }
        front.closeSubpath();
        painter.drawPath(front);
        // Painting ends before the icon takes the pixmap, because a pixmap should not be shared
        // while a painter is still active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Two chevrons pointing the way the hidden entries lie.
QIcon Extension(bool horizontal)
{
    QIcon icon;
    for (int size : { 8, 16 }) {
        QPixmap pixmap = Canvas(size);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 8.0, size / 8.0);
        painter.setPen(QPen(Qt::black, 1.0));
        if (!horizontal) {
            // Turns the right-pointing chevrons downwards: a point (x, y) goes to (8 - y, x), so
            // the tip (3.5, 4) lands on (4, 3.5) and stays on the canvas.
            painter.translate(8, 0);
            painter.rotate(90);
        }
        for (double x : { 1.0, 4.5 }) {
            const QPointF chevron[] = { { x, 1.0 }, { x + 2.5, 4.0 }, { x, 7.0 } };
            painter.drawPolyline(chevron, 3);
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ApplicationStyle::ApplicationStyle() = default;

QIcon ApplicationStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // A desktop icon theme that has the icon wins: it is what the user sees
    // everywhere else.
    const char* themeName = icon == SP_DirOpenIcon ? "folder-open"
        : icon == SP_DirClosedIcon || icon == SP_DirIcon ? "folder"
                                                         : nullptr;
    if (themeName && !QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(QLatin1String(themeName)))
        return QProxyStyle::standardIcon(icon, option, widget);
    // A null icon is the sign that nothing is drawn for this request, so the underlying style
    // answers instead.
    const QIcon drawn = DrawnStandardIcon(icon);
    return drawn.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : drawn;
}

QIcon DrawnStandardIcon(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_DirOpenIcon:
        return Folder(true);
    case QStyle::SP_DirClosedIcon:
    case QStyle::SP_DirIcon:
        return Folder(false);
    case QStyle::SP_ToolBarHorizontalExtensionButton:
        return Extension(true);
    case QStyle::SP_ToolBarVerticalExtensionButton:
        return Extension(false);
    default:
        return {};
    }
}
