#include "ui/browser/BrowserWindows.h"

#include "shell/OpenWindows.h"
#include "ui/browser/WebBrowser.h"
#include "ui/browser/frmBrowser.h"

#include <QShortcut>

namespace browser {

using browser_channel::Bounded;
using browser_channel::Kind;
using browser_channel::Message;

BrowserWindows::BrowserWindows(Send send, QObject* parent)
    : QObject(parent)
    , m_send(std::move(send))
{ }

BrowserWindows::~BrowserWindows()
{
    for (const QPointer<frmBrowser>& window : std::as_const(m_windows)) {
        if (window)
            window->disconnect(this);
    }
}

void BrowserWindows::receive(const Message& message)
{
    switch (message.kind) {
    case Kind::Open:
        // Once the last window has gone the process is on its way out: a
        // window asked for meanwhile is not confirmed, and the program asks
        // a fresh process for it.
        if (!m_ending && !m_windows.contains(message.window))
            open(message.window, message.address, false)->show();
        break;
    case Kind::Close:
        close(message.window, message.ask);
        break;
    case Kind::Ping:
        m_send(browser_channel::Pong());
        break;
    case Kind::Opened:
    case Kind::Closed:
    case Kind::Kept:
    case Kind::Pong:
    case Kind::Loaded:
    case Kind::ShowHelpTopic:
        break;
    }
}

frmBrowser* BrowserWindows::open(const QString& name, const QString& address, bool byPage)
{
    auto* window = new frmBrowser();
    window->setStartingAddress(address);
    window->setNewWindowFactory([this](const QString& startingAddress) -> QWidget* {
        return open(QStringLiteral("p%1").arg(m_nextPopup++), startingAddress, true);
    });
    m_windows.insert(name, window);
    connect(window, &QObject::destroyed, this, [this, name] {
        tellClosed(name);
        m_told.remove(name);
        m_windows.remove(name);
        if (m_windows.isEmpty()) {
            m_ending = true;
            Q_EMIT lastWindowGone();
        }
    });
    if (auto* view = window->findChild<WebBrowser*>(QStringLiteral("brwWebBrowser"))) {
        connect(view, &QWebEngineView::loadFinished, this, [this, name, view](bool ok) {
            m_send(browser_channel::Loaded(
                name, ok, Bounded(view->LocationURL()), Bounded(view->LocationName())));
        });
    }
    // F1: the program's help viewer at the manual's page for the window,
    // as in the program's own windows; held down, once.
    auto* help = new QShortcut(QKeySequence::HelpContents, window);
    help->setObjectName(QStringLiteral("helpKey"));
    help->setAutoRepeat(false);
    connect(help, &QShortcut::activated, this,
        [this] { showHelpTopic(QString::fromLatin1(frmBrowser::kHelpPage)); });
    m_send(browser_channel::Opened(name, Bounded(address), byPage));
    return window;
}

void BrowserWindows::close(const QString& name, bool ask)
{
    const QPointer<frmBrowser> window = m_windows.value(name);
    if (!window) {
        tellClosed(name);
        return;
    }
    const bool askedBefore = !ClosingWithoutQuestions();
    if (!ask)
        SetClosingWithoutQuestions(true);
    // The download question, if any, runs a loop of its own in here.
    const bool closed = window->close();
    // Unless the program ended meanwhile, which closes everything.
    if (!ask && askedBefore && !m_programEnded)
        SetClosingWithoutQuestions(false);
    if (closed)
        tellClosed(name);
    else
        m_send(browser_channel::Kept(name));
}

void BrowserWindows::tellClosed(const QString& name)
{
    if (m_told.contains(name))
        return;
    m_told.insert(name);
    m_send(browser_channel::Closed(name));
}

void BrowserWindows::closeAllWithoutQuestions()
{
    m_programEnded = true;
    SetClosingWithoutQuestions(true);
    const QList<QPointer<frmBrowser>> windows = m_windows.values();
    for (const QPointer<frmBrowser>& window : windows) {
        if (window)
            window->close();
    }
}

void BrowserWindows::showHelpTopic(const QString& page)
{
    m_send(browser_channel::ShowHelpTopic(page));
}

frmBrowser* BrowserWindows::window(const QString& name) const
{
    return m_windows.value(name).data();
}

} // namespace browser
