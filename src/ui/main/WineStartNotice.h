#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLabel;

namespace wizard {

// What the status bar's "Status" panel says while Wine starts the engine:
// that Wine starts it, and on the first start in a prefix that Wine is
// preparing that folder, which shows nothing of the program for some
// seconds. The panel reads as before once Wine's start has ended (it ends
// when it has handed over to the engine, whose window then opens), or
// after the longest wait at most. A later start replaces the notice.
class WineStartNotice : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLongestMs = 30000;

    explicit WineStartNotice(QLabel* panel, int longestMs = kLongestMs, QObject* parent = nullptr);

    void show(long long processId, const QString& prefix, bool preparingPrefix);

    static QString text(const QString& prefix, bool preparingPrefix);

private:
    void end();

    QPointer<QLabel> m_panel;
    QString m_restingText;
    QTimer m_longest;
    long long m_processId = 0;
};

} // namespace wizard
