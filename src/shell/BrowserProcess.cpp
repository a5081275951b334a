#include "shell/BrowserProcess.h"

#include "shell/BrowserProcessPlatform.h"
#include "shell/HelperPrograms.h"
#include "shell/OpenWindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>

using browser_channel::Kind;
using browser_channel::Message;

// Stands for one browser window in this process's open-window list. Never
// shown: closing it closes the window it stands for.
class BrowserProcess::StandIn : public QWidget
{
public:
    StandIn(BrowserProcess* owner, const QString& name)
        : QWidget(nullptr, Qt::Window)
        , m_owner(owner)
        , m_name(name)
    {
        setObjectName(QStringLiteral("frmBrowser"));
        setAttribute(Qt::WA_DeleteOnClose);
    }

    ~StandIn() override
    {
        // Gone without a close (the program ending): its window goes too.
        if (m_owner)
            m_owner->standInDestroyed(m_name);
    }

    QString name() const { return m_name; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_owner && !m_owner->closeWindow(m_name)) {
            event->ignore();
            return;
        }
        event->accept();
    }

private:
    QPointer<BrowserProcess> m_owner;
    QString m_name;
};

BrowserProcess* BrowserProcess::instance()
{
    static QPointer<BrowserProcess> process;
    if (!process) {
        process = new BrowserProcess(BrowserProgramPath(), QCoreApplication::instance());
        // While the application can still take windows away.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process.data(),
            &BrowserProcess::finishProcess);
    }
    return process.data();
}

BrowserProcess::BrowserProcess(const QString& program, QObject* parent)
    : QObject(parent)
    , m_program(program)
{
    m_pinger.setInterval(kPingIntervalMs);
    connect(&m_pinger, &QTimer::timeout, this, &BrowserProcess::ping);
}

BrowserProcess::~BrowserProcess()
{
    finishProcess();
}

QWidget* BrowserProcess::openWindow(const QString& address)
{
    const QString name = QStringLiteral("w%1").arg(m_nextName++);
    QWidget* standIn = addStandIn(name, address, false);
    if (running())
        send(browser_channel::Open(name, address));
    else
        start();
    return standIn;
}

QList<QWidget*> BrowserProcess::windows() const
{
    QList<QWidget*> standIns;
    for (const QString& name : m_order) {
        if (QWidget* standIn = m_windows.value(name).standIn)
            standIns.append(standIn);
    }
    return standIns;
}

QString BrowserProcess::windowName(const QWidget* standIn)
{
    const auto* own = dynamic_cast<const StandIn*>(standIn);
    return own ? own->name() : QString();
}

qint64 BrowserProcess::processId() const
{
    return running() ? m_process->processId() : 0;
}

bool BrowserProcess::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void BrowserProcess::start()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->deleteLater();
    }
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    // Its warnings (QtWebEngine's among them) go where this program's go.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    TieToThisProcess(*m_process);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &BrowserProcess::readChannel);
    connect(m_process, &QProcess::finished, this, &BrowserProcess::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, &BrowserProcess::onError);
    m_reader = {};
    m_heard = false;
    m_openedAny = false;
    m_endingAs.reset();
    m_sinceHeard.start();
    m_process->start();
    // Written once it runs: the window asked for now, and any that the
    // process before it ended without opening.
    for (const QString& name : m_order) {
        if (const Window& window = m_windows[name]; !window.confirmed)
            send(browser_channel::Open(name, window.address));
    }
    m_pinger.start();
}

void BrowserProcess::send(const Message& message)
{
    if (running())
        m_process->write(browser_channel::Encode(message));
}

void BrowserProcess::readChannel()
{
    if (!m_process)
        return;
    const QList<Message> messages = m_reader.take(m_process->readAllStandardOutput());
    for (const Message& message : messages)
        onMessage(message);
    if (m_reader.broken() && running() && !m_endingAs) {
        // Whatever speaks there is not the browser as this program knows it.
        m_endingAs = End::Crashed;
        m_process->kill();
    }
}

void BrowserProcess::onMessage(const Message& message)
{
    m_heard = true;
    m_sinceHeard.restart();
    switch (message.kind) {
    case Kind::Opened:
        m_openedAny = true;
        if (m_windows.contains(message.window))
            m_windows[message.window].confirmed = true;
        else if (message.byPage)
            addStandIn(message.window, message.address, true);
        break;
    case Kind::Closed:
        answer(message.window, false);
        forget(message.window, true);
        break;
    case Kind::Kept:
        answer(message.window, true);
        break;
    case Kind::Loaded:
        Q_EMIT pageLoaded(message.window, message.ok, message.address, message.title);
        break;
    case Kind::ShowHelpTopic:
        Q_EMIT helpTopicRequested(message.page);
        break;
    case Kind::Pong:
    case Kind::Open:
    case Kind::Close:
    case Kind::Ping:
        break;
    }
}

