#include "ui/main/ClockPanel.h"

#include <QLocale>

#include <algorithm>
#include <climits>

namespace wizard {

namespace {

// A little past the change, so the panel never wakes just before it.
constexpr qint64 kMargin = 5;

// Hours and minutes of the user's short format: a panel showing seconds
// would wake the program every second for nothing anyone needs. Each run
// of "s" goes, with a ":" or "." just before it. Scanned by hand: a regular
// expression here would load its engine at every start.
QString TimeFormat()
{
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    const auto isSecond
        = [&format](qsizetype i) { return i < format.size() && format[i] == QLatin1Char('s'); };
    QString kept;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if ((c == QLatin1Char(':') || c == QLatin1Char('.')) && isSecond(i + 1))
            continue;
        if (isSecond(i))
            continue;
        kept += c;
    }
    return kept.trimmed();
}

} // namespace

QString ClockText(ClockShows shows, const QDateTime& now)
{
    const QLocale locale;
    if (shows == ClockShows::Date)
        return locale.toString(now.date(), QLocale::ShortFormat);
    return locale.toString(now.time(), TimeFormat());
}

qint64 MsecsToNextChange(ClockShows shows, const QDateTime& now)
{
    if (shows == ClockShows::Date)
        return now.msecsTo(QDateTime(now.date().addDays(1), QTime(0, 0))) + kMargin;
    const QTime time = now.time();
    return 60000 - (time.second() * 1000 + time.msec()) + kMargin;
}

ClockPanel::ClockPanel(ClockShows shows, QWidget* parent)
    : QLabel(parent)
    , m_shows(shows)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockPanel::refresh);
    refresh();
}

void ClockPanel::freezeAt(const QDateTime& moment)
{
    m_timer.stop();
    setText(ClockText(m_shows, moment));
}

void ClockPanel::refresh()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString text = ClockText(m_shows, now);
    if (text != this->text())
        setText(text);
    m_timer.start(static_cast<int>(std::min<qint64>(MsecsToNextChange(m_shows, now), INT_MAX)));
}

} // namespace wizard
