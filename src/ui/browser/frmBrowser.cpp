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

    m_webBrowser = new WebBrowser(this);
    m_webBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    m_webBrowser->setGeometry(TwipsRect(0, kBrowserTop, 9960, 6480));
    connect(m_webBrowser, &WebBrowser::DownloadComplete, this, &frmBrowser::brwWebBrowser_DownloadComplete);
    connect(m_webBrowser, &WebBrowser::NavigateComplete2, this, &frmBrowser::brwWebBrowser_NavigateComplete2);
    connect(m_webBrowser->browserPage(), &BrowserPage::notice, this, &frmBrowser::showNotice);
    setNewWindowFactory({});
    createNoticeBar();

    m_busyTimer = new QTimer(this);
    m_busyTimer->setObjectName(QStringLiteral("timTimer"));
    m_busyTimer->setInterval(kTimerIntervalMs);
    connect(m_busyTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    // The restored placement; the window opens maximized.
    setGeometry(TwipsRect(3060, 3345, 10095, 7920));
    setWindowState(Qt::WindowMaximized);

    RegisterOpenWindow(this);
}

frmBrowser::~frmBrowser()
{
    // The address box ends its editing as its children go, after this
    // window's own part is gone.
    m_addressBox->lineEdit()->disconnect(this);
    m_addressBox->disconnect(this);
}

void frmBrowser::createToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setGeometry(TwipsRect(0, 0, 9960, kToolbarHeight));
    for (const ToolbarButton& button : kToolbarButtons) {
        QAction* action = m_toolBar->addAction(QIcon(QString::fromLatin1(button.image)), QString());
        action->setProperty("Key", QString::fromLatin1(button.key));
        action->setToolTip(QString::fromLatin1(button.toolTipNumber));
        // Reached with Tab, as every other control of the window.
        m_toolBar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
    }
    connect(m_toolBar, &QToolBar::actionTriggered, this, &frmBrowser::tbToolBar_ButtonClick);
}

void frmBrowser::createAddressStrip()
{
    m_addressStrip = new QWidget(this);
    m_addressStrip->setObjectName(QStringLiteral("picAddress"));
    m_addressStrip->setGeometry(TwipsRect(0, kToolbarHeight, 9960, kStripHeight));

    m_addressLabel = new QLabel(QStringLiteral("&Address:"), m_addressStrip);
    m_addressLabel->setObjectName(QStringLiteral("lblAddress"));
    m_addressLabel->setProperty("Tag", QStringLiteral("1012"));
    m_addressLabel->setGeometry(TwipsRect(45, 60, 3075, 255));

    m_addressBox = new QComboBox(m_addressStrip);
    m_addressBox->setObjectName(QStringLiteral("cboAddress"));
    // The combo box reports an entry as picked when editing ends (focus
    // leaves the box) with that entry's text; only a pick from the list or
    // Enter may navigate. These two run around the box's own handler.
    auto* edit = new address_list::AddressEdit(m_addressBox);
    edit->setMaxLength(kMaxAddressLength);
    connect(edit, &QLineEdit::editingFinished, this, [this] { m_editingFinishing = true; });
    m_addressBox->setLineEdit(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this] { m_editingFinishing = false; });
    // The box navigates to the text exactly as typed: no completion, and
    // the list changes only when a navigation completes.
    m_addressBox->setCompleter(nullptr);
    m_addressBox->setInsertPolicy(QComboBox::NoInsert);
    m_addressBox->setGeometry(TwipsRect(45, 300, 3795, 315));
    m_addressLabel->setBuddy(m_addressBox);
    // Named by its label, not by the address it holds.
    m_addressBox->setAccessibleName(QStringLiteral("Address"));
    edit->setAccessibleName(m_addressBox->accessibleName());

    // A pick from the drop-down list; Enter reaches the box as usual and
    // is reported on the way.
    connect(m_addressBox, &QComboBox::activated, this, [this](int index) {
        if (m_editingFinishing)
            return;
        // The list may show the address shortened; the box takes it whole.
        m_addressBox->setEditText(address_list::AddressAt(m_addressBox, index));
        cboAddress_Click();
    });
    connect(m_addressBox->lineEdit(), &QLineEdit::returnPressed, this,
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
    dismiss->setToolTip(QStringLiteral("Close"));
    dismiss->setAccessibleName(QStringLiteral("Close"));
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
    const int width = m_webBrowser->width();
    m_noticeBar->setGeometry(m_webBrowser->x(), m_webBrowser->y(), width,
        m_noticeBar->layout()->heightForWidth(width) > 0 ? m_noticeBar->layout()->heightForWidth(width)
                                                         : m_noticeBar->sizeHint().height());
}

