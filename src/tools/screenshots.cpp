// ventorium_screenshots [OUTDIR]: renders the main window, each of its
// panels, the "Default Values" window and a browser window on a local page
// to PNG images in OUTDIR (default build/screenshots), and prints their
// paths. Runs on the offscreen platform with a home folder, settings and
// working directory of its own, and loads no page from off the machine.
//
// The pictures are the manual's, so they show nothing of the machine or
// the moment they were made on: the clock shows one fixed moment, the
// directory list the top of the file system, the browser the web site's
// address. They are drawn at a device pixel ratio of 2 and say so (192
// dots per inch), so that a viewer shows them at their size in points and
// sharp on a screen of ratio 2.

#include "history/HistoryDatabase.h"
#include "history/HistoryFolder.h"
#include "query/EngineFiles.h"
#include "shell/BuildConfig.h"
#include "shell/WebEnginePreparation.h"
#include "ui/browser/frmBrowser.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/history/frmHistory.h"
#include "ui/main/ClockPanel.h"
#include "ui/main/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QWebEngineView>

#include <cstdlib>
#include <memory>

using namespace history;

namespace {

QTextStream& Err()
{
    static QTextStream stream(stderr);
    return stream;
}

constexpr int kPixelRatio = 2;
// Dots per metre of a picture drawn at kPixelRatio pixels a point.
constexpr int kDotsPerMetre = int(kPixelRatio * 96 / 0.0254 + 0.5);
// The moment the status bar's clock shows in every picture.
const QDateTime kShownMoment(QDate(2026, 12, 18), QTime(9, 30));

// Everything the program or Chromium keeps goes below root. One offscreen
// screen of 800 x 600 points at kPixelRatio.
void Isolate(const QString& root)
{
    const QByteArray home = QFile::encodeName(root);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_STATE_HOME", home + "/state");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
    // The history's times are shown in local time: one zone everywhere.
    qputenv("TZ", "UTC");
    QDir().mkpath(root + QStringLiteral("/runtime"));
    QFile::setPermissions(
        root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString screens = root + QStringLiteral("/screens.json");
    QFile config(screens);
    if (config.open(QIODevice::WriteOnly))
        config.write(
            QStringLiteral(R"({"screens": [{"name": "shots", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                .arg(800 * kPixelRatio)
                .arg(600 * kPixelRatio)
                .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kPixelRatio));
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
}

// Chromium sends every page through the local page server as its proxy,
// those of this machine too, so that a page at any address (the web
// site's) is the local page and none leaves the machine. Read when
// QtWebEngine starts, at its first window.
void SendPagesTo(quint16 port)
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
        "--disable-gpu --disable-background-networking --proxy-bypass-list=<-loopback> "
        "--proxy-server=http://127.0.0.1:"
            + QByteArray::number(port));
}

// A single page, for every request, on 127.0.0.1.
class LocalPage : public QObject
{
public:
    explicit LocalPage(QObject* parent = nullptr)
        : QObject(parent)
        , m_server(new QTcpServer(this))
    {
        connect(m_server, &QTcpServer::newConnection, this, &LocalPage::answer);
    }

    bool start() { return m_server->listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server->serverPort(); }

private:
    void answer()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                        "<title>Emissions Inventories</title></head>"
                                        "<body style=\"font-family:sans-serif;margin:2em\">"
                                        "<h1>Emissions Inventories</h1>"
                                        "<p>A page served on this machine for the screenshot.</p>"
                                        "</body></html>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                              "Connection: close\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer* m_server;
};

class Shooter
{
public:
    explicit Shooter(const QString& folder)
        : m_folder(folder)
    { }

    bool save(QWidget* widget, const QString& name)
    {
        for (QLabel* label : widget->findChildren<QLabel*>()) {
            if (auto* clock = dynamic_cast<wizard::ClockPanel*>(label))
                clock->freezeAt(kShownMoment);
        }
        settle();
        const QString path = QDir(m_folder).absoluteFilePath(name + QStringLiteral(".png"));
        QImage picture = widget->grab().toImage();
        picture.setDotsPerMeterX(kDotsPerMetre);
        picture.setDotsPerMeterY(kDotsPerMetre);
        if (!picture.save(path, "PNG", 0)) {
            Err() << "could not write " << path << Qt::endl;
            m_failed = true;
            return false;
        }
        QTextStream(stdout) << path << Qt::endl;
        return true;
    }

    // Clicks a control as a user would, scrolled into view first.
    void click(frmMain& window, const QString& name)
    {
        auto* button = window.findChild<QAbstractButton*>(name);
        if (!button || !button->isEnabled()) {
            Err() << "cannot click " << name << Qt::endl;
            m_failed = true;
            return;
        }
        if (auto* area = window.findChild<QScrollArea*>())
            area->ensureWidgetVisible(button);
        settle();
        if (!button->isVisible() || button->visibleRegion().isEmpty()) {
            Err() << name << " is not on screen" << Qt::endl;
            m_failed = true;
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    void clickAll(frmMain& window, const QString& names)
    {
        for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (name == QLatin1String("tab"))
                clickTab(window);
            else
                click(window, name);
        }
        // The picture shows the panel from its top.
        if (auto* area = window.findChild<QScrollArea*>())
            area->ensureVisible(0, 0);
    }

    void clickTab(frmMain& window)
    {
        auto* tabs = window.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        if (auto* area = window.findChild<QScrollArea*>())
            area->ensureVisible(0, 0);
        settle();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    }

    bool failed() const { return m_failed; }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }

private:
    QString m_folder;
    bool m_failed = false;
};

