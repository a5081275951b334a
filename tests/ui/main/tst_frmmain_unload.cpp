// The main window's unload step, by its close box or "E&xit": every other
// open window closed first, newest first, then the placement saved as the
// window stood.

#include "shell/OpenWindows.h"
#include "support/TestSupport.h"
#include "support/WindowProbes.h"
#include "support/WizardDriver.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace test_support;

class FrmMainUnloadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowUnload_data();
    void mainWindowUnload();

private:
    QTemporaryDir m_store;
    std::unique_ptr<QTemporaryDir> m_work;
};

void FrmMainUnloadTest::initTestCase()
{
    test_support::IsolateSettings();
    // A store of this run's own: other test programs running beside this
    // one share the isolated folder.
    QVERIFY(m_store.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store.path());
    // The tests close the last window many times; the test run goes on.
    QApplication::setQuitOnLastWindowClosed(false);
}

void FrmMainUnloadTest::init()
{
    ClearPlacementTexts();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    QVERIFY2(OpenWindows().isEmpty(), qPrintable(ObjectNames(OpenWindows()).join(QLatin1Char(' '))));
}

void FrmMainUnloadTest::cleanup()
{
    // Windows closed with WA_DeleteOnClose go at the next deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FrmMainUnloadTest::mainWindowUnload_data()
{
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<QString>("state");

    for (const bool byExit : { false, true }) {
        const char* how = byExit ? "E&xit" : "close box";
        for (const char* state : { "normal", "minimized", "maximized" })
            QTest::addRow("%s, %s", how, state) << byExit << QString::fromLatin1(state);
    }
}

void FrmMainUnloadTest::mainWindowUnload()
{
    QFETCH(bool, byExit);
    QFETCH(QString, state);

    const QStringList earlier { "1500", "1500", "7500", "6000" };
    StorePlacementTexts(earlier);
    frmMain window(m_work->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry(), QRect(100, 100, 500, 400));
    window.move(150, 120);
    if (state == QLatin1String("minimized"))
        window.showMinimized();
    else if (state == QLatin1String("maximized"))
        window.showMaximized();
    QTRY_COMPARE(window.isMinimized(), state == QLatin1String("minimized"));
    QTRY_COMPARE(window.isMaximized(), state == QLatin1String("maximized"));
    QStringList expected = earlier;
    if (state == QLatin1String("normal")) {
        QTRY_COMPARE(window.frameGeometry(), QRect(150, 120, 500, 400));
        // In twips, 15 to the pixel.
        expected = QStringList { "2250", "1800", "7500", "6000" };
    } else if (state == QLatin1String("maximized")) {
        // The offscreen screen is 800 x 800.
        QTRY_COMPARE(window.frameGeometry(), QRect(0, 0, 800, 800));
        expected = QStringList { "0", "0", "12000", "12000" };
    }

    // The dialog, made hidden by the load step, and two windows opened later.
    QPointer<frmDefault> dialog = window.defaultDialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    auto* first = new ProbeWindow(QStringLiteral("first"));
    auto* second = new ProbeWindow(QStringLiteral("second"));
    QPointer<QWidget> firstAlive(first), secondAlive(second);
    for (QWidget* other : { static_cast<QWidget*>(first), static_cast<QWidget*>(second) }) {
        other->setAttribute(Qt::WA_DeleteOnClose);
        RegisterOpenWindow(other);
        other->show();
    }
    QCOMPARE(ObjectNames(OpenWindows()), QStringList({ "frmMain", "frmDefault", "first", "second" }));

    CloseLog log;
    for (QWidget* watched : { static_cast<QWidget*>(dialog.data()), static_cast<QWidget*>(first),
             static_cast<QWidget*>(second), static_cast<QWidget*>(&window) })
        log.watch(watched);
    QStringList storedWhileClosing;
    log.onClose = [&](QObject* watched) {
        if (watched == dialog)
            storedWhileClosing = StoredPlacementTexts();
    };

    if (byExit)
        BarEntry(window, "mnuFileExit_1")->trigger();
    else
        window.close();

    QCOMPARE(log.closed, QStringList({ "frmMain", "second", "first", "frmDefault" }));
    // The others were closed before anything was saved.
    QCOMPARE(storedWhileClosing, earlier);
    QCOMPARE(StoredPlacementTexts(), expected);
    QVERIFY(!window.isVisible());
    QTRY_VERIFY(!dialog && !firstAlive && !secondAlive);
}

QTEST_MAIN(FrmMainUnloadTest)
#include "tst_frmmain_unload.moc"
