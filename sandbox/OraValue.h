#pragma once

#include <QString>

#include <optional>

// Values as the sandbox stores them in SQLite. Date-time kinds are kept as text in fixed formats,
// so that their kind can be told from the text alone and they sort as text:
//   DATE                      "YYYY-MM-DD HH:MM:SS"
//   TIMESTAMP                 "YYYY-MM-DD HH:MM:SS.FFFFFF"
//   TIMESTAMP WITH TIME ZONE  "YYYY-MM-DD HH:MM:SS.FFFFFF +HH:MM", or with a region named after the offset in force
//                             "YYYY-MM-DD HH:MM:SS.FFFFFF +01:00 Europe/Prague" (the offset settles the repeated
//                             hour when the clocks go back; every form still begins with its wall time)
//   INTERVAL DAY TO SECOND    "+DDDDDDDDD HH:MM:SS.FFFFFF" (Oracle's own text of the type)
namespace sandbox {

// A date-time or interval carries its kind through SQL expressions as this SQLite subtype of its stored text: a
// function's result, a bound date-time and a column the translator knows to be one are marked, so that a text of
// the same shape stays a text.
constexpr unsigned int kTimeSubtype = 'T';

enum class TimeKind
{
    None,
    Date,
    Timestamp,
    TimestampTz,
    Interval
};

struct OraTime
{
    TimeKind kind = TimeKind::None;
    qint64 micros = 0; // wall time in microseconds since 1899-12-30 00:00, or an interval's length
    int tzMinutes = 0; // offset east of UTC, for TimestampTz (the one in force at this moment for a region)
    int region = 0;    // a time-zone region (regionName()), 0 for a fixed offset

    bool isDateLike() const
    {
        return kind == TimeKind::Date || kind == TimeKind::Timestamp || kind == TimeKind::TimestampTz;
    }
    qint64 utcMicros() const { return micros - qint64(tzMinutes) * 60000000; }
    double days() const { return double(micros) / 86400e6; }
};

constexpr qint64 kMicrosPerDay = 86400000000LL;
// The longest interval the sandbox keeps: its length in microseconds must fit 64 bits.
constexpr qint64 kMaxIntervalDays = 99999999;
constexpr qint64 kMaxIntervalMicros = (kMaxIntervalDays + 1) * kMicrosPerDay - 1;

// A number rounded to an integer, or none when it is no finite number within 64 bits: a double outside the
// range must never be cast (the result would be undefined).
std::optional<qint64> roundedInt64(double value);
// The same, clamped into the range instead; NaN gives 0. For counts and positions, where any value beyond
// the range means "all" or "none".
qint64 clampedInt64(double value);
int clampedInt(double value);
// Checked results of date-time arithmetic: a date outside the years 1 to 9999 fails with ORA-01841, an
// interval beyond kMaxIntervalMicros with ORA-01873.
qint64 checkedDateMicros(long double micros);
qint64 checkedIntervalMicros(long double micros);

// Recognises a stored date-time text; None for anything else.
OraTime classifyTime(QStringView text);
// The same for an ASCII text in one of the forms the sandbox stores with digits where the form has them
// (a date, a time stamp, one with an offset, an interval), read straight from its bytes; none for any
// other text, which classifyTime then reads.
std::optional<OraTime> classifyStoredTime(const char* text, int size);
// The parts of an interval in the form the sandbox stores ("+DDDDDDDDD HH:MI:SS.FFFFFF"), read from its bytes
// with digits where the form has them, whatever their range; none for any other text.
struct StoredInterval
{
    bool negative = false;
    qint64 days = 0, hours = 0, minutes = 0, seconds = 0, micros = 0;
    qint64 length() const
    {
        const qint64 v =
            days * kMicrosPerDay + hours * 3600000000LL + minutes * 60000000LL + seconds * 1000000LL + micros;
        return negative ? -v : v;
    }
};
std::optional<StoredInterval> readStoredInterval(const char* text, int size);
QString storeTime(const OraTime& t);
// Oracle's text of an INTERVAL DAY(dayDigits) TO SECOND(fractionDigits) value, seconds rounded.
QString intervalText(qint64 micros, int dayDigits, int fractionDigits);
OraTime makeDate(qint64 micros);
OraTime makeTimestamp(qint64 micros);
OraTime makeTimestampTz(qint64 micros, int tzMinutes);
OraTime makeInterval(qint64 micros);
// Time-zone regions from the system's time-zone database: an id for a region name (any case), 0 when there is
// no such region; its name as the database spells it.
int regionId(QStringView name);
QString regionName(int region);
// The offset (minutes east of UTC) and the abbreviation (CET, CEST, EDT...) of a region at a UTC moment.
int regionOffset(int region, qint64 utcMicros);
QString regionAbbreviation(int region, qint64 utcMicros);
// A UTC moment as a time stamp in a region, or in the zone of another time stamp with a zone.
OraTime makeRegionTime(qint64 utcMicros, int region);
OraTime inZoneOf(qint64 utcMicros, const OraTime& zoned);
// The UTC moment of a wall time in a region. A wall time the clocks skip fails with ORA-01878; one they pass
// twice is taken in standard time unless the abbreviation given names the daylight-saving one.
qint64 regionUtcOfWall(qint64 wallMicros, int region, const QString& abbreviation = QString());
// The same for the scheduler, which must always find a moment after afterUtc: a skipped wall time runs as late
// as the clocks went forward, a repeated one at its first pass after afterUtc.
qint64 regionUtcOfWallLenient(qint64 wallMicros, int region, qint64 afterUtc);
// A time zone as Oracle writes one in AT TIME ZONE or TZR: an offset "[+|-]hh:mi" or a region name;
// ORA-01882 for an unknown region, ORA-01857 for a bad offset.
struct ZoneSpec
{
    int tzMinutes = 0;
    int region = 0;
};
ZoneSpec parseZone(const QString& text);
OraTime atZone(const OraTime& t, const ZoneSpec& zone);
OraTime toKind(const OraTime& t, TimeKind kind, int sessionTzMinutes);

// Calendar fields of a wall time.
struct TimeFields
{
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, micro = 0;
};
TimeFields fieldsOf(qint64 micros);
std::optional<qint64> microsOf(const TimeFields& f);
QString tzText(int tzMinutes);

// TO_CHAR with an Oracle format mask; an empty mask uses the session's default formats
// (DD-MON-RR, DD-MON-RR HH.MI.SSXFF AM, DD-MON-RR HH.MI.SSXFF AM TZR). Throws OraError on a bad mask.
QString oraToChar(const OraTime& t, const QString& mask);
// The same written as ASCII into buffer: its length, or -1 when the text is not ASCII (a literal of the mask)
// or longer than capacity, or the value is an interval.
int oraToCharAscii(const OraTime& t, const QString& mask, char* buffer, int capacity);
// TO_DATE / TO_TIMESTAMP parsing with Oracle's lenient matching of punctuation.
OraTime oraToDate(const QString& text, const QString& mask, TimeKind kind, int sessionTzMinutes, qint64 nowMicros);

// An Oracle error: the text is the first line ("ORA-nnnnn: ..."), code the number.
struct OraError
{
    int code;
    QString text;
    QString function = {}; // the function a call with a wrong number of arguments names, when known
};
[[noreturn]] void throwOra(int code, const QString& message);

} // namespace sandbox