// A few presses of a morning, as the history window shows them.
bool RecordSomePresses(const QString& folder)
{
    QueryRequest sulfur;
    sulfur.reportKind = 9;
    sulfur.inventoryFamily = 0;
    sulfur.vistasInventory = 1;
    sulfur.geographyMode = 1;
    sulfur.tier1Categories[0] = sulfur.tier1Categories[10] = true;
    sulfur.stateBoxes[37] = sulfur.stateBoxes[51] = sulfur.stateBoxes[57] = true;
    sulfur.reportTitle = "Sulfur dioxide by county";
    QueryRequest ozone;
    ozone.reportKind = 7;
    ozone.inventoryFamily = 1;
    ozone.samiInventory = 4;
    ozone.geographyMode = 1;
    for (const PresetRow& preset : Presets()) {
        if (preset.index == 5)
            for (int box : preset.boxes)
                ozone.stateBoxes[box] = true;
    }
    ozone.reportTitle = "Ozone precursors, SAMI states";
    QueryRequest change;
    change.reportKind = 11;
    change.inventoryFamily = 3;
    change.firstInventory = 1;
    change.secondInventory = 4;
    change.geographyMode = 0;
    change.tier2Categories[65] = change.tier2Categories[68] = true;
    change.reportTitle = "Highway NOx, 2002 to 2018";
    QueryRequest particles = sulfur;
    particles.reportKind = 7;
    particles.inventoryFamily = 2;
    particles.cairInventory = 2;
    particles.reportTitle = "PM2.5 by state";

    history::HistoryDatabase history(folder);
    if (!history.open(history::HistoryDatabase::Mode::Writing))
        return false;
    const QueryRequest* requests[] = { &sulfur, &ozone, &change, &particles, &sulfur };
    for (int i = 0; i < 5; ++i) {
        history::PressRecord press;
        press.pressedAt = QDateTime(QDate(2026, 12, 18), QTime(8, 5 + 11 * i), Qt::UTC);
        press.request = *requests[i];
        press.parameterFile = QByteArray::fromStdString(ParameterFileBytes(press.request));
        press.stateListFile = QByteArray::fromStdString(StateListFileBytes(press.request));
        press.workingDirectory = QStringLiteral("/home/analyst/ventorium");
        press.programVersion = history::ProgramVersion();
        if (i == 3)
            press.outcome.failure = history::AttemptFailure { QStringLiteral("StartEngine"),
                QStringLiteral(
                    "The program \"/home/analyst/ventorium/vistas_query.exe\" could not be started: No "
                    "such file or directory.") };
        if (i == 4)
            press.repeats = 1;
        if (!history.insert(press))
            return false;
    }
    return true;
}

// A dark desktop theme, light text on dark grey.
QPalette DarkPalette()
{
    QPalette dark(QColor(53, 53, 53), QColor(45, 45, 45));
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        dark.setColor(group, QPalette::WindowText, QColor(240, 240, 240));
        dark.setColor(group, QPalette::Text, QColor(240, 240, 240));
        dark.setColor(group, QPalette::ButtonText, QColor(240, 240, 240));
        dark.setColor(group, QPalette::Base, QColor(30, 30, 30));
    }
    return dark;
}

