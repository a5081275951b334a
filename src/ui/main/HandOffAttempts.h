#pragma once

#include "query/HandOff.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class frmDefault;
class QWidget;

namespace wizard {

// How one attempt of a press ended, for a record of presses.
struct HandOffAttemptEnd
{
    unsigned press = 0; // the press it belongs to, counted by the attempts
    bool furtherAttempt = false; // the one after "Default Values"
    std::optional<HandOffFailure> failure; // none: the engine started
    // What the attempt read from the window and wrote; none where it read
    // nothing (stored bytes, the start tried alone, a failure before the
    // request is read).
    std::optional<QueryRequest> request;
};

// One press of "Execute Database Query" and its single further attempt.
// A failed press shows the "Default Values" dialog; when the user closes
// it, the failed step is tried once more (after a file step, all file
// steps from the first; after the start, the start alone). A second
// failure is told in a warning naming the path and the system's reason.
// A new press drops a further attempt still waiting for the dialog.
class HandOffAttempts : public QObject
{
    Q_OBJECT
public:
    using DialogSource = std::function<frmDefault*()>;

    // window: the owner of the warning; while it is hidden (the program is
    // closing, which closes the dialog too) a waiting attempt is dropped.
    HandOffAttempts(QString workingDirectory, QueryRequestSource readRequest, DialogSource dialog,
        QWidget* window, QObject* parent = nullptr);

    void press();
    // A press of files recorded before ("Run Again"): their bytes written
    // as they are, with the same lock, checks and failure path, the
    // further attempt included.
    void pressStored(EngineFileBytes files);

    bool retryPending() const { return m_pendingFrom.has_value(); }

signals:
    void engineStarted(long long processId);
    // The engine went through Wine: processId is Wine's start, which ends
    // once it has handed over to the engine; preparingPrefix, Wine has yet
    // to make its folder prefix first.
    void engineStartingThroughWine(long long processId, const QString& prefix, bool preparingPrefix);
    // After every attempt, once its outcome is known.
    void attemptEnded(const HandOffAttemptEnd& end);
    // The further attempt failed too; text is what the warning said.
    void gaveUp(const QString& text);

private:
    enum class From { FileSteps, Start };

    void start();
    std::optional<HandOffFailure> attempt(From from, bool further);
    void offerRetry(const HandOffFailure& failure);
    void retry(unsigned generation);
    void warn(const HandOffFailure& failure);

    std::string m_workingDirectory;
    QueryRequestSource m_readRequest;
    DialogSource m_dialog;
    QPointer<QWidget> m_window;
    bool m_hasWindow = false;

    std::optional<EngineFileBytes> m_stored; // what the present press writes, if not the window
    std::optional<From> m_pendingFrom;
    unsigned m_generation = 0; // tells a stale further attempt from the present one
    QMetaObject::Connection m_dialogClosed;
};

// The text of the warning after the further attempt failed too.
QString HandOffWarningText(const HandOffFailure& failure);

} // namespace wizard
