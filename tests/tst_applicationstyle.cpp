// The application's style: the few icons it draws, and what drawing them
// spares the start-up.

#include "app/ApplicationStyle.h"
#include "support/TestSupport.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <link.h>

#include <cstring>

namespace {

// The image-format plugins loaded into this process so far.
QStringList LoadedImagePlugins()
{
    QStringList found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // A plugin is a shared object mapped into the process, so it is recognised by its
            // folder in the path the dynamic linker reports.
            if (std::strstr(info->dlpi_name, "/imageformats/"))
                static_cast<QStringList*>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            // Zero lets the walk go on to the next object; another value would end it early.
            return 0;
        },
        &found);
    return found;
}

// Counts only pixels with an alpha above 128, so faint edges of a drawn shape do not count.
int OpaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    }
    return count;
}

// One size and one pixel format, so that images from different icons can be compared pixel by
// pixel.
QImage At16(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class ApplicationStyleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // First, while no icon has been made in this process.
    void startUpWindowsLoadNoImagePlugin();
    // Slots run in the order declared here. These ask for icons, so they stay below the start-up
    // test, which needs a process that has made none.
    void drawnIcons_data();
    void drawnIcons();
    void otherIconsAreTheDesktopStyles();
    void anIconThemeThatHasTheFolderWins();

private:
    QTemporaryDir m_dir;
};

void ApplicationStyleTest::initTestCase()
{
    testsupport::IsolateSettings();
    QVERIFY(m_dir.isValid());
    // QApplication takes ownership of the style, so nothing deletes it here.
    QApplication::setStyle(new ApplicationStyle());
}

void ApplicationStyleTest::startUpWindowsLoadNoImagePlugin()
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
    // With nothing to load, the checks below would pass without showing anything.
    if (plugins.entryList(QDir::Files).isEmpty())
        QSKIP("no image-format plugins installed: nothing could be loaded");
    // Checked before the window exists, so that a plugin loaded by the test's own setup is not
    // blamed on the window.
    QCOMPARE(LoadedImagePlugins(), QStringList());

    // The main window with its menu bar, and the directory list of the
    // dialog its load step makes.
    frmMain window(m_dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.defaultDialog());
    auto* list = window.defaultDialog()->findChild<QTreeWidget*>(QStringLiteral("Dir1"));
    QVERIFY(list);
    // An entry with an icon proves that the list did ask for one; an empty list would make the
    // last check mean nothing.
    QVERIFY(list->topLevelItemCount() > 0);
    QVERIFY(!list->topLevelItem(0)->icon(0).isNull());
    QCOMPARE(LoadedImagePlugins().join(' '), QString());
}

void ApplicationStyleTest::drawnIcons_data()
{
    QTest::addColumn<int>("icon");
    // The icon that must not come out identical to the one tested, so that a pair cannot share one
    // drawing or be swapped for it unnoticed.
    QTest::addColumn<int>("mirror");
    QTest::newRow("open folder") << int(QStyle::SP_DirOpenIcon) << int(QStyle::SP_DirClosedIcon);
    QTest::newRow("closed folder") << int(QStyle::SP_DirClosedIcon) << int(QStyle::SP_DirOpenIcon);
    QTest::newRow("folder") << int(QStyle::SP_DirIcon) << int(QStyle::SP_DirOpenIcon);
    QTest::newRow("entries hidden to the right")
        << int(QStyle::SP_ToolBarHorizontalExtensionButton) << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("entries hidden below")
        << int(QStyle::SP_ToolBarVerticalExtensionButton) << int(QStyle::SP_ToolBarHorizontalExtensionButton);
}

void ApplicationStyleTest::drawnIcons()
{
    QFETCH(int, icon);
    QFETCH(int, mirror);
    const QIcon drawn = QApplication::style()->standardIcon(QStyle::StandardPixmap(icon));
    QVERIFY(!drawn.isNull());
    const QImage image = At16(drawn);
    QCOMPARE(image.size(), QSize(16, 16));
    // A shape, not a blank or a filled square.
    const int opaque = OpaquePixels(image);
    // 9 to 255 of the 256 pixels may be opaque; the count is printed on failure.
    QVERIFY2(opaque > 8 && opaque < 16 * 16, qPrintable(QString::number(opaque)));
    QVERIFY(image != At16(QApplication::style()->standardIcon(QStyle::StandardPixmap(mirror))));
}

void ApplicationStyleTest::otherIconsAreTheDesktopStyles()
{
    // The drawing function answers null for an icon it does not draw, and that null must not reach
    // a caller of standardIcon().
    QVERIFY(DrawnStandardIcon(QStyle::SP_MessageBoxWarning).isNull());
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QVERIFY(!warning.isNull());
    QVERIFY(OpaquePixels(At16(warning)) > 0);
}

void ApplicationStyleTest::anIconThemeThatHasTheFolderWins()
{
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    QDir root(themes.path());
    QVERIFY(root.mkpath(QStringLiteral("plain/16x16/places")));
    QFile index(root.filePath(QStringLiteral("plain/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // A theme is recognised by its index.theme, which must list the folder of the icon. The fixed
    // size 16 matches what At16() asks for.
    index.write("[Icon Theme]\nName=plain\nDirectories=16x16/places\n\n"
                "[16x16/places]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(root.filePath(QStringLiteral("plain/16x16/places/folder-open.png"))));

    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({ themes.path() });
    QIcon::setThemeName(QStringLiteral("plain"));
    // Rendered to an image while the theme is still set, since an icon may load its picture only
    // when it is painted.
    const QImage open = At16(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon));
    // The theme has no closed folder: that one stays drawn.
    const QImage closed = At16(QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon));
    // Search paths and theme name belong to the whole process. They are put back before the
    // comparisons, because a failing QCOMPARE leaves the function at once.
    QIcon::setThemeName(oldTheme);
    QIcon::setThemeSearchPaths(oldPaths);

    QCOMPARE(open.pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(closed, At16(DrawnStandardIcon(QStyle::SP_DirClosedIcon)));
}

QTEST_MAIN(ApplicationStyleTest)
#include "tst_applicationstyle.moc"
