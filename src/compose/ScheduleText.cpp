#include "compose/ScheduleText.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace vellumar {

QDateTime parseScheduleStart(const QString &text, const QDateTime &now)
{
    const QString typed = text.trimmed();
    static const QRegularExpression relative(QStringLiteral("^(today|tomorrow)\\s+(\\d{1,2}):(\\d{2})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = relative.match(typed);
    QDateTime start;
    if (m.hasMatch()) {
        const QTime time(m.captured(2).toInt(), m.captured(3).toInt());
        const QDate day = now.toLocalTime().date().addDays(m.captured(1).compare(QLatin1String("tomorrow"), Qt::CaseInsensitive) == 0 ? 1 : 0);
        if (time.isValid())
            start = QDateTime(day, time);
    } else {
        for (const QString &format : {QStringLiteral("yyyy-MM-ddTHH:mm"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                      QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm:ss")}) {
            start = QDateTime::fromString(typed, format);
            if (start.isValid())
                break;
        }
    }
    if (!start.isValid())
        throw InputError(QCoreApplication::translate("AutoPost", "The start \"%1\" cannot be read: write a local date and time such as "
                                                                 "2027-01-05T07:00, or tomorrow 07:00.")
                             .arg(text));
    return start;
}

qint64 parseDuration(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^(?:\\d+[dhm])+$"));
    static const QRegularExpression part(QStringLiteral("(\\d+)([dhm])"));
    const QString typed = text.trimmed().toLower();
    qint64 seconds = 0;
    bool fits = whole.match(typed).hasMatch();
    for (auto it = part.globalMatch(typed); fits && it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qint64 unit = m.captured(2) == QLatin1String("d") ? 86400 : m.captured(2) == QLatin1String("h") ? 3600 : 60;
        const qint64 count = m.captured(1).left(7).toLongLong();
        fits = m.captured(1).size() <= 6;
        seconds += count * unit;
    }
    if (!fits || seconds <= 0 || seconds > 366 * 86400)
        throw InputError(QCoreApplication::translate("AutoPost", "The interval \"%1\" cannot be read: write days, hours or minutes such as "
                                                                 "1d, 12h, 90m or 1d12h (more than 0, at most 366 days).")
                             .arg(text));
    return seconds;
}

} // namespace vellumar
