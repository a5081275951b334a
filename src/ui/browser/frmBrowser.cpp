#include "ui/browser/frmBrowser.h"

#include "shell/Accessibility.h"
#include "shell/OpenWindows.h"
#include "shell/WindowTexts.h"
#include "ui/browser/BrowserLayout.h"
#include "ui/browser/BrowserPage.h"
#include "ui/browser/TaskBar.h"
#include "ui/browser/WebBrowser.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

using namespace browser;

namespace {

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

struct ToolbarButton
{
    const char* key;
    const char* toolTipNumber;
    const char* image;
};

// Left to right. The tooltips hold text numbers that LoadWindowTexts
// replaces by the string table's texts.
constexpr ToolbarButton kToolbarButtons[] = {
    { "Back", "1006", ":/ventorium/browser/back.png" },
    { "Forward", "1007", ":/ventorium/browser/forward.png" },
    { "Stop", "1008", ":/ventorium/browser/stop.png" },
    { "Refresh", "1009", ":/ventorium/browser/refresh.png" },
    { "Home", "1010", ":/ventorium/browser/home.png" },
    { "Search", "1011", ":/ventorium/browser/search.png" },
};

constexpr int kToolbarHeight = 540;
constexpr int kStripHeight = 675;
constexpr int kBrowserTop = 1200;
constexpr int kTimerIntervalMs = 5;
constexpr int kKeyAsciiEnter = 13;

} // namespace

