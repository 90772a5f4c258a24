#pragma once
// The schedule of `vellumar autopost --schedule START --every DURATION` as typed.
#include <QDateTime>
#include <QString>

namespace vellumar {

// START in the local time zone: "2027-01-05T07:00" (or with a blank for the T, seconds
// allowed), "today 07:00" or "tomorrow 07:00". Throws InputError naming the text.
QDateTime parseScheduleStart(const QString &text, const QDateTime &now = QDateTime::currentDateTime());

// DURATION as whole days, hours and minutes, one or more: "1d", "12h", "90m", "1d12h".
// Returns seconds (more than 0, at most 366 days). Throws InputError naming the text.
qint64 parseDuration(const QString &text);

} // namespace vellumar
