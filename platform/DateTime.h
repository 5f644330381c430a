#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The program's date-time value: days since 1899-12-30 00:00 as a double, the fraction being the
// time of day. By convention 0 means "no date" and 1 means "now" where a caller says so.
using TDateTime = double;

namespace kalyx {

constexpr TDateTime kDateNone = 0.0;
constexpr TDateTime kDateNow = 1.0;
constexpr double kMsecPerDay = 86400000.0;

QDate dateTimeEpoch();

// Wall-clock conversions; no time zone is involved (a TDateTime has none).
TDateTime toDateTime(const QDateTime& value);
TDateTime toDateTime(const QDate& date, const QTime& time = QTime(0, 0));
QDateTime toQDateTime(TDateTime value);

// An impossible date or time (31 February, 25:00) raises EConvertError; it never becomes 0.
TDateTime encodeDate(int year, int month, int day);
TDateTime encodeTime(int hour, int minute, int second, int msec = 0);
TDateTime encodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);

struct DateTimeParts
{
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, msec = 0;
};
// Whether a value is a date the type can show: a finite number of days within the years of an Oracle
// DATE (4712 BC to 9999).
// A damaged stored value (1e308, nan) is none; the decoders below take it for no date.
bool isValidDateTime(TDateTime value);
// The longest span of days a length of time may hold (an INTERVAL DAY(9) is shorter); its seconds
// still fit 64 bits.
constexpr double kLongestSpanDays = 1e12;

// Decodes like the original run time: milliseconds are truncated, never rounded up into seconds.
// A value that is no valid date decodes as 0, the epoch.
DateTimeParts decodeDateTime(TDateTime value);
// The day (days since the epoch) and the milliseconds into it that decodeDateTime reads from a value.
struct DayAndMsecs
{
    qint64 day = 0, msecs = 0;
};
DayAndMsecs splitDateTime(TDateTime value);

// A wall time counted straight on from the epoch in microseconds (as drivers and the sandbox count
// it: -1.25 days is 1899-12-28 18:00) as the type's value, whose fraction before the epoch counts
// the time of day away from zero (-1.25 is 1899-12-29 06:00), and back. Lengths of time are no wall
// times: they stay plain day counts. The first is inline: a driver converts every date-time cell of
// a result with it.
inline TDateTime dateTimeFromWallMicros(qint64 micros)
{
    constexpr qint64 perDay = 86400000000LL;
    qint64 day = micros / perDay;
    qint64 rest = micros % perDay;
    if (rest < 0) {
        rest += perDay;
        --day;
    }
    const double frac = double(rest) / double(perDay);
    return day >= 0 ? double(day) + frac : double(day) - frac;
}
qint64 wallMicrosOf(TDateTime value);

// The run time's standard conversion with the program's fixed format settings
// ("dd.MM.yyyy hh:mm:ss"; a value without time of day shows the date only). A value that is no valid
// date shows as an empty text.
QString dateTimeToText(TDateTime value);
// The inverse of dateTimeToText; returns false when the text is no date-time in that format.
bool textToDateTime(const QString& text, TDateTime* out);

// The original's weekday numbering: 1 is Sunday, 7 is Saturday.
int dayOfWeek(const QDate& date);

} // namespace kalyx