frmBrowser::frmBrowser(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    SetAccessibleRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("frmBrowser"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());

    createToolBar();
    createAddressStrip();

    brwWebBrowser = new WebBrowser(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->setGeometry(TwipsRect(0, kBrowserTop, 9960, 6480));
    connect(brwWebBrowser, &WebBrowser::DownloadComplete, this, &frmBrowser::brwWebBrowser_DownloadComplete);
    connect(
        brwWebBrowser, &WebBrowser::NavigateComplete2, this, &frmBrowser::brwWebBrowser_NavigateComplete2);
    connect(brwWebBrowser->browserPage(), &BrowserPage::notice, this, &frmBrowser::showNotice);
    brwWebBrowser->browserPage()->setNewWindowFactory(
        [this](const QString& startingAddress) { return newWindow(startingAddress); });
    createNoticeBar();

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    timTimer->setInterval(kTimerIntervalMs);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    // The restored placement; the window opens maximized.
    setGeometry(TwipsRect(3060, 3345, 10095, 7920));
    setWindowState(Qt::WindowMaximized);

    RegisterOpenWindow(this);
}

frmBrowser::~frmBrowser()
{
    // The address box ends its editing as its children go, after this
    // window's own part is gone.
    cboAddress->lineEdit()->disconnect(this);
    cboAddress->disconnect(this);
}

void frmBrowser::createToolBar()
{
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setIconSize(QSize(24, 24));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbToolBar->setGeometry(TwipsRect(0, 0, 9960, kToolbarHeight));
    for (const ToolbarButton& button : kToolbarButtons) {
        QAction* action = tbToolBar->addAction(QIcon(QString::fromLatin1(button.image)), QString());
        action->setProperty("Key", QString::fromLatin1(button.key));
        action->setToolTip(QString::fromLatin1(button.toolTipNumber));
        // Reached with Tab, as every other control of the window.
        tbToolBar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
    }
    connect(tbToolBar, &QToolBar::actionTriggered, this, &frmBrowser::tbToolBar_ButtonClick);
}

void frmBrowser::createAddressStrip()
{
    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    picAddress->setGeometry(TwipsRect(0, kToolbarHeight, 9960, kStripHeight));

    lblAddress = new QLabel(tr("&Address:"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setProperty("Tag", QStringLiteral("1012"));
    lblAddress->setGeometry(TwipsRect(45, 60, 3075, 255));

    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    // The combo box reports an entry as picked when editing ends (focus
    // leaves the box) with that entry's text; only a pick from the list or
    // Enter may navigate. These two run around the box's own handler.
    auto* edit = new address_list::AddressEdit(cboAddress);
    edit->setMaxLength(kMaxAddressLength);
    connect(edit, &QLineEdit::editingFinished, this, [this] { m_editingFinishing = true; });
    cboAddress->setLineEdit(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this] { m_editingFinishing = false; });
    // The box navigates to the text exactly as typed: no completion, and
    // the list changes only when a navigation completes.
    cboAddress->setCompleter(nullptr);
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    cboAddress->setGeometry(TwipsRect(45, 300, 3795, 315));
    lblAddress->setBuddy(cboAddress);
    // Named by its label, not by the address it holds.
    cboAddress->setAccessibleName(tr("Address"));
    edit->setAccessibleName(cboAddress->accessibleName());

    // A pick from the drop-down list; Enter reaches the box as usual and
    // is reported on the way.
    connect(cboAddress, &QComboBox::activated, this, [this](int index) {
        if (m_editingFinishing)
            return;
        // The list may show the address shortened; the box takes it whole.
        cboAddress->setEditText(address_list::AddressAt(cboAddress, index));
        cboAddress_Click();
    });
    connect(cboAddress->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { cboAddress_KeyPress(kKeyAsciiEnter); });
}

void frmBrowser::createNoticeBar()
{
    // Over the top of the page, so that no control moves.
    m_noticeBar = new QFrame(this);
    m_noticeBar->setObjectName(QStringLiteral("noticeBar"));
    static_cast<QFrame*>(m_noticeBar)->setFrameShape(QFrame::StyledPanel);
    m_noticeBar->setAutoFillBackground(true);
    m_noticeBar->setBackgroundRole(QPalette::ToolTipBase);
    m_noticeBar->setForegroundRole(QPalette::ToolTipText);
    auto* layout = new QHBoxLayout(m_noticeBar);
    layout->setContentsMargins(6, 2, 2, 2);
    m_noticeText = new QLabel(m_noticeBar);
    m_noticeText->setObjectName(QStringLiteral("noticeText"));
    m_noticeText->setTextFormat(Qt::PlainText);
    m_noticeText->setWordWrap(true);
    m_noticeText->setForegroundRole(QPalette::ToolTipText);
    m_noticeText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_noticeText, 1);
    auto* dismiss = new QToolButton(m_noticeBar);
    dismiss->setObjectName(QStringLiteral("noticeClose"));
    dismiss->setText(QStringLiteral("\u00d7"));
    dismiss->setAutoRaise(true);
    dismiss->setToolTip(tr("Close"));
    dismiss->setAccessibleName(tr("Close"));
    connect(dismiss, &QToolButton::clicked, m_noticeBar, &QWidget::hide);
    layout->addWidget(dismiss);
    m_noticeBar->hide();
}

void frmBrowser::showNotice(const QString& text)
{
    m_noticeText->setText(text);
    placeNoticeBar();
    m_noticeBar->show();
    m_noticeBar->raise();
}

void frmBrowser::placeNoticeBar()
{
    const int width = brwWebBrowser->width();
    m_noticeBar->setGeometry(brwWebBrowser->x(), brwWebBrowser->y(), width,
        m_noticeBar->layout()->heightForWidth(width) > 0 ? m_noticeBar->layout()->heightForWidth(width)
                                                         : m_noticeBar->sizeHint().height());
}

QWidget* frmBrowser::newWindow(const QString& startingAddress)
{
    if (m_newWindowFactory)
        return m_newWindowFactory(startingAddress);
    auto* window = new frmBrowser();
    window->setStartingAddress(startingAddress);
    return window;
}

void frmBrowser::closeEvent(QCloseEvent* event)
{
    // The user may keep the window for its downloads.
    if (!brwWebBrowser->browserPage()->mayClose()) {
        event->ignore();
        return;
    }
    // A box of the page that is up goes with it, and none comes after.
    brwWebBrowser->browserPage()->closeDialogs();
    QWidget::closeEvent(event);
}

bool frmBrowser::event(QEvent* event)
{
    // The native window is made anew when the web view first needs OpenGL,
    // so the request goes with every native window the widget gets.
    if (event->type() == QEvent::WinIdChange) {
        KeepOutOfTaskBar(this);
        // The new native window starts in no state while the widget is
        // still maximized; it would be mapped at the restored size.
        QWindow* window = windowHandle();
        if (window && window->windowStates() != windowState())
            window->setWindowStates(windowState());
    }
    return QWidget::event(event);
}

void frmBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The toolbar and the address strip are docked at the top, full width.
    tbToolBar->resize(width(), tbToolBar->height());
    picAddress->resize(width(), picAddress->height());
    Form_Resize();
    if (m_noticeBar->isVisible())
        placeNoticeBar();
}

