/*
 * Turns the results of a press into the texts its record holds: a stable step name with a reason,
 * a one-line outcome, and the program's version.
 */
#include "history/PressRecord.h"

#include "shell/BuildConfig.h"

#include <QFile>

namespace history {

namespace {

// The names the history stores, which stay when the steps are renumbered.
QString StepName(HandOffStep step)
{
    // Stored names are spelled out here, so renaming an enumerator must leave its string alone or
    // older records will no longer match. A new step needs its own case, or it is stored as
    // "Unknown".
    switch (step) {
    case HandOffStep::OpenParameterFile:
        return QStringLiteral("OpenParameterFile");
    case HandOffStep::OpenStateListFile:
        return QStringLiteral("OpenStateListFile");
    case HandOffStep::WriteParameterFile:
        return QStringLiteral("WriteParameterFile");
    case HandOffStep::CloseParameterFile:
        return QStringLiteral("CloseParameterFile");
    case HandOffStep::WriteStateListFile:
        return QStringLiteral("WriteStateListFile");
    case HandOffStep::CloseStateListFile:
        return QStringLiteral("CloseStateListFile");
    case HandOffStep::ReplaceParameterFile:
        return QStringLiteral("ReplaceParameterFile");
    case HandOffStep::ReplaceStateListFile:
        return QStringLiteral("ReplaceStateListFile");
    case HandOffStep::StartEngine:
        return QStringLiteral("StartEngine");
    case HandOffStep::LockEngineFiles:
        return QStringLiteral("LockEngineFiles");
    case HandOffStep::ShowWorkingDirectoryToWine:
        return QStringLiteral("ShowWorkingDirectoryToWine");
    }
    return QStringLiteral("Unknown");
}

} // namespace

AttemptFailure FailureOf(const HandOffFailure& failure)
{
    // The description is decoded as file names are, so that paths within it come out in the
    // system's file name encoding.
    return { StepName(failure.step),
        QFile::decodeName(QByteArray::fromStdString(DescribeHandOffFailure(failure))) };
}

// The order of the tests matters: no first failure means success at once, and a retry without a
// failure of its own means the second attempt worked. With both failures set, only the second
// reason is shown.
QString OutcomeSummary(const PressOutcome& outcome)
{
    if (!outcome.failure)
        return QStringLiteral("Engine started");
    if (outcome.retried && !outcome.retryFailure)
        return QStringLiteral("Engine started on the second attempt");
    if (outcome.retried)
        return QStringLiteral("Failed twice: ") + outcome.retryFailure->reason;
    return QStringLiteral("Failed: ") + outcome.failure->reason;
}

QString ProgramVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(build_config::kVersionMajor)
        .arg(build_config::kVersionMinor)
        .arg(build_config::kVersionPatch);
}

} // namespace history
