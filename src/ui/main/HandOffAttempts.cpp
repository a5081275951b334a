/*
 * Carries one press through its first attempt and, if that fails, one further attempt. Both kinds
 * of press meet in start(), which runs attempt(); a failure there makes offerRetry() show the
 * dialog and note where to resume. Closing the dialog queues retry(), which runs attempt() again
 * and warns if that fails too. The generation number and the pending starting point, both renewed
 * by each press, decide whether a queued retry still counts.
 */
#include "ui/main/HandOffAttempts.h"

#include "query/EngineFiles.h"
#include "shell/EngineReaper.h"
#include "shell/HelperPrograms.h"
#include "shell/Identity.h"
#include "shell/ProgramEnvironment.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/main/HandOffPath.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace wizard {

QString HandOffWarningText(const HandOffFailure& failure)
{
    QString text = QStringLiteral("The query could not be handed to the query engine.\n\n")
        + FromHandOffPath(DescribeHandOffFailure(failure));
    // Right after installing there is no working directory, or no engine
    // in it: say what goes where.
    if (failure.error != std::errc::no_such_file_or_directory)
        return text;
    // Dropping the last component of the failed path gives the folder to name: /work/engine gives
    // /work.
    const QString folder = QDir::toNativeSeparators(QFileInfo(FromHandOffPath(failure.path)).path());
    const QString standIn = QDir::toNativeSeparators(StandInEnginePath());
    const QLatin1String engine(kEngineFileName);
    if (failure.step == HandOffStep::OpenParameterFile)
        text += QStringLiteral(
            "\n\nThe working directory %1 does not exist. Make it and put the query engine %2 "
            "there: the real engine, or the stand-in engine that comes with this program, %3.")
                    .arg(folder, engine, standIn);
    else if (failure.step == HandOffStep::StartEngine)
        text += QStringLiteral(
            "\n\nThe query engine %1 belongs in the working directory %2. Put the real engine "
            "there, or copy there the stand-in engine that comes with this program, %3.")
                    .arg(engine, folder, standIn);
    return text;
}

HandOffAttempts::HandOffAttempts(QString workingDirectory, QueryRequestSource readRequest,
    DialogSource dialog, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_workingDirectory(HandOffPath(workingDirectory))
    , m_readRequest(std::move(readRequest))
    , m_dialog(std::move(dialog))
    , m_window(window)
    , m_hasWindow(window != nullptr)
{ }

void HandOffAttempts::press()
{
    // Without this, a press after a stored one would write the stored bytes again instead of
    // reading the window.
    m_stored.reset();
    start();
}

void HandOffAttempts::pressStored(EngineFileBytes files)
{
    m_stored = std::move(files);
    start();
}

void HandOffAttempts::start()
{
    // A retry already queued by an earlier dialog carries the old number, so it finds itself stale
    // even though disconnecting can no longer stop it.
    ++m_generation;
    m_pendingFrom.reset();
    disconnect(m_dialogClosed);
    if (const std::optional<HandOffFailure> failure = attempt(From::FileSteps, false))
        offerRetry(*failure);
}

std::optional<HandOffFailure> HandOffAttempts::attempt(From from, bool further)
{
    HandOffAttemptEnd end { m_generation, further, std::nullopt, std::nullopt };
    const std::vector<EngineVariable> variables = EngineVariables();
    EngineStart start;
    if (from == From::Start)
        start = StartEngine(m_workingDirectory, variables);
    else if (m_stored)
        start = RunHandOffSteps(m_workingDirectory, *m_stored, variables);
    else
        start = RunHandOffSteps(
            m_workingDirectory,
            [&] {
                // Kept in the record before the steps go on, so attemptEnded carries the request
                // even when a later step fails.
                end.request = m_readRequest();
                return *end.request;
            },
            variables);
    if (!start.failure) {
        EngineReaper::instance()->watch(start.processId);
        emit engineStarted(start.processId);
        if (start.wine)
            emit engineStartingThroughWine(
                start.processId, FromHandOffPath(start.wine->prefix), start.wine->preparingPrefix);
    }
    // Set before attemptEnded goes out, so listeners see the final outcome; an empty failure means
    // the engine started.
    end.failure = start.failure;
    emit attemptEnded(end);
    return end.failure;
}

void HandOffAttempts::offerRetry(const HandOffFailure& failure)
{
    // With no dialog to close, the press ends here: nothing is pending and no warning appears.
    frmDefault* dialog = m_dialog ? m_dialog() : nullptr;
    if (!dialog)
        return;
    // A failure at StartEngine resumes at the start alone, leaving the written files as they are;
    // a failed file step repeats them all.
    m_pendingFrom = IsFileStep(failure.step) ? From::FileSteps : From::Start;
    const unsigned generation = m_generation;
    // Queued: the dialog is still inside its close (and may be about to be
    // destroyed) when it tells us; the warning must not open in there.
    m_dialogClosed = connect(dialog, &frmDefault::closedByUser, this, [this, generation] {
        // One closing gives one retry; the dialog may be shown and closed again later.
        disconnect(m_dialogClosed);
        QMetaObject::invokeMethod(
            this, [this, generation] { retry(generation); }, Qt::QueuedConnection);
    });
    dialog->showAsItIs();
}

void HandOffAttempts::retry(unsigned generation)
{
    if (generation != m_generation || !m_pendingFrom)
        return;
    const From from = *m_pendingFrom;
    m_pendingFrom.reset();
    // m_window turns null when the window is destroyed, so m_hasWindow tells that case from never
    // having had one, where the retry goes ahead.
    if (m_hasWindow && (!m_window || !m_window->isVisible()))
        return;
    if (const std::optional<HandOffFailure> failure = attempt(from, true))
        warn(*failure);
}

void HandOffAttempts::warn(const HandOffFailure& failure)
{
    const QString text = HandOffWarningText(failure);
    // This returns only once the user has dismissed the box, so gaveUp follows the closing.
    QMessageBox::warning(m_window, QLatin1String(identity::kTitle), text);
    emit gaveUp(text);
}

} // namespace wizard