void frmBrowser::setNewWindowFactory(NewWindowFactory factory)
{
    if (!factory) {
        factory = [](const QString& startingAddress) -> QWidget* {
            auto* window = new frmBrowser();
            window->setStartingAddress(startingAddress);
            return window;
        };
    }
    m_webBrowser->browserPage()->setNewWindowFactory(std::move(factory));
}

void frmBrowser::closeEvent(QCloseEvent* event)
{
    // The user may keep the window for its downloads.
    if (!m_webBrowser->browserPage()->mayClose()) {
        event->ignore();
        return;
    }
    // A box of the page that is up goes with it, and none comes after.
    m_webBrowser->browserPage()->closeDialogs();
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
    m_toolBar->resize(width(), m_toolBar->height());
    m_addressStrip->resize(width(), m_addressStrip->height());
    Form_Resize();
    if (m_noticeBar->isVisible())
        placeNoticeBar();
}

void frmBrowser::Form_Load()
{
    LoadWindowTexts(this);
    // The buttons carry no caption: a screen reader names them by their
    // tooltips.
    for (QAction* action : m_toolBar->actions()) {
        if (QWidget* button = m_toolBar->widgetForAction(action))
            button->setAccessibleName(action->toolTip());
    }
    // Showing: the window is on its way to the screen, maximized.
    m_toolBar->update();
    Form_Resize();
    const int addressTop = PixelsToTwips(m_addressLabel->y() + m_addressLabel->height()) + 15;
    m_addressBox->move(TwipsToPixels(50), TwipsToPixels(addressTop));
    if (m_startingAddress.isEmpty())
        return;
    m_addressBox->setEditText(m_startingAddress);
    address_list::Append(m_addressBox, m_addressBox->currentText());
    m_busyTimer->start();
    m_webBrowser->Navigate(m_startingAddress);
}

void frmBrowser::Form_Resize()
{
    const int stripBottom = PixelsToTwips(m_addressStrip->y() + m_addressStrip->height());
    const ControlSizes sizes = ResizeControls(PixelsToTwips(width()), PixelsToTwips(height()), stripBottom);
    if (sizes.addressWidth)
        m_addressBox->resize(TwipsToPixels(*sizes.addressWidth), m_addressBox->height());
    if (sizes.browserWidth)
        m_webBrowser->resize(TwipsToPixels(*sizes.browserWidth), m_webBrowser->height());
    if (sizes.browserHeight)
        m_webBrowser->resize(m_webBrowser->width(), TwipsToPixels(*sizes.browserHeight));
}

void frmBrowser::brwWebBrowser_DownloadComplete()
{
    setWindowTitle(m_webBrowser->LocationName());
}

void frmBrowser::brwWebBrowser_NavigateComplete2()
{
    setWindowTitle(m_webBrowser->LocationName());
    m_suppressNavigate = true;
    // A page that moves on by itself forever must not grow the list without end.
    address_list::PutFirst(m_addressBox, m_webBrowser->LocationURL());
    // Selecting the first entry puts it into the box and counts as a click
    // on the box, which the flag turns away.
    m_addressBox->setCurrentIndex(0);
    m_addressBox->setEditText(address_list::AddressAt(m_addressBox, 0));
    cboAddress_Click();
    m_suppressNavigate = false;
}

void frmBrowser::cboAddress_Click()
{
    if (m_suppressNavigate)
        return;
    m_noticeBar->hide();
    m_busyTimer->start();
    m_webBrowser->Navigate(m_addressBox->currentText());
}

void frmBrowser::cboAddress_KeyPress(int keyAscii)
{
    if (keyAscii == kKeyAsciiEnter)
        cboAddress_Click();
}

void frmBrowser::timTimer_Timer()
{
    if (m_webBrowser->Busy()) {
        setWindowTitle(QStringLiteral("Working..."));
        return;
    }
    m_busyTimer->stop();
    setWindowTitle(m_webBrowser->LocationName());
}

void frmBrowser::tbToolBar_ButtonClick(QAction* button)
{
    m_noticeBar->hide();
    m_busyTimer->start();
    const QString key = button->property("Key").toString();
    // A call that fails (Back with no earlier page) is ignored.
    if (key == QLatin1String("Back")) {
        m_webBrowser->GoBack();
    } else if (key == QLatin1String("Forward")) {
        m_webBrowser->GoForward();
    } else if (key == QLatin1String("Refresh")) {
        m_webBrowser->Refresh();
    } else if (key == QLatin1String("Home")) {
        m_webBrowser->GoHome();
    } else if (key == QLatin1String("Search")) {
        m_webBrowser->GoSearch();
    } else if (key == QLatin1String("Stop")) {
        m_busyTimer->stop();
        m_webBrowser->Stop();
        setWindowTitle(m_webBrowser->LocationName());
    }
}