// Waits for the page to finish loading, or gives up after a while.
bool WaitForPage(QWidget* browser)
{
    auto* view = browser->findChild<QWebEngineView*>();
    if (!view)
        return false;
    bool finished = false;
    bool ok = false;
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool success) {
        finished = true;
        ok = success;
    });
    QDeadlineTimer deadline(30000);
    while (!finished && !deadline.hasExpired())
        QTest::qWait(50);
    // Chromium paints the page a moment after the load reports.
    QTest::qWait(1000);
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    const QString folder
        = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots"))
              .absolutePath();
    QTemporaryDir home;
    if (!home.isValid()) {
        QTextStream(stderr) << "ventorium_screenshots: no temporary folder\n";
        return 1;
    }
    Isolate(home.path());

    PrepareWebEngineBeforeApplication();
    QApplication app(argc, argv);
    // The clock's formats, and no caret that blinks between two renderings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setCursorFlashTime(0);
    QSettings::setPath(
        QSettings::NativeFormat, QSettings::UserScope, home.filePath(QStringLiteral("config")));
    if (!QDir().mkpath(folder)) {
        Err() << "ventorium_screenshots: cannot make " << folder << Qt::endl;
        return 1;
    }
    const QString workingDirectory = home.filePath(QStringLiteral("ventorium"));
    QDir().mkpath(workingDirectory);
    // The directory list of "Default Values" shows the current directory:
    // the top of the file system, neither the user's folders nor a
    // temporary name.
    QDir::setCurrent(QDir::rootPath());

    Shooter shot(folder);
    {
        frmMain window(workingDirectory);
        // The size the window is built at, before its placement is restored.
        const QSize designSize = window.size();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            Err() << "the main window did not show" << Qt::endl;
        const QSize defaultSize = window.size();
        shot.save(&window, QStringLiteral("main-default-placement"));

        window.resize(designSize);
        shot.save(&window, QStringLiteral("main-design-size"));

        // Steps: a report kind, an inventory, the whole nation.
        shot.clickAll(window, QStringLiteral("Option1_0 Option2_0"));
        shot.save(&window, QStringLiteral("inventory-vistas"));
        shot.clickAll(window, QStringLiteral("Option3_1 Option8_0"));
        shot.save(&window, QStringLiteral("steps"));

        window.resize(defaultSize);
        shot.save(&window, QStringLiteral("steps-default-placement"));
        window.resize(designSize);

        shot.clickAll(window, QStringLiteral("Option2_1"));
        shot.save(&window, QStringLiteral("inventory-sami"));
        shot.clickAll(window, QStringLiteral("tab Option2_2"));
        shot.save(&window, QStringLiteral("inventory-cair"));
        shot.clickAll(window, QStringLiteral("tab Option2_3"));
        shot.save(&window, QStringLiteral("inventory-difference-first"));
        shot.clickAll(window, QStringLiteral("Option6_0"));
        shot.save(&window, QStringLiteral("inventory-difference-second"));

        shot.clickAll(window, QStringLiteral("Option7_1 Option1_9 CheckT1_0 CheckT1_8"));
        shot.save(&window, QStringLiteral("tier1"));
        shot.clickAll(window, QStringLiteral("Command3 Option1_11 Check2_0"));
        shot.save(&window, QStringLiteral("tier2-first-page"));
        shot.clickAll(window, QStringLiteral("Command5 Check2_60"));
        shot.save(&window, QStringLiteral("tier2-second-page"));
        shot.clickAll(window, QStringLiteral("Command10 Option8_1 Option9_0"));
        shot.save(&window, QStringLiteral("states"));
        shot.clickAll(window, QStringLiteral("Command12"));

        frmDefault* dialog = window.defaultDialog();
        dialog->showAsItIs();
        if (!QTest::qWaitForWindowExposed(dialog))
            Err() << "the Default Values window did not show" << Qt::endl;
        shot.save(dialog, QStringLiteral("default-values"));
        dialog->hide();
    }

    {
        // The history window, on presses of its own.
        history::SetHistoryFolder(home.filePath(QStringLiteral("history")));
        if (!RecordSomePresses(home.filePath(QStringLiteral("history"))))
            Err() << "the history could not be made" << Qt::endl;
        frmMain window(workingDirectory);
        window.show();
        frmHistory* history = window.historyWindow();
        history->resize(660, 440);
        history->show();
        if (!QTest::qWaitForWindowExposed(history))
            Err() << "the history window did not show" << Qt::endl;
        history->selectPress(1);
        shot.save(history, QStringLiteral("history"));
        history->close();
    }

    {
        // The same under a dark desktop theme: the fixed colours keep their
        // fixed text.
        const QPalette saved = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        frmMain window(workingDirectory);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            Err() << "the main window did not show" << Qt::endl;
        window.resize(window.size().expandedTo(QSize(900, 700)));
        shot.clickAll(window, QStringLiteral("Option1_0 Option2_0 Option3_1 Option8_0"));
        shot.save(&window, QStringLiteral("dark-steps"));
        shot.clickAll(window, QStringLiteral("Option2_3 Option6_0"));
        shot.save(&window, QStringLiteral("dark-inventory-difference-second"));
        frmDefault* dialog = window.defaultDialog();
        dialog->showAsItIs();
        if (!QTest::qWaitForWindowExposed(dialog))
            Err() << "the Default Values window did not show" << Qt::endl;
        shot.save(dialog, QStringLiteral("dark-default-values"));
        dialog->hide();
        QApplication::setPalette(saved);
    }

    LocalPage page;
    if (!page.start()) {
        Err() << "no local page server" << Qt::endl;
        return 1;
    }
    SendPagesTo(page.port());
    // The local page answers plain HTTP only; a site of another scheme is
    // shown at the page's own address.
    QUrl address(QString::fromUtf8(build_config::kWebSiteAddress));
    if (address.scheme() != QLatin1String("http"))
        address = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(page.port()));
    // The window as the browser program makes it, here in this process.
    auto browser = std::make_unique<frmBrowser>();
    browser->setStartingAddress(address.toString());
    browser->show();
    if (!QTest::qWaitForWindowExposed(browser.get()))
        Err() << "the browser window did not show" << Qt::endl;
    const bool loaded = WaitForPage(browser.get());
    if (!loaded)
        Err() << "the local page did not load" << Qt::endl;
    shot.save(browser.get(), QStringLiteral("browser"));
    browser.reset();
    return shot.failed() || !loaded ? 1 : 0;
}
