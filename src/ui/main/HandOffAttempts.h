#pragma once

#include "query/HandOff.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class frmDefault;
class QWidget;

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

    bool retryPending() const { return m_pendingFrom.has_value(); }

signals:
    void engineStarted(long long processId);
    // The engine went through Wine: processId is Wine's start, which ends
    // once it has handed over to the engine; preparingPrefix, Wine has yet
    // to make its folder prefix first.
    void engineStartingThroughWine(long long processId, const QString& prefix, bool preparingPrefix);
    // The further attempt failed too; text is what the warning said.
    void gaveUp(const QString& text);

private:
    enum class From { FileSteps, Start };

    std::optional<HandOffFailure> attempt(From from);
    void offerRetry(const HandOffFailure& failure);
    void retry(unsigned generation);
    void warn(const HandOffFailure& failure);

    std::string m_workingDirectory;
    QueryRequestSource m_readRequest;
    DialogSource m_dialog;
    QPointer<QWidget> m_window;
    bool m_hasWindow = false;

    std::optional<From> m_pendingFrom;
    unsigned m_generation = 0; // tells a stale further attempt from the present one
    QMetaObject::Connection m_dialogClosed;
};

// The text of the warning after the further attempt failed too.
QString HandOffWarningText(const HandOffFailure& failure);
