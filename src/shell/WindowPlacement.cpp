#include "shell/WindowPlacement.h"

#include "shell/Identity.h"
#include "shell/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Window systems keep window coordinates in 16 bits; anything beyond is
// no placement a screen can show.
constexpr int kPixelLimit = 32767;

const QString kSection = QLatin1String(identity::kSettingsSection);
const QString kFrameFitName = QStringLiteral("placementFrameFit");

struct Key
{
    const char* name;
    double defaultTwips;
};
constexpr Key kLeft { "MainLeft", 1000 };
constexpr Key kTop { "MainTop", 1000 };
constexpr Key kWidth { "MainWidth", 6500 };
constexpr Key kHeight { "MainHeight", 6500 };

// 200 pixels a side at 96 dots per inch: below that a title bar, the menu
// bar and the tab strip leave no room for a step of the wizard.
constexpr double kSmallestUsableTwips = 3000;

QSettings Store()
{
    return QSettings(
        QSettings::UserScope, QLatin1String(identity::kOrganisation), QLatin1String(identity::kApplication));
}

// The stored twips, or the default when the key is absent or its text is
// no finite number.
double ReadTwips(const QSettings& store, const Key& key)
{
    const QVariant value = store.value(QLatin1String(key.name));
    if (!value.isValid())
        return key.defaultTwips;
    bool ok = false;
    const double twips = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    if (!ok || !std::isfinite(twips))
        return key.defaultTwips;
    return twips;
}

int ToPixels(double twips, int low, int high)
{
    return static_cast<int>(
        std::lround(std::clamp(twips / double(kTwipsPerPixel), double(low), double(high))));
}

// A size is applied as stored, larger than the screens or not, up to this
// many pixels a side (an 8K screen, or all screens together where they are
// wider): only a damaged value reaches beyond, and a window that large
// would make Qt allocate a gigantic window buffer.
constexpr int kLargestSide = 8192;

QSize LargestSize()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    return desktop.size()
        .expandedTo(QSize(kLargestSide, kLargestSide))
        .boundedTo(QSize(kPixelLimit, kPixelLimit));
}

bool OnSomeScreen(const QRect& outer)
{
    // A window too small to be seen still has its corner somewhere.
    const QRect place(outer.topLeft(), outer.size().expandedTo(QSize(1, 1)));
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
        [&](const QScreen* screen) { return screen->geometry().intersects(place); });
}

// A placement with no part on any present screen (a monitor was removed,
// the resolution went down) would leave a window nobody can reach. It is
// shrunk to the available area, so that its title bar can be reached too.
QRect Reachable(const QRect& outer)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || OnSomeScreen(outer))
        return outer;
    const QRect area = primary->availableGeometry();
    const QSize size = outer.size().boundedTo(area.size());
    return { area.left() + (area.width() - size.width()) / 2,
        area.top() + (area.height() - size.height()) / 2, size.width(), size.height() };
}

QSize FrameMargins(const QWidget* window)
{
    return window->frameGeometry().size() - window->size();
}

// The stored size is the outer one, but a window can only be given its
// inner size, and the frame around it is known only once the window system
// has framed it. Until then this watches the window and, the first time a
// frame shows, takes the frame off the inner size, unless someone has
// resized the window in between.
class FrameFit : public QObject
{
public:
    FrameFit(QWidget* window, const QRect& outer)
        : QObject(window)
        , m_window(window)
        , m_outer(outer)
        , m_inner(window->size())
    {
        setObjectName(kFrameFitName);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
            return false;
        if (m_window->size() != m_inner
            || (m_window->windowState() & ~Qt::WindowActive) != Qt::WindowNoState) {
            deleteLater();
            return false;
        }
        const QSize margins = FrameMargins(m_window);
        if (margins.width() <= 0 && margins.height() <= 0)
            return false;
        m_window->removeEventFilter(this);
        m_window->resize((m_outer.size() - margins).expandedTo(QSize(0, 0)));
        // Some platforms shift a window that reaches off the screen when it
        // is resized; it stays where it was placed.
        if (m_window->frameGeometry().topLeft() != m_outer.topLeft())
            m_window->move(m_outer.topLeft());
        deleteLater();
        return false;
    }

private:
    QWidget* m_window;
    QRect m_outer;
    QSize m_inner;
};

} // namespace

void RestoreWindowPlacement(QWidget* window)
{
    if (!window)
        return;
    QSettings store = Store();
    store.beginGroup(kSection);
    const QSize largest = LargestSize();
    double left = ReadTwips(store, kLeft);
    double top = ReadTwips(store, kTop);
    double width = ReadTwips(store, kWidth);
    double height = ReadTwips(store, kHeight);
    // No one works in a window this small: the record is damaged, and the
    // first run's placement is the one to trust.
    if (width < kSmallestUsableTwips || height < kSmallestUsableTwips) {
        left = kLeft.defaultTwips;
        top = kTop.defaultTwips;
        width = kWidth.defaultTwips;
        height = kHeight.defaultTwips;
    }
    const QRect stored(ToPixels(left, -kPixelLimit, kPixelLimit), ToPixels(top, -kPixelLimit, kPixelLimit),
        ToPixels(width, 0, largest.width()), ToPixels(height, 0, largest.height()));
    const QRect outer = Reachable(stored);

    delete window->findChild<QObject*>(kFrameFitName, Qt::FindDirectChildrenOnly);
    window->move(outer.topLeft());
    window->resize((outer.size() - FrameMargins(window)).expandedTo(QSize(0, 0)));
    if (FrameMargins(window).isNull())
        new FrameFit(window, outer);
}

void SaveWindowPlacement(QWidget* window)
{
    // A minimized window's geometry says nothing about where it was.
    if (!window || window->isMinimized())
        return;
    const QRect outer = window->frameGeometry();
    QSettings store = Store();
    store.beginGroup(kSection);
    const auto write = [&](const Key& key, int pixels) {
        store.setValue(QLatin1String(key.name), QString::number(qint64(pixels) * kTwipsPerPixel));
    };
    write(kLeft, outer.left());
    write(kTop, outer.top());
    write(kWidth, outer.width());
    write(kHeight, outer.height());
    store.sync();
}
