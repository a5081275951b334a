#include "shell/WindowIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <map>

namespace {

// What the resources hold (VENTORIUM_ICON_SIDES), smallest first, and
// what window systems are offered: the sizes Qt's X11 plugin asked the SVG
// for. A window system that asks for another size, as on a screen of
// higher density, gets the nearest larger picture.
constexpr std::array<int, 8> kDrawn = { 16, 22, 24, 32, 48, 64, 128, 256 };
constexpr std::array<int, 4> kOffered = { 16, 32, 64, 128 };

QString FileOf(int side)
{
    return QStringLiteral(":/ventorium/icons/%1x%1/apps/ventorium.png").arg(side);
}

// The bitmaps as they are, each read on first use. The format is named, so
// that reading one does not make Qt try every image plugin on it.
class PreRenderedIconEngine final : public QIconEngine
{
public:
    QIconEngine* clone() const override { return new PreRenderedIconEngine(*this); }
    QString key() const override { return QStringLiteral("PreRenderedIconEngine"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : kOffered)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    // The window icon is only ever shown as it is; every mode and state
    // gets the same picture.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int wanted = std::min(size.width(), size.height());
        if (wanted <= 0)
            return {};
        int side = kDrawn.back();
        for (const int s : kDrawn) {
            if (s >= wanted) {
                side = s;
                break;
            }
        }
        QPixmap& drawn = m_read[side];
        if (drawn.isNull())
            drawn = QPixmap::fromImage(QImage(FileOf(side), "PNG"));
        if (drawn.isNull() || side == wanted)
            return drawn;
        return drawn.scaled(wanted, wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        painter->drawPixmap(rect, picture);
    }

private:
    std::map<int, QPixmap> m_read;
};

} // namespace

QIcon ProgramWindowIcon()
{
    return QIcon(new PreRenderedIconEngine);
}
