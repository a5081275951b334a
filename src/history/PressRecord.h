#pragma once

// One press of "Execute Database Query" as the history keeps it: when, the
// request, the exact bytes of both files, how it ended, where and by which
// version of the program, and which earlier press it made again.

#include "query/HandOff.h"
#include "query/QueryRequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace history {

// How an attempt failed: its step by name and the sentence of
// DescribeHandOffFailure.
struct AttemptFailure
{
    QString step;
    QString reason;

    bool operator==(const AttemptFailure&) const = default;
};

AttemptFailure FailureOf(const HandOffFailure& failure);

struct PressOutcome
{
    // The press itself; none: the engine started.
    std::optional<AttemptFailure> failure;
    // The further attempt once "Default Values" was closed, and its
    // failure (none: the engine started then).
    bool retried = false;
    std::optional<AttemptFailure> retryFailure;

    bool engineStarted() const { return !failure || (retried && !retryFailure); }
    bool operator==(const PressOutcome&) const = default;
};

// "Engine started", "Engine started on the second attempt", or what failed.
QString OutcomeSummary(const PressOutcome& outcome);

struct PressRecord
{
    qint64 number = 0; // given by the history; 0 before
    QDateTime pressedAt; // UTC
    QueryRequest request;
    QByteArray parameterFile; // variable.txt as written
    QByteArray stateListFile; // getstate.txt as written
    PressOutcome outcome;
    QString workingDirectory;
    QString programVersion;
    std::optional<qint64> repeats; // the press this one made again

    EngineFileBytes files() const { return { parameterFile.toStdString(), stateListFile.toStdString() }; }
    bool operator==(const PressRecord&) const = default;
};

// "1.0.0", the version the About box shows.
QString ProgramVersion();

} // namespace history