void frmBrowser::Form_Load()
{
    LoadWindowTexts(this);
    // The buttons carry no caption: a screen reader names them by their
    // tooltips.
    for (QAction* action : tbToolBar->actions()) {
        if (QWidget* button = tbToolBar->widgetForAction(action))
            button->setAccessibleName(action->toolTip());
    }
    // Showing: the window is on its way to the screen, maximized.
    tbToolBar->update();
    Form_Resize();
    const int addressTop = PixelsToTwips(lblAddress->y() + lblAddress->height()) + 15;
    cboAddress->move(TwipsToPixels(50), TwipsToPixels(addressTop));
    if (m_startingAddress.isEmpty())
        return;
    cboAddress->setEditText(m_startingAddress);
    address_list::Append(cboAddress, cboAddress->currentText());
    timTimer->start();
    brwWebBrowser->Navigate(m_startingAddress);
}

void frmBrowser::Form_Resize()
{
    const int stripBottom = PixelsToTwips(picAddress->y() + picAddress->height());
    const ControlSizes sizes = ResizeControls(PixelsToTwips(width()), PixelsToTwips(height()), stripBottom);
    if (sizes.addressWidth)
        cboAddress->resize(TwipsToPixels(*sizes.addressWidth), cboAddress->height());
    if (sizes.browserWidth)
        brwWebBrowser->resize(TwipsToPixels(*sizes.browserWidth), brwWebBrowser->height());
    if (sizes.browserHeight)
        brwWebBrowser->resize(brwWebBrowser->width(), TwipsToPixels(*sizes.browserHeight));
}

void frmBrowser::brwWebBrowser_DownloadComplete()
{
    setWindowTitle(brwWebBrowser->LocationName());
}

void frmBrowser::brwWebBrowser_NavigateComplete2()
{
    setWindowTitle(brwWebBrowser->LocationName());
    bSuppressNavigate = true;
    // A page that moves on by itself forever must not grow the list without end.
    address_list::PutFirst(cboAddress, brwWebBrowser->LocationURL());
    // Selecting the first entry puts it into the box and counts as a click
    // on the box, which the flag turns away.
    cboAddress->setCurrentIndex(0);
    cboAddress->setEditText(address_list::AddressAt(cboAddress, 0));
    cboAddress_Click();
    bSuppressNavigate = false;
}

void frmBrowser::cboAddress_Click()
{
    if (bSuppressNavigate)
        return;
    m_noticeBar->hide();
    timTimer->start();
    brwWebBrowser->Navigate(cboAddress->currentText());
}

void frmBrowser::cboAddress_KeyPress(int keyAscii)
{
    if (keyAscii == kKeyAsciiEnter)
        cboAddress_Click();
}

void frmBrowser::timTimer_Timer()
{
    if (brwWebBrowser->Busy()) {
        setWindowTitle(QStringLiteral("Working..."));
        return;
    }
    timTimer->stop();
    setWindowTitle(brwWebBrowser->LocationName());
}

void frmBrowser::tbToolBar_ButtonClick(QAction* button)
{
    m_noticeBar->hide();
    timTimer->start();
    const QString key = button->property("Key").toString();
    // A call that fails (Back with no earlier page) is ignored.
    if (key == QLatin1String("Back")) {
        brwWebBrowser->GoBack();
    } else if (key == QLatin1String("Forward")) {
        brwWebBrowser->GoForward();
    } else if (key == QLatin1String("Refresh")) {
        brwWebBrowser->Refresh();
    } else if (key == QLatin1String("Home")) {
        brwWebBrowser->GoHome();
    } else if (key == QLatin1String("Search")) {
        brwWebBrowser->GoSearch();
    } else if (key == QLatin1String("Stop")) {
        timTimer->stop();
        brwWebBrowser->Stop();
        setWindowTitle(brwWebBrowser->LocationName());
    }
}