void BrowserProcess::ping()
{
    if (!running()) {
        m_pinger.stop();
        return;
    }
    // What came while this program was busy counts before the clock does.
    m_process->waitForReadyRead(0);
    if (!running() || m_endingAs)
        return;
    const int limit = m_heard ? m_hangTimeoutMs : std::max(m_hangTimeoutMs, kStartTimeoutMs);
    if (m_sinceHeard.elapsed() > limit) {
        m_endingAs = End::Hung;
        m_process->kill();
        return;
    }
    send(browser_channel::Ping());
}

void BrowserProcess::onError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;
    const QString detail = m_process->errorString();
    m_pinger.stop();
    dropWindows(false);
    Q_EMIT ended(End::CannotStart, detail);
}

void BrowserProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    m_pinger.stop();
    // The rest of what it said, "closed" among it, before it counts as gone.
    readChannel();
    const bool hadWindows = !m_windows.isEmpty();
    std::optional<End> why = m_endingAs;
    if (!why && (status != QProcess::NormalExit || exitCode != 0))
        why = End::Crashed;
    if (!why && !m_openedAny && hadWindows)
        why = End::CannotStart;
    if (why) {
        dropWindows(false);
        if (hadWindows || *why == End::Hung)
            Q_EMIT ended(*why,
                *why == End::CannotStart ? QStringLiteral("it ended before it opened a window.") : QString());
        return;
    }
    // It ended by itself, its last window closed, while a window asked for
    // was on its way: that one gets a fresh process.
    dropWindows(true);
    if (!m_windows.isEmpty())
        start();
}

void BrowserProcess::dropWindows(bool keepUnconfirmed)
{
    const QList<QString> names = m_order;
    for (const QString& name : names) {
        if (!keepUnconfirmed || m_windows.value(name).confirmed)
            forget(name, true);
    }
    wakeWaits();
}

QWidget* BrowserProcess::addStandIn(const QString& name, const QString& address, bool confirmed)
{
    auto* standIn = new StandIn(this, name);
    m_windows.insert(name, { standIn, address, confirmed });
    m_order.append(name);
    RegisterOpenWindow(standIn);
    return standIn;
}

void BrowserProcess::forget(const QString& name, bool dropStandIn)
{
    const Window window = m_windows.take(name);
    m_order.removeAll(name);
    if (dropStandIn && window.standIn)
        window.standIn->deleteLater();
}

void BrowserProcess::standInDestroyed(const QString& name)
{
    if (!m_windows.contains(name))
        return;
    send(browser_channel::Close(name, false));
    forget(name, false);
}

bool BrowserProcess::closeWindow(const QString& name)
{
    if (!m_windows.contains(name) || !running())
        return true;
    m_answers.insert(name, std::nullopt);
    send(browser_channel::Close(name, !ClosingWithoutQuestions()));
    // The user may be asked about downloads there: as long as that takes.
    // The loop also ends when the process does, or when the program leaves
    // every loop on its way out.
    QEventLoop loop;
    m_waits.append(&loop);
    if (!m_answers.value(name) && m_windows.contains(name) && running())
        loop.exec();
    m_waits.removeAll(&loop);
    return !m_answers.take(name).value_or(false);
}

void BrowserProcess::answer(const QString& name, bool kept)
{
    if (!m_answers.contains(name))
        return;
    m_answers[name] = kept;
    wakeWaits();
}

void BrowserProcess::wakeWaits()
{
    for (const QPointer<QEventLoop>& loop : m_waits) {
        if (loop)
            loop->quit();
    }
}

void BrowserProcess::finishProcess()
{
    m_pinger.stop();
    if (running()) {
        // End of its input: it closes its windows without questions and
        // ends. A process that does not is ended. Nobody is told: the
        // program is ending.
        m_process->disconnect(this);
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    const QList<QString> names = m_order;
    for (const QString& name : names) {
        QPointer<QWidget> standIn = m_windows.value(name).standIn;
        forget(name, false);
        delete standIn.data();
    }
    wakeWaits();
}
