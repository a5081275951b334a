// The program's window icon: offered at the sizes a window system asks
// for, and at each size drawn as the SVG of the source tree draws it.

#include "shell/WindowIcon.h"
#include "support/TestSupport.h"

#include <QIcon>
#include <QImage>
#include <QTest>

class WindowIconTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { test_support::IsolateSettings(); }

    void windowIconIsTheSvgDrawnAtEachSize_data();
    void windowIconIsTheSvgDrawnAtEachSize();
};

void WindowIconTest::windowIconIsTheSvgDrawnAtEachSize_data()
{
    QTest::addColumn<int>("side");
    for (const int side : { 16, 22, 24, 32, 48, 64, 128, 256 })
        QTest::addRow("%d", side) << side;
}

void WindowIconTest::windowIconIsTheSvgDrawnAtEachSize()
{
    QFETCH(int, side);
    const QIcon icon = ProgramWindowIcon();
    // Offered at the sizes a window system asked the SVG for; at each size
    // drawn, the SVG's own drawing.
    QCOMPARE(icon.availableSizes(), QList<QSize>({ { 16, 16 }, { 32, 32 }, { 64, 64 }, { 128, 128 } }));
    const QImage drawn = icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), QSize(side, side));
    const QImage svg = QIcon(QStringLiteral(VENTORIUM_TEST_SOURCE_DIR "/../resources/ventorium.svg"))
                           .pixmap(QSize(side, side), 1.0)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn, svg);
}

QTEST_MAIN(WindowIconTest)
#include "tst_windowicon.moc"
