#pragma once

// The date and time panels of the status bar. Each sets its text only
// when the text changes and sleeps on a single-shot timer until then.

#include <QDateTime>
#include <QLabel>
#include <QTimer>

namespace wizard {

enum class ClockShows { Date, Time };

// The panel's text at a moment, in the user's short formats.
QString ClockText(ClockShows shows, const QDateTime& now);
// Milliseconds from now until that text next changes.
qint64 MsecsToNextChange(ClockShows shows, const QDateTime& now);

class ClockPanel : public QLabel
{
public:
    explicit ClockPanel(ClockShows shows, QWidget* parent = nullptr);

    // Shows moment from now on and no longer follows the clock, so that
    // pictures of the window are the same whenever they are made.
    void freezeAt(const QDateTime& moment);

private:
    void refresh();

    ClockShows m_shows;
    QTimer m_timer;
};

} // namespace wizard
