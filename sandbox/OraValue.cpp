#include "OraValue.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTimeZone>
#include <QVarLengthArray>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sandbox {

namespace {

const qint64 kEpochJulian = QDate(1899, 12, 30).toJulianDay();

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

bool digitsAt(QStringView s, int pos, int n)
{
    if (pos + n > s.size())
        return false;
    for (int i = 0; i < n; ++i)
        if (!s[pos + i].isDigit())
            return false;
    return true;
}

int num(QStringView s, int pos, int n)
{
    // Stored times are read field by field for every value a query touches: plain digits are added up
    // directly, anything else is left to the general conversion.
    if (pos >= 0 && pos + n <= s.size()) {
        int v = 0;
        bool digits = n > 0;
        for (int i = 0; i < n && digits; ++i) {
            const char16_t c = s[pos + i].unicode();
            digits = c >= u'0' && c <= u'9';
            v = v * 10 + int(c - u'0');
        }
        if (digits)
            return v;
    }
    return s.mid(pos, n).toInt();
}

QString pad(qint64 v, int width)
{
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

// The text of one formatted value, built in place and made a string once.
class TextBuilder
{
public:
    TextBuilder& operator+=(QLatin1Char c)
    {
        m_chars.append(QChar(c));
        return *this;
    }
    TextBuilder& operator+=(QStringView s)
    {
        m_chars.append(s.data(), s.size());
        return *this;
    }
    TextBuilder& operator+=(QLatin1String s)
    {
        for (const char c : s)
            m_chars.append(QChar(QLatin1Char(c)));
        return *this;
    }
    QString toString() const { return QString(m_chars.constData(), m_chars.size()); }

private:
    QVarLengthArray<QChar, 96> m_chars;
};

// The same for a text that must be ASCII, written into a buffer of the caller's; anything else fails it.
class AsciiBuilder
{
public:
    AsciiBuilder(char* buffer, int capacity) : m_buffer(buffer), m_capacity(capacity) {}
    AsciiBuilder& operator+=(QLatin1Char c)
    {
        put(char16_t(c.unicode()));
        return *this;
    }
    AsciiBuilder& operator+=(QStringView s)
    {
        for (const QChar c : s)
            put(c.unicode());
        return *this;
    }
    AsciiBuilder& operator+=(QLatin1String s)
    {
        for (const char c : s)
            put(char16_t(uchar(c)));
        return *this;
    }
    int length() const { return m_ok ? m_size : -1; }

private:
    void put(char16_t c)
    {
        if (c >= 0x80 || m_size >= m_capacity)
            m_ok = false;
        else
            m_buffer[m_size++] = char(c);
    }
    char* m_buffer;
    int m_capacity;
    int m_size = 0;
    bool m_ok = true;
};

// pad() written straight onto the end of out: the formatting of many values allocates nothing per field.
template <typename Out> void appendPadded(Out& out, qint64 v, int width)
{
    if (v < 0) {
        out += pad(v, width);
        return;
    }
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}

// caseLike() of an upper-case ASCII word, appended to out.
template <typename Out> void appendCaseLike(Out& out, const char* word, int size, const QString& maskToken)
{
    const bool lower = maskToken.isEmpty() || maskToken[0].isLower();
    const bool capital = !lower && maskToken.size() > 1 && maskToken[1].isLower();
    for (int i = 0; i < size; ++i) {
        const char c = word[i];
        const bool low = lower || (capital && i > 0);
        out += QLatin1Char(low && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back: QDate's arithmetic without
// its general calendar machinery, for the years 1 to 9999 every stored time has.
constexpr int kFirstFastYear = 1, kLastFastYear = 9999;

qint64 daysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int* year, int* month, int* day)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    *day = int(doy - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(yoe + era * 400 + (*month <= 2));
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// 1899-12-30, the day the sandbox counts from, as days since 1970-01-01.
constexpr qint64 kEpochFrom1970 = -25569;

// Oracle's case rule for words in masks: "MON" upper, "Mon" capitalised, "mon" lower.
QString caseLike(const QString& word, const QString& maskToken)
{
    if (maskToken.isEmpty() || maskToken[0].isLower())
        return word.toLower();
    if (maskToken.size() > 1 && maskToken[1].isLower())
        return word.left(1).toUpper() + word.mid(1).toLower();
    return word.toUpper();
}

} // namespace

std::optional<qint64> roundedInt64(double value)
{
    // 2^63 is the first double beyond the range.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        return std::nullopt;
    const double r = std::round(value);
    if (r >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(r);
}

qint64 clampedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

int clampedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return int(value);
}

qint64 checkedDateMicros(long double micros)
{
    // 0001-01-01 00:00:00 and 9999-12-31 23:59:59.999999 as microseconds since 1899-12-30.
    static const qint64 first = *microsOf({1, 1, 1, 0, 0, 0, 0});
    static const qint64 last = *microsOf({9999, 12, 31, 23, 59, 59, 999999});
    if (!(micros >= first && micros <= last))
        throwOra(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    return qint64(micros);
}

qint64 checkedIntervalMicros(long double micros)
{
    if (!(micros >= -kMaxIntervalMicros && micros <= kMaxIntervalMicros))
        throwOra(1873, QStringLiteral("the leading precision of the interval is too small"));
    return qint64(micros);
}

void throwOra(int code, const QString& message)
{
    throw OraError{code, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message)};
}

TimeFields fieldsOf(qint64 micros)
{
    qint64 day = micros >= 0 ? micros / kMicrosPerDay : -((-micros + kMicrosPerDay - 1) / kMicrosPerDay);
    qint64 rest = micros - day * kMicrosPerDay;
    TimeFields f;
    civilFromDays(day + kEpochFrom1970, &f.year, &f.month, &f.day);
    if (f.year < kFirstFastYear || f.year > kLastFastYear) {
        // Before the year 1 QDate's calendar has no year 0.
        const QDate d = QDate::fromJulianDay(kEpochJulian + day);
        f.year = d.year();
        f.month = d.month();
        f.day = d.day();
    }
    f.hour = int(rest / 3600000000LL);
    rest %= 3600000000LL;
    f.minute = int(rest / 60000000LL);
    rest %= 60000000LL;
    f.second = int(rest / 1000000LL);
    f.micro = int(rest % 1000000LL);
    return f;
}

std::optional<qint64> microsOf(const TimeFields& f)
{
    if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
        return std::nullopt;
    qint64 day = 0;
    if (f.year >= kFirstFastYear && f.year <= kLastFastYear) {
        if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month))
            return std::nullopt;
        day = daysFromCivil(f.year, f.month, f.day) - kEpochFrom1970;
    } else {
        const QDate d(f.year, f.month, f.day);
        if (!d.isValid())
            return std::nullopt;
        day = d.toJulianDay() - kEpochJulian;
    }
    return day * kMicrosPerDay + qint64(f.hour) * 3600000000LL + qint64(f.minute) * 60000000LL +
           qint64(f.second) * 1000000LL + f.micro;
}

QString tzText(int tzMinutes)
{
    const int a = std::abs(tzMinutes);
    return QStringLiteral("%1%2:%3").arg(tzMinutes < 0 ? '-' : '+').arg(pad(a / 60, 2), pad(a % 60, 2));
}

OraTime makeDate(qint64 micros)
{
    // DATE has whole seconds only.
    qint64 m = micros - ((micros % 1000000) + 1000000) % 1000000;
    return {TimeKind::Date, m, 0};
}
OraTime makeTimestamp(qint64 micros)
{
    return {TimeKind::Timestamp, micros, 0};
}
OraTime makeTimestampTz(qint64 micros, int tzMinutes)
{
    return {TimeKind::TimestampTz, micros, tzMinutes};
}
OraTime makeInterval(qint64 micros)
{
    return {TimeKind::Interval, micros, 0};
}

namespace {

// The regions named so far, numbered from 1 in the order first named; the database's list of names is read once.
struct RegionTable
{
    QMutex mutex;
    QVector<QString> names{QString()};
    QVector<QTimeZone> zones{QTimeZone()};
    QHash<QString, int> byUpper;
    QHash<QString, QByteArray> known; // upper-cased name -> the database's own spelling
    QSet<QString> unknown;            // names already looked for in vain
    bool loaded = false;
};

RegionTable& regionTable()
{
    static RegionTable t;
    return t;
}

QTimeZone regionZone(int region)
{
    RegionTable& t = regionTable();
    QMutexLocker lock(&t.mutex);
    return region > 0 && region < t.zones.size() ? t.zones[region] : QTimeZone();
}

// 1899-12-30 00:00 as milliseconds since 1970-01-01.
constexpr qint64 kEpochMsecsFrom1970 = -25569LL * 86400000LL;

QDateTime utcDateTime(qint64 utcMicros)
{
    const qint64 ms = (utcMicros >= 0 ? utcMicros / 1000 : -((-utcMicros + 999) / 1000)) + kEpochMsecsFrom1970;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

constexpr qint64 kMicrosPerMinute = 60000000LL;

} // namespace

int regionId(QStringView name)
{
    if (name.isEmpty())
        return 0;
    const QString upper = name.toString().toUpper();
    RegionTable& t = regionTable();
    QMutexLocker lock(&t.mutex);
    if (const auto it = t.byUpper.constFind(upper); it != t.byUpper.constEnd())
        return *it;
    if (!t.loaded) {
        t.loaded = true;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
            t.known.insert(QString::fromLatin1(id).toUpper(), id);
    }
    // Qt's own names of fixed offsets ("UTC+01:00") are no regions; the database's list leaves out some that
    // are (UTC, Etc/GMT+5), which are looked up as written.
    QByteArray id = t.known.value(upper);
    if (upper.startsWith(QLatin1String("UTC")) && upper != QLatin1String("UTC"))
        return 0;
    // Only names of the database's form are looked up as files of it; a text of any user's never names a path.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9_+-]*(/[A-Za-z][A-Za-z0-9_+-]*)*$"));
    if (id.isEmpty() && (upper.size() > 64 || t.unknown.contains(upper) || !form.match(upper).hasMatch()))
        return 0;
    if (id.isEmpty()) {
        for (const QString& candidate : {name.toString(), upper}) {
            if (QTimeZone::isTimeZoneIdAvailable(candidate.toLatin1()) || QTimeZone(candidate.toLatin1()).isValid()) {
                id = candidate.toLatin1();
                break;
            }
        }
    }
    const QTimeZone zone(id);
    if (id.isEmpty() || !zone.isValid()) {
        if (t.unknown.size() > 1000)
            t.unknown.clear();
        t.unknown.insert(upper);
        return 0;
    }
    t.names << QString::fromLatin1(id);
    t.zones << zone;
    const int region = int(t.names.size()) - 1;
    t.byUpper.insert(upper, region);
    return region;
}

QString regionName(int region)
{
    RegionTable& t = regionTable();
    QMutexLocker lock(&t.mutex);
    return region > 0 && region < t.names.size() ? t.names[region] : QString();
}

int regionOffset(int region, qint64 utcMicros)
{
    return regionZone(region).offsetFromUtc(utcDateTime(utcMicros)) / 60;
}

QString regionAbbreviation(int region, qint64 utcMicros)
{
    return regionZone(region).abbreviation(utcDateTime(utcMicros));
}

OraTime makeRegionTime(qint64 utcMicros, int region)
{
    const int offset = regionOffset(region, utcMicros);
    return {TimeKind::TimestampTz, utcMicros + offset * kMicrosPerMinute, offset, region};
}

OraTime inZoneOf(qint64 utcMicros, const OraTime& zoned)
{
    if (zoned.region)
        return makeRegionTime(utcMicros, zoned.region);
    return makeTimestampTz(utcMicros + zoned.tzMinutes * kMicrosPerMinute, zoned.tzMinutes);
}

namespace {

// The UTC moments a wall time names in a region: none in a gap, two in the hour the clocks go back. No region
// changes its offset twice within a day.
QVarLengthArray<qint64, 2> wallCandidates(qint64 wallMicros, int region)
{
    QVarLengthArray<qint64, 2> out;
    const int before = regionOffset(region, wallMicros - kMicrosPerDay);
    const int after = regionOffset(region, wallMicros + kMicrosPerDay);
    for (const int offset : {before, after}) {
        const qint64 utc = wallMicros - offset * kMicrosPerMinute;
        if (regionOffset(region, utc) == offset && !out.contains(utc))
            out.push_back(utc);
        if (before == after)
            break;
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

qint64 regionUtcOfWall(qint64 wallMicros, int region, const QString& abbreviation)
{
    const auto candidates = wallCandidates(wallMicros, region);
    if (candidates.isEmpty())
        throwOra(1878, QStringLiteral("specified field not found in datetime or interval"));
    if (!abbreviation.isEmpty()) {
        for (const qint64 utc : candidates)
            if (regionAbbreviation(region, utc).compare(abbreviation, Qt::CaseInsensitive) == 0)
                return utc;
        throwOra(1857, QStringLiteral("not a valid time zone"));
    }
    if (candidates.size() == 1)
        return candidates[0];
    const QTimeZone zone = regionZone(region);
    for (const qint64 utc : candidates)
        if (!zone.isDaylightTime(utcDateTime(utc)))
            return utc;
    return candidates.back();
}

qint64 regionUtcOfWallLenient(qint64 wallMicros, int region, qint64 afterUtc)
{
    const auto candidates = wallCandidates(wallMicros, region);
    for (const qint64 utc : candidates)
        if (utc > afterUtc)
            return utc;
    if (!candidates.isEmpty())
        return candidates.back();
    // In the gap: the offset before it, which puts the run as far after the gap's start as it was meant to be.
    return wallMicros - regionOffset(region, wallMicros - kMicrosPerDay) * kMicrosPerMinute;
}

ZoneSpec parseZone(const QString& text)
{
    const QString z = text.trimmed();
    if (!z.isEmpty() && (z[0] == QLatin1Char('+') || z[0] == QLatin1Char('-') || z[0].isDigit())) {
        static const QRegularExpression offset(QStringLiteral("^([+-]?)(\\d{1,2}):(\\d{2})$"));
        const auto m = offset.match(z);
        const int h = m.hasMatch() ? m.captured(2).toInt() : 99;
        const int mi = m.hasMatch() ? m.captured(3).toInt() : 99;
        const int minutes = h * 60 + mi;
        const bool negative = m.hasMatch() && m.captured(1) == QLatin1String("-");
        if (mi > 59 || (negative ? minutes > 12 * 60 : minutes > 14 * 60))
            throwOra(1857, QStringLiteral("not a valid time zone"));
        return {negative ? -minutes : minutes, 0};
    }
    const int region = regionId(z);
    if (!region)
        throwOra(1882, QStringLiteral("timezone region not found"));
    return {0, region};
}

OraTime atZone(const OraTime& t, const ZoneSpec& zone)
{
    const qint64 utc = t.utcMicros();
    if (zone.region)
        return makeRegionTime(utc, zone.region);
    return makeTimestampTz(utc + zone.tzMinutes * kMicrosPerMinute, zone.tzMinutes);
}

OraTime toKind(const OraTime& t, TimeKind kind, int sessionTzMinutes)
{
    if (t.kind == kind || t.kind == TimeKind::None || t.kind == TimeKind::Interval)
        return t;
    switch (kind) {
    case TimeKind::Date:
        return makeDate(t.micros);
    case TimeKind::Timestamp:
        return makeTimestamp(t.micros);
    case TimeKind::TimestampTz:
        return makeTimestampTz(t.micros, t.kind == TimeKind::TimestampTz ? t.tzMinutes : sessionTzMinutes);
    default:
        return t;
    }
}

OraTime classifyTime(QStringView s)
{
    const int n = int(s.size());
    if (n == 26 && (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) && digitsAt(s, 1, 9) &&
        s[10] == QLatin1Char(' ') && s[13] == QLatin1Char(':') && s[16] == QLatin1Char(':') &&
        s[19] == QLatin1Char('.')) {
        // Days beyond what the sandbox keeps make the text no interval, rather than an overflow.
        if (num(s, 1, 9) > kMaxIntervalDays)
            return {};
        const qint64 v = num(s, 1, 9) * kMicrosPerDay + num(s, 11, 2) * 3600000000LL + num(s, 14, 2) * 60000000LL +
                         num(s, 17, 2) * 1000000LL + num(s, 20, 6);
        return makeInterval(s[0] == QLatin1Char('-') ? -v : v);
    }
    if (n < 19 || !digitsAt(s, 0, 4) || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-') ||
        s[10] != QLatin1Char(' ') || s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':'))
        return {};
    TimeFields f;
    f.year = num(s, 0, 4);
    f.month = num(s, 5, 2);
    f.day = num(s, 8, 2);
    f.hour = num(s, 11, 2);
    f.minute = num(s, 14, 2);
    f.second = num(s, 17, 2);
    if (n == 19) {
        auto m = microsOf(f);
        return m ? makeDate(*m) : OraTime{};
    }
    if (n < 26 || s[19] != QLatin1Char('.') || !digitsAt(s, 20, 6))
        return {};
    f.micro = num(s, 20, 6);
    auto m = microsOf(f);
    if (!m)
        return {};
    if (n == 26)
        return makeTimestamp(*m);
    if (n == 33 && s[26] == QLatin1Char(' ') && (s[27] == QLatin1Char('+') || s[27] == QLatin1Char('-')) &&
        s[30] == QLatin1Char(':')) {
        int tz = num(s, 28, 2) * 60 + num(s, 31, 2);
        return makeTimestampTz(*m, s[27] == QLatin1Char('-') ? -tz : tz);
    }
    if (n > 34 && s[26] == QLatin1Char(' ') && (s[27] == QLatin1Char('+') || s[27] == QLatin1Char('-')) &&
        digitsAt(s, 28, 2) && s[30] == QLatin1Char(':') && digitsAt(s, 31, 2) && s[33] == QLatin1Char(' ')) {
        const int region = regionId(s.mid(34));
        if (!region)
            return {};
        const int tz = num(s, 28, 2) * 60 + num(s, 31, 2);
        OraTime t = makeTimestampTz(*m, s[27] == QLatin1Char('-') ? -tz : tz);
        t.region = region;
        return t;
    }
    return {};
}

namespace {

// Digits of a stored form added up without a branch per character (a log's fetch reads two or three stored
// values a row, its statistics two intervals): a character that is no digit only marks the text bad.
struct StoredDigits
{
    const char* d;
    unsigned bad = 0;
    // Inlined, so that each call's count is a constant and its loop unrolls.
    Q_ALWAYS_INLINE qint64 operator()(int from, int count)
    {
        qint64 v = 0;
#pragma GCC unroll 9
        for (int i = 0; i < count; ++i) {
            const unsigned c = unsigned(uchar(d[from + i])) - unsigned('0');
            bad |= unsigned(c > 9);
            v = v * 10 + c;
        }
        return v;
    }
};

} // namespace

std::optional<StoredInterval> readStoredInterval(const char* d, int n)
{
    if (n != 26 || (d[0] != '+' && d[0] != '-') || d[10] != ' ' || d[13] != ':' || d[16] != ':' || d[19] != '.')
        return std::nullopt;
    StoredDigits number{d};
    const StoredInterval s{d[0] == '-', number(1, 9), number(11, 2), number(14, 2), number(17, 2), number(20, 6)};
    if (number.bad)
        return std::nullopt;
    return s;
}

std::optional<OraTime> classifyStoredTime(const char* d, int n)
{
    if (n != 19 && n != 26 && n != 33)
        return std::nullopt;
    if (n == 26 && (d[0] == '+' || d[0] == '-')) {
        const auto s = readStoredInterval(d, n);
        if (!s)
            return std::nullopt;
        // Days beyond what the sandbox keeps make the text no interval, rather than an overflow.
        if (s->days > kMaxIntervalDays)
            return OraTime{};
        return makeInterval(s->length());
    }
    StoredDigits number{d};
    if (d[4] != '-' || d[7] != '-' || d[10] != ' ' || d[13] != ':' || d[16] != ':')
        return std::nullopt;
    TimeFields f;
    f.year = int(number(0, 4));
    f.month = int(number(5, 2));
    f.day = int(number(8, 2));
    f.hour = int(number(11, 2));
    f.minute = int(number(14, 2));
    f.second = int(number(17, 2));
    int tz = 0;
    if (n > 19) {
        if (d[19] != '.')
            return std::nullopt;
        f.micro = int(number(20, 6));
    }
    if (n == 33) {
        if (d[26] != ' ' || (d[27] != '+' && d[27] != '-') || d[30] != ':')
            return std::nullopt;
        tz = int(number(28, 2) * 60 + number(31, 2));
        if (d[27] == '-')
            tz = -tz;
    }
    if (number.bad)
        return std::nullopt;
    const auto m = microsOf(f);
    if (!m)
        return OraTime{};
    if (n == 19)
        return makeDate(*m);
    if (n == 26)
        return makeTimestamp(*m);
    return makeTimestampTz(*m, tz);
}

QString intervalText(qint64 micros, int dayDigits, int fractionDigits)
{
    qint64 scale = 1;
    for (int i = fractionDigits; i < 6; ++i)
        scale *= 10;
    qint64 v = std::abs(micros);
    v = (v + scale / 2) / scale * scale;
    // Written into a buffer: a log grid shows two intervals a row.
    char buffer[48];
    char* p = buffer;
    auto digits = [&p](qint64 n, int width) {
        char reversed[20];
        int count = 0;
        do {
            reversed[count++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0);
        for (int i = count; i < width; ++i)
            *p++ = '0';
        while (count > 0)
            *p++ = reversed[--count];
    };
    *p++ = micros < 0 ? '-' : '+';
    digits(v / kMicrosPerDay, dayDigits);
    *p++ = ' ';
    digits((v / 3600000000LL) % 24, 2);
    *p++ = ':';
    digits((v / 60000000LL) % 60, 2);
    *p++ = ':';
    digits((v / 1000000LL) % 60, 2);
    if (fractionDigits > 0) {
        *p++ = '.';
        digits((v % 1000000LL) / scale, fractionDigits);
    }
    return QString::fromLatin1(buffer, p - buffer);
}

QString storeTime(const OraTime& t)
{
    if (t.kind == TimeKind::Interval) {
        qint64 v = std::abs(t.micros);
        return QStringLiteral("%1%2 %3:%4:%5.%6")
            .arg(t.micros < 0 ? '-' : '+')
            .arg(pad(v / kMicrosPerDay, 9), pad((v / 3600000000LL) % 24, 2), pad((v / 60000000LL) % 60, 2),
                 pad((v / 1000000LL) % 60, 2), pad(v % 1000000LL, 6));
    }
    const TimeFields f = fieldsOf(t.micros);
    QString s =
        QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(pad(f.year, 4), pad(f.month, 2), pad(f.day, 2), pad(f.hour, 2), pad(f.minute, 2), pad(f.second, 2));
    if (t.kind == TimeKind::Date)
        return s;
    s += QLatin1Char('.') + pad(f.micro, 6);
    if (t.kind == TimeKind::TimestampTz)
        s += QLatin1Char(' ') + tzText(t.tzMinutes);
    if (t.kind == TimeKind::TimestampTz && t.region)
        s += QLatin1Char(' ') + regionName(t.region);
    return s;
}

namespace {

const char* const kElements[] = {"YYYY", "RRRR", "MONTH", "SSSSS", "HH24", "HH12", "A.M.", "P.M.", "YYY", "MON", "DAY",
                                 "DDD",  "TZR",  "TZH",   "TZM",   "TZD",  "FF1",  "FF2",  "FF3",  "FF4", "FF5", "FF6",
                                 "FF7",  "FF8",  "FF9",   "YY",    "RR",   "MM",   "DD",   "DY",   "HH",  "MI",  "SS",
                                 "FF",   "AM",   "PM",    "FM",    "Y",    "D",    "X",    "Q"};

// The elements in the order of kElements: a parsed mask names each by number, so that formatting a value
// compares no strings.
enum class Element
{
    YYYY,
    RRRR,
    MONTH,
    SSSSS,
    HH24,
    HH12,
    AM_DOTS,
    PM_DOTS,
    YYY,
    MON,
    DAY,
    DDD,
    TZR,
    TZH,
    TZM,
    TZD,
    FF1,
    FF2,
    FF3,
    FF4,
    FF5,
    FF6,
    FF7,
    FF8,
    FF9,
    YY,
    RR,
    MM,
    DD,
    DY,
    HH,
    MI,
    SS,
    FF,
    AM,
    PM,
    FM,
    Y,
    D,
    X,
    Q
};
static_assert(int(Element::Q) + 1 == int(sizeof(kElements) / sizeof(kElements[0])));

struct MaskToken
{
    enum Kind
    {
        Element,
        Literal
    } kind;
    QString text;                                      // element name in upper case, or literal text
    QString raw;                                       // the element as written (for case rules)
    sandbox::Element element = sandbox::Element::YYYY; // for an Element
};

QVector<MaskToken> parseMask(const QString& mask);

// Masks repeat endlessly (the default formats above all): each is parsed once.
const QVector<MaskToken>& tokenizeMask(const QString& mask)
{
    static QHash<QString, QVector<MaskToken>> cache;
    auto it = cache.find(mask);
    if (it == cache.end()) {
        if (cache.size() > 1000)
            cache.clear();
        it = cache.insert(mask, parseMask(mask));
    }
    return *it;
}

QVector<MaskToken> parseMask(const QString& mask)
{
    QVector<MaskToken> out;
    int i = 0;
    while (i < mask.size()) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"')) {
            int j = mask.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0)
                throwOra(1821, QStringLiteral("date format not recognized"));
            out.push_back({MaskToken::Literal, mask.mid(i + 1, j - i - 1), {}});
            i = j + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            out.push_back({MaskToken::Literal, QString(c), {}});
            ++i;
            continue;
        }
        bool found = false;
        for (int k = 0; k < int(sizeof(kElements) / sizeof(kElements[0])); ++k) {
            const char* e = kElements[k];
            const int len = int(strlen(e));
            if (mask.mid(i, len).toUpper() == QLatin1String(e)) {
                out.push_back({MaskToken::Element, QLatin1String(e), mask.mid(i, len), Element(k)});
                i += len;
                found = true;
                break;
            }
        }
        if (!found)
            throwOra(1821, QStringLiteral("date format not recognized"));
    }
    return out;
}

} // namespace

namespace {

// The parsed mask, or the session's default format of the value's kind.
const QVector<MaskToken>& maskTokens(const OraTime& t, const QString& mask)
{
    // The session's formats, parsed once.
    static const QVector<MaskToken> dateTokens = parseMask(QStringLiteral("DD-MON-RR"));
    static const QVector<MaskToken> timestampTokens = parseMask(QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"));
    static const QVector<MaskToken> timestampTzTokens = parseMask(QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR"));
    return !mask.isEmpty()                 ? tokenizeMask(mask)
           : t.kind == TimeKind::Date      ? dateTokens
           : t.kind == TimeKind::Timestamp ? timestampTokens
                                           : timestampTzTokens;
}

// TO_CHAR of a date-time (no interval) into out.
template <typename Out> void formatTime(Out& out, const OraTime& t, const QVector<MaskToken>& tokens)
{
    const TimeFields f = fieldsOf(t.micros);
    // Only the week-day and day-of-year elements need the calendar.
    auto date = [&f] { return QDate(f.year, f.month, f.day); };
    bool fill = false;
    for (const MaskToken& tok : tokens) {
        if (tok.kind == MaskToken::Literal) {
            out += tok.text;
            continue;
        }
        auto n = [&](qint64 v, int w) { appendPadded(out, v, fill ? 0 : w); };
        switch (tok.element) {
        case Element::FM:
            fill = !fill;
            break;
        case Element::YYYY:
        case Element::RRRR:
            n(f.year, 4);
            break;
        case Element::YYY:
            n(f.year % 1000, 3);
            break;
        case Element::YY:
        case Element::RR:
            n(f.year % 100, 2);
            break;
        case Element::Y:
            n(f.year % 10, 1);
            break;
        case Element::Q:
            n((f.month - 1) / 3 + 1, 1);
            break;
        case Element::MM:
            n(f.month, 2);
            break;
        case Element::MON:
            appendCaseLike(out, kMonths[f.month - 1], 3, tok.raw);
            break;
        case Element::MONTH: {
            QString w = caseLike(QString::fromLatin1(kMonths[f.month - 1]), tok.raw);
            out += fill ? w : w.leftJustified(9);
            break;
        }
        case Element::DD:
            n(f.day, 2);
            break;
        case Element::DDD:
            n(date().dayOfYear(), 3);
            break;
        case Element::D:
            n(date().dayOfWeek() % 7 + 1, 1);
            break;
        case Element::DY:
            out += caseLike(QString::fromLatin1(kDays[date().dayOfWeek() - 1]).left(3), tok.raw);
            break;
        case Element::DAY: {
            QString w = caseLike(QString::fromLatin1(kDays[date().dayOfWeek() - 1]), tok.raw);
            out += fill ? w : w.leftJustified(9);
            break;
        }
        case Element::HH24:
            n(f.hour, 2);
            break;
        case Element::HH:
        case Element::HH12:
            n(f.hour % 12 == 0 ? 12 : f.hour % 12, 2);
            break;
        case Element::MI:
            n(f.minute, 2);
            break;
        case Element::SS:
            n(f.second, 2);
            break;
        case Element::SSSSS:
            n(f.hour * 3600 + f.minute * 60 + f.second, 5);
            break;
        case Element::FF:
        case Element::FF1:
        case Element::FF2:
        case Element::FF3:
        case Element::FF4:
        case Element::FF5:
        case Element::FF6:
        case Element::FF7:
        case Element::FF8:
        case Element::FF9: {
            if (t.kind == TimeKind::Date)
                throwOra(1821, QStringLiteral("date format not recognized"));
            const int digits = tok.element == Element::FF ? 6 : int(tok.element) - int(Element::FF1) + 1;
            // Six digits of microseconds, then zeros for the finer digits.
            char frac[9];
            qint64 v = f.micro;
            for (int k = 5; k >= 0; --k) {
                frac[k] = char('0' + v % 10);
                v /= 10;
            }
            frac[6] = frac[7] = frac[8] = '0';
            out += QLatin1String(frac, digits);
            break;
        }
        case Element::AM:
        case Element::PM:
            appendCaseLike(out, f.hour < 12 ? "AM" : "PM", 2, tok.raw);
            break;
        case Element::AM_DOTS:
        case Element::PM_DOTS:
            out += caseLike(f.hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), tok.raw);
            break;
        case Element::X:
            out += QLatin1Char('.');
            break;
        case Element::TZD:
            if (t.kind != TimeKind::TimestampTz)
                throwOra(1821, QStringLiteral("date format not recognized"));
            // A fixed offset has no abbreviation.
            if (t.region)
                out += regionAbbreviation(t.region, t.utcMicros());
            break;
        case Element::TZR: {
            if (t.kind != TimeKind::TimestampTz)
                throwOra(1821, QStringLiteral("date format not recognized"));
            // Oracle writes region names in capitals.
            if (t.region) {
                out += regionName(t.region).toUpper();
                break;
            }
            const int a = std::abs(t.tzMinutes);
            out += QLatin1Char(t.tzMinutes < 0 ? '-' : '+');
            appendPadded(out, a / 60, 2);
            out += QLatin1Char(':');
            appendPadded(out, a % 60, 2);
            break;
        }
        case Element::TZH:
            out += tzText(t.tzMinutes).left(3);
            break;
        case Element::TZM:
            out += tzText(t.tzMinutes).mid(4, 2);
            break;
        }
    }
}

} // namespace

QString oraToChar(const OraTime& t, const QString& mask)
{
    if (t.kind == TimeKind::Interval)
        return storeTime(t);
    TextBuilder out;
    formatTime(out, t, maskTokens(t, mask));
    return out.toString();
}

int oraToCharAscii(const OraTime& t, const QString& mask, char* buffer, int capacity)
{
    if (t.kind == TimeKind::Interval)
        return -1;
    AsciiBuilder out(buffer, capacity);
    formatTime(out, t, maskTokens(t, mask));
    return out.length();
}

OraTime oraToDate(const QString& text, const QString& mask, TimeKind kind, int sessionTzMinutes, qint64 nowMicros)
{
    const TimeFields now = fieldsOf(nowMicros);
    TimeFields f;
    f.year = now.year;
    f.month = now.month;
    f.day = 1;
    bool pm = false, havePeriod = false;
    int hour12 = -1;
    int tz = sessionTzMinutes;
    int region = 0;
    QString abbreviation;
    int pos = 0;
    const QVector<MaskToken> tokens = tokenizeMask(mask);
    // A sign before a time-zone hour belongs to it: the punctuation before the zone is skipped up
    // to the sign.
    // ... and so does a signed offset ("+01:00") where the mask has a zone: the elements before it (a fraction
    // of a second the text leaves out) find no digits there instead of taking the offset's.
    bool zoneInMask = false;
    for (const MaskToken& t : tokens)
        zoneInMask |=
            t.kind == MaskToken::Element && (t.text == QLatin1String("TZH") || t.text == QLatin1String("TZR"));
    auto isSign = [&](int p) {
        return p < text.size() && (text[p] == QLatin1Char('+') || text[p] == QLatin1Char('-'));
    };
    auto offsetAt = [&](int p) {
        auto digit = [&](int q) { return q < text.size() && text[q].isDigit(); };
        auto colon = [&](int q) { return q < text.size() && text[q] == QLatin1Char(':'); };
        return isSign(p) && digit(p + 1) && (colon(p + 2) || (digit(p + 2) && colon(p + 3)));
    };
    auto skipPunct = [&](bool keepSign = false) {
        while (pos < text.size() && !text[pos].isLetterOrNumber() && !(keepSign && isSign(pos)) &&
               !(zoneInMask && offsetAt(pos)))
            ++pos;
    };
    auto zoneFollows = [&](int ti) {
        for (int k = ti; k < tokens.size(); ++k)
            if (tokens[k].kind != MaskToken::Literal)
                // An abbreviation may be an offset spelling too ("+11", "+0545").
                return tokens[k].text == QLatin1String("TZH") || tokens[k].text == QLatin1String("TZR") ||
                       tokens[k].text == QLatin1String("TZD");
        return false;
    };
    auto readNum = [&](int maxDigits, int code, const QString& msg) {
        int start = pos;
        if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
            ++pos;
        while (pos < text.size() && text[pos].isDigit() && pos - start < maxDigits)
            ++pos;
        if (pos == start)
            throwOra(code, msg);
        return text.mid(start, pos - start).toInt();
    };
    const QString notNumeric = QStringLiteral("a non-numeric character was found where a numeric was expected");
    for (int ti = 0; ti < tokens.size(); ++ti) {
        const MaskToken& tok = tokens[ti];
        if (tok.kind == MaskToken::Literal) {
            // Oracle matches any run of punctuation in the mask against any run in the value.
            if (tok.text.size() == 1 && !tok.text[0].isLetterOrNumber()) {
                skipPunct(zoneFollows(ti + 1));
                continue;
            }
            if (text.mid(pos, tok.text.size()).compare(tok.text, Qt::CaseInsensitive) != 0)
                throwOra(1861, QStringLiteral("literal does not match format string"));
            pos += tok.text.size();
            continue;
        }
        skipPunct(zoneFollows(ti));
        if (pos >= text.size())
            break;
        const QString& e = tok.text;
        if (e == QLatin1String("FM") || e == QLatin1String("X"))
            continue;
        if (e == QLatin1String("YYYY") || e == QLatin1String("RRRR"))
            f.year = readNum(4, 1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
        else if (e == QLatin1String("YY") || e == QLatin1String("RR")) {
            const int start = pos;
            int y = readNum(e == QLatin1String("RR") ? 4 : 2, 1858, notNumeric);
            if (pos - start <= 2)
                y = e == QLatin1String("RR") ? (y < 50 ? 2000 + y : 1900 + y) : (now.year / 100) * 100 + y;
            f.year = y;
        } else if (e == QLatin1String("MM")) {
            f.month = readNum(2, 1858, notNumeric);
            if (f.month < 1 || f.month > 12)
                throwOra(1843, QStringLiteral("not a valid month"));
        } else if (e == QLatin1String("MON") || e == QLatin1String("MONTH")) {
            bool ok = false;
            for (int m = 0; m < 12 && !ok; ++m) {
                const QString full = QString::fromLatin1(kMonths[m]);
                for (const QString& cand : {full, full.left(3)}) {
                    if (text.mid(pos, cand.size()).compare(cand, Qt::CaseInsensitive) == 0) {
                        f.month = m + 1;
                        pos += cand.size();
                        ok = true;
                        break;
                    }
                }
            }
            if (!ok)
                throwOra(1843, QStringLiteral("not a valid month"));
        } else if (e == QLatin1String("DD")) {
            f.day = readNum(2, 1858, notNumeric);
        } else if (e == QLatin1String("HH24")) {
            f.hour = readNum(2, 1858, notNumeric);
            if (f.hour > 23)
                throwOra(1850, QStringLiteral("hour must be between 0 and 23"));
        } else if (e == QLatin1String("HH") || e == QLatin1String("HH12")) {
            hour12 = readNum(2, 1858, notNumeric);
            if (hour12 < 1 || hour12 > 12)
                throwOra(1849, QStringLiteral("hour must be between 1 and 12"));
        } else if (e == QLatin1String("MI")) {
            f.minute = readNum(2, 1858, notNumeric);
            if (f.minute > 59)
                throwOra(1851, QStringLiteral("minutes must be between 0 and 59"));
        } else if (e == QLatin1String("SS")) {
            f.second = readNum(2, 1858, notNumeric);
            if (f.second > 59)
                throwOra(1852, QStringLiteral("seconds must be between 0 and 59"));
        } else if (e.startsWith(QLatin1String("FF"))) {
            int start = pos;
            while (pos < text.size() && text[pos].isDigit())
                ++pos;
            f.micro = (text.mid(start, pos - start) + QStringLiteral("000000")).left(6).toInt();
        } else if (e == QLatin1String("AM") || e == QLatin1String("PM") || e == QLatin1String("A.M.") ||
                   e == QLatin1String("P.M.")) {
            havePeriod = true;
            const QString w = text.mid(pos, 4).toUpper();
            if (w.startsWith(QLatin1String("PM")) || w.startsWith(QLatin1String("P.M.")))
                pm = true;
            else if (!w.startsWith(QLatin1String("AM")) && !w.startsWith(QLatin1String("A.M.")))
                throwOra(1855, QStringLiteral("AM/A.M. or PM/P.M. required"));
            pos += w.startsWith(QLatin1String("A.")) || w.startsWith(QLatin1String("P.")) ? 4 : 2;
        } else if (e == QLatin1String("TZR") && text[pos].isLetter()) {
            // A region name runs up to the next blank.
            const int start = pos;
            while (pos < text.size() && !text[pos].isSpace())
                ++pos;
            region = regionId(QStringView(text).mid(start, pos - start));
            if (!region)
                throwOra(1882, QStringLiteral("timezone region not found"));
        } else if (e == QLatin1String("TZD")) {
            const int start = pos;
            while (pos < text.size() && !text[pos].isSpace())
                ++pos;
            abbreviation = text.mid(start, pos - start);
        } else if (e == QLatin1String("TZR") || e == QLatin1String("TZH")) {
            int sign = 1;
            if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))) {
                sign = text[pos] == QLatin1Char('-') ? -1 : 1;
                ++pos;
            }
            int h = readNum(2, 1857, QStringLiteral("not a valid time zone"));
            int m = 0;
            if (e == QLatin1String("TZR") && pos < text.size() && text[pos] == QLatin1Char(':')) {
                ++pos;
                m = readNum(2, 1857, QStringLiteral("not a valid time zone"));
            }
            tz = sign * (h * 60 + m);
        } else if (e == QLatin1String("TZM")) {
            int m = readNum(2, 1857, QStringLiteral("not a valid time zone"));
            tz = tz < 0 ? tz - m : tz + m;
        } else {
            throwOra(1821, QStringLiteral("date format not recognized"));
        }
    }
    skipPunct();
    if (pos < text.size())
        throwOra(1830, QStringLiteral("date format picture ends before converting entire input string"));
    if (hour12 >= 0)
        f.hour = hour12 % 12 + (pm ? 12 : 0);
    else if (havePeriod && pm && f.hour < 12)
        f.hour += 12;
    if (f.day < 1 || f.day > QDate(f.year, f.month, 1).daysInMonth())
        throwOra(1847, QStringLiteral("day of month must be between 1 and last day of month"));
    auto m = microsOf(f);
    if (!m)
        throwOra(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    switch (kind) {
    case TimeKind::Date:
        return makeDate(*m);
    case TimeKind::TimestampTz:
        if (region)
            return makeRegionTime(regionUtcOfWall(*m, region, abbreviation), region);
        return makeTimestampTz(*m, tz);
    default:
        return makeTimestamp(*m);
    }
}

} // namespace sandbox
