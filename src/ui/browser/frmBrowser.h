#pragma once

#include "ui/browser/AddressList.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QTimer;
class QToolBar;

namespace browser {
class WebBrowser;
} // namespace browser

// A small web browser window: toolbar, address box with the addresses
// visited in this window, the page, and "Working..." in the caption while
// a page loads. Each window is independent; nothing of it is saved.
class frmBrowser : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString StartingAddress READ StartingAddress WRITE setStartingAddress)
public:
    explicit frmBrowser(QWidget* parent = nullptr);
    ~frmBrowser() override;

    // Loaded when the window is first shown; set it before that. Empty:
    // nothing is loaded.
    QString StartingAddress() const { return m_startingAddress; }
    void setStartingAddress(const QString& address) { m_startingAddress = address; }

    // Makes the window, not yet shown, that a pop-up of this window's page
    // opens in. By default a new frmBrowser, which makes its own pop-ups'
    // windows the same way.
    using NewWindowFactory = std::function<QWidget*(const QString& startingAddress)>;
    void setNewWindowFactory(NewWindowFactory factory);

    // The manual's page about this window, which its F1 opens.
    static constexpr char kHelpPage[] = "browser.html";

    // Longest address the box keeps whole (the web engine's own limit).
    static constexpr int kMaxAddressLength = 2 * 1024 * 1024;
    // Most entries the address list keeps; the oldest goes first.
    static constexpr int kMaxAddresses = browser::address_list::kMaxEntries;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createToolBar();
    void createAddressStrip();
    void createNoticeBar();
    void showNotice(const QString& text);
    void placeNoticeBar();

    void Form_Load();
    void Form_Resize();
    void brwWebBrowser_DownloadComplete();
    void brwWebBrowser_NavigateComplete2();
    void cboAddress_Click();
    void cboAddress_KeyPress(int keyAscii);
    void timTimer_Timer();
    void tbToolBar_ButtonClick(QAction* button);

    QToolBar* m_toolBar = nullptr;
    QWidget* m_addressStrip = nullptr;
    QLabel* m_addressLabel = nullptr;
    QComboBox* m_addressBox = nullptr;
    browser::WebBrowser* m_webBrowser = nullptr;
    QTimer* m_busyTimer = nullptr;
    QWidget* m_noticeBar = nullptr;
    QLabel* m_noticeText = nullptr;

    QString m_startingAddress;
    bool m_suppressNavigate = false;
    bool m_loaded = false;
    bool m_editingFinishing = false;
};
