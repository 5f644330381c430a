#include "DateTime.h"

#include "Exception.h"

#include <cmath>

namespace kalyx {

namespace {
// The original run time's messages for impossible parts.
QDate checkedDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    if (!d.isValid() || year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return d;
}

QTime checkedTime(int hour, int minute, int second, int msec)
{
    const QTime t(hour, minute, second, msec);
    if (!t.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return t;
}
} // namespace

QDate dateTimeEpoch()
{
    return QDate(1899, 12, 30);
}

TDateTime toDateTime(const QDate& date, const QTime& time)
{
    const qint64 days = dateTimeEpoch().daysTo(date);
    const double frac = time.isValid() ? time.msecsSinceStartOfDay() / kMsecPerDay : 0.0;
    // Before the epoch the fraction counts away from zero, as in the original type.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

TDateTime toDateTime(const QDateTime& value)
{
    return toDateTime(value.date(), value.time());
}

bool isValidDateTime(TDateTime value)
{
    // The days an Oracle DATE holds (4712 BC to 9999-12-31); before the epoch the fraction counts away
    // from zero, so the whole days decide.
    static const double kFirstDay = double(dateTimeEpoch().daysTo(QDate(-4712, 1, 1)));
    static const double kLastDay = double(dateTimeEpoch().daysTo(QDate(9999, 12, 31)));
    if (!std::isfinite(value))
        return false;
    const double whole = std::trunc(value);
    return whole >= kFirstDay && whole <= kLastDay;
}

DayAndMsecs splitDateTime(TDateTime value)
{
    // Nothing below may convert a number out of the integers' range.
    if (!isValidDateTime(value))
        return {};
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    // Rounded to the millisecond first, as the original type did, so that 14:30:00 stored as
    // 14:29:59.9999999 reads back as 14:30:00.
    qint64 msecs = std::llround(frac * kMsecPerDay);
    if (msecs >= qint64(kMsecPerDay)) {
        msecs = 0;
        whole += value < 0 ? -1 : 1;
    }
    return {qint64(whole), msecs};
}

qint64 wallMicrosOf(TDateTime value)
{
    if (!isValidDateTime(value))
        return 0;
    // The whole days name the day on both sides of the epoch; the fraction is the time of day.
    const double whole = std::trunc(value);
    return qint64(whole) * 86400000000LL + std::llround(std::fabs(value - whole) * 86400e6);
}

DateTimeParts decodeDateTime(TDateTime value)
{
    DateTimeParts p;
    if (!isValidDateTime(value))
        return p;
    const auto [day, msecs] = splitDateTime(value);
    const QDate d = dateTimeEpoch().addDays(day);
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = int(msecs / 3600000);
    p.minute = int((msecs / 60000) % 60);
    p.second = int((msecs / 1000) % 60);
    p.msec = int(msecs % 1000);
    return p;
}

QDateTime toQDateTime(TDateTime value)
{
    const DateTimeParts p = decodeDateTime(value);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec));
}

TDateTime encodeDate(int year, int month, int day)
{
    return toDateTime(checkedDate(year, month, day));
}

TDateTime encodeTime(int hour, int minute, int second, int msec)
{
    checkedTime(hour, minute, second, msec);
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsecPerDay;
}

TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return toDateTime(checkedDate(year, month, day), checkedTime(hour, minute, second, msec));
}

QString dateTimeToText(TDateTime value)
{
    if (!isValidDateTime(value))
        return QString();
    const DateTimeParts p = decodeDateTime(value);
    QString text = QString::asprintf("%02d.%02d.%04d", p.day, p.month, p.year);
    if (p.hour || p.minute || p.second || p.msec)
        text += QString::asprintf(" %02d:%02d:%02d", p.hour, p.minute, p.second);
    return text;
}

bool textToDateTime(const QString& text, TDateTime* out)
{
    const QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            return false;
        dt = QDateTime(d, QTime(0, 0));
    }
    *out = toDateTime(dt);
    return true;
}

int dayOfWeek(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1;
}

} // namespace kalyx
