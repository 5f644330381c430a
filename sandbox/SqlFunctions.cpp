#include "SqlFunctions.h"

#include "OraValue.h"
#include "Server.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <optional>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sandbox {

namespace {

// A value as a function sees it.
struct Val
{
    enum Kind
    {
        Null,
        Int,
        Real,
        Text
    } kind = Null;
    qint64 i = 0;
    double d = 0;
    QString s;
    OraTime time; // for Text that is a stored date-time

    bool isNull() const { return kind == Null; }
    bool isNumber() const { return kind == Int || kind == Real; }
    bool isTime() const { return kind == Text && time.kind != TimeKind::None; }
    double number() const
    {
        if (kind == Int)
            return double(i);
        if (kind == Real)
            return d;
        bool ok = false;
        const double v = s.trimmed().toDouble(&ok);
        if (!ok)
            throwOra(1722, QStringLiteral("invalid number"));
        return v;
    }
};

bool marked(sqlite3_value* v)
{
    return sqlite3_value_subtype(v) == kTimeSubtype;
}

// The stored date-time or interval a text holds (the sandbox's own forms read straight from their bytes).
OraTime storedTime(const char* data, int size)
{
    if (const std::optional<OraTime> t = classifyStoredTime(data, size))
        return *t;
    return classifyTime(QString::fromUtf8(data, size));
}

Val arg(sqlite3_value* v)
{
    Val r;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        r.kind = Val::Int;
        r.i = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        r.kind = Val::Real;
        r.d = sqlite3_value_double(v);
        break;
    case SQLITE_NULL:
        break;
    default:
        r.kind = Val::Text;
        r.s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        if (marked(v))
            r.time = classifyTime(r.s);
        // Oracle keeps no empty strings.
        if (r.s.isEmpty())
            r.kind = Val::Null;
        break;
    }
    return r;
}

Server* server(sqlite3_context* ctx)
{
    return static_cast<Server*>(sqlite3_user_data(ctx));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // ASCII (formatted dates and numbers, most names) is written straight into a buffer SQLite then owns.
    const qsizetype n = s.size();
    const QChar* chars = s.constData();
    if (std::all_of(chars, chars + n, [](QChar c) { return c.unicode() < 0x80; })) {
        char* buffer = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(n) + 1));
        if (!buffer) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        for (qsizetype i = 0; i < n; ++i)
            buffer[i] = char(chars[i].unicode());
        buffer[n] = '\0';
        sqlite3_result_text64(ctx, buffer, sqlite3_uint64(n), sqlite3_free, SQLITE_UTF8);
        return;
    }
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15)
        sqlite3_result_int64(ctx, qint64(v));
    else
        sqlite3_result_double(ctx, v);
}

void resultTime(sqlite3_context* ctx, const OraTime& t)
{
    resultText(ctx, storeTime(t));
    sqlite3_result_subtype(ctx, kTimeSubtype);
}

QString defaultText(const Val& v)
{
    if (v.isTime())
        return oraToChar(v.time, QString());
    if (v.kind == Val::Int)
        return QString::number(v.i);
    if (v.kind == Val::Real)
        return oraNumberText(v.d);
    return v.s;
}

// A date moved by a number of days, to the second as DATE arithmetic is; beyond the years 1 to 9999 an error.
qint64 dateplusDays(qint64 micros, double days)
{
    const long double exact = (long double)micros + (long double)days * kMicrosPerDay;
    return checkedDateMicros(std::roundl(exact / 1e6L) * 1e6L);
}

// Date-times and intervals added up exactly (128 bits), then checked for the range of their kind.
OraTime shifted(const OraTime& t, qint64 delta)
{
    const __int128 r = (__int128)t.micros + delta;
    if (t.kind == TimeKind::Interval)
        return makeInterval(checkedIntervalMicros((long double)r));
    // Arithmetic on a time stamp of a region runs in UTC: a day added across a change of the clocks keeps the
    // length of a day, and the result takes the offset in force at its own moment.
    if (t.region) {
        const qint64 utc = t.utcMicros() + delta;
        const OraTime out = makeRegionTime(utc, t.region);
        checkedDateMicros((long double)out.micros);
        return out;
    }
    OraTime out = t;
    out.micros = checkedDateMicros((long double)r);
    return out.kind == TimeKind::Date ? makeDate(out.micros) : out;
}

// Integer arithmetic beyond 64 bits goes on as Oracle's NUMBER does, in a floating result instead of
// wrapping around.
void resultSum(sqlite3_context* ctx, qint64 a, qint64 b, char op)
{
    qint64 r = 0;
    const bool overflow = op == '+'   ? __builtin_add_overflow(a, b, &r)
                          : op == '-' ? __builtin_sub_overflow(a, b, &r)
                                      : __builtin_mul_overflow(a, b, &r);
    if (!overflow)
        return sqlite3_result_int64(ctx, r);
    const double x = double(a), y = double(b);
    sqlite3_result_double(ctx, op == '+' ? x + y : op == '-' ? x - y : x * y);
}

// Wraps a function body so that an Oracle error becomes the SQLite error text.
template <typename F> void guarded(sqlite3_context* ctx, F&& body)
{
    try {
        body();
    } catch (const OraError& e) {
        const QByteArray b = e.text.toUtf8();
        sqlite3_result_error(ctx, b.constData(), b.size());
    }
}

#define SB_FN(name) void name(sqlite3_context* ctx, int argc, sqlite3_value** argv)

SB_FN(fnAdd)
{
    guarded(ctx, [&] {
        Val a = arg(argv[0]), b = arg(argv[1]);
        if (a.isNull() || b.isNull())
            return sqlite3_result_null(ctx);
        if (b.isTime() && !a.isTime())
            std::swap(a, b);
        if (a.isTime()) {
            if (b.isTime() && b.time.kind == TimeKind::Interval)
                return resultTime(ctx, shifted(a.time, b.time.micros));
            if (b.isTime() || a.time.kind == TimeKind::Interval)
                throwOra(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            // A number of days added to any date-time gives a DATE.
            return resultTime(ctx, makeDate(dateplusDays(a.time.micros, b.number())));
        }
        if (a.kind == Val::Int && b.kind == Val::Int)
            return resultSum(ctx, a.i, b.i, '+');
        resultNumber(ctx, a.number() + b.number());
    });
}

SB_FN(fnSub)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]), b = arg(argv[1]);
        if (a.isNull() || b.isNull())
            return sqlite3_result_null(ctx);
        if (a.isTime()) {
            const int tz = server(ctx)->timeZoneOffset();
            if (b.isTime()) {
                if (b.time.kind == TimeKind::Interval)
                    return resultTime(ctx, shifted(a.time, -b.time.micros));
                if (a.time.kind == TimeKind::Interval)
                    throwOra(932, QStringLiteral("inconsistent datatypes: expected INTERVAL got DATE"));
                if (a.time.kind == TimeKind::Date && b.time.kind == TimeKind::Date)
                    return resultNumber(ctx, double(a.time.micros - b.time.micros) / kMicrosPerDay);
                // Time stamps without a zone are taken in the session's zone.
                const OraTime x = toKind(a.time, TimeKind::TimestampTz, tz);
                const OraTime y = toKind(b.time, TimeKind::TimestampTz, tz);
                return resultTime(ctx, makeInterval(x.utcMicros() - y.utcMicros()));
            }
            if (a.time.kind == TimeKind::Interval)
                throwOra(932, QStringLiteral("inconsistent datatypes: expected INTERVAL got NUMBER"));
            return resultTime(ctx, makeDate(dateplusDays(a.time.micros, -b.number())));
        }
        if (b.isTime())
            throwOra(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        if (a.kind == Val::Int && b.kind == Val::Int)
            return resultSum(ctx, a.i, b.i, '-');
        resultNumber(ctx, a.number() - b.number());
    });
}

SB_FN(fnMul)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]), b = arg(argv[1]);
        if (a.isNull() || b.isNull())
            return sqlite3_result_null(ctx);
        if (a.isTime() && a.time.kind == TimeKind::Interval)
            return resultTime(ctx, makeInterval(checkedIntervalMicros((long double)a.time.micros * b.number())));
        if (a.isTime() || b.isTime())
            throwOra(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        if (a.kind == Val::Int && b.kind == Val::Int)
            return resultSum(ctx, a.i, b.i, '*');
        resultNumber(ctx, a.number() * b.number());
    });
}

SB_FN(fnDiv)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]), b = arg(argv[1]);
        if (a.isNull() || b.isNull())
            return sqlite3_result_null(ctx);
        if (a.isTime() || b.isTime())
            throwOra(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
        const double d = b.number();
        if (d == 0)
            throwOra(1476, QStringLiteral("divisor is equal to zero"));
        resultNumber(ctx, a.number() / d);
    });
}

SB_FN(fnNeg)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]);
        if (a.isNull())
            return sqlite3_result_null(ctx);
        if (a.isTime() && a.time.kind == TimeKind::Interval)
            return resultTime(ctx, makeInterval(-a.time.micros));
        if (a.kind == Val::Int)
            return resultSum(ctx, 0, a.i, '-');
        resultNumber(ctx, -a.number());
    });
}

SB_FN(fnConcat)
{
    guarded(ctx, [&] {
        QString s;
        for (int i = 0; i < argc; ++i) {
            const Val v = arg(argv[i]);
            if (!v.isNull())
                s += defaultText(v);
        }
        resultText(ctx, s);
    });
}

bool sameValue(const Val& a, const Val& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isNumber() || b.isNumber()) {
        bool ok = true;
        double x = 0, y = 0;
        try {
            x = a.number();
            y = b.number();
        } catch (const OraError&) {
            ok = false;
        }
        return ok && x == y;
    }
    return a.s == b.s;
}

// Whether two texts are the same, told from their bytes where that is certain: ASCII texts (a state matched
// against its names) are the same exactly when their bytes are, and need no strings of their own. Empty is null.
std::optional<bool> sameAsciiText(sqlite3_value* a, sqlite3_value* b)
{
    if (sqlite3_value_type(a) != SQLITE_TEXT || sqlite3_value_type(b) != SQLITE_TEXT)
        return std::nullopt;
    const auto* x = reinterpret_cast<const char*>(sqlite3_value_text(a));
    const int nx = sqlite3_value_bytes(a);
    const auto* y = reinterpret_cast<const char*>(sqlite3_value_text(b));
    const int ny = sqlite3_value_bytes(b);
    auto ascii = [](const char* p, int n) { return std::all_of(p, p + n, [](char c) { return uchar(c) < 0x80; }); };
    if (!x || !y || nx == 0 || ny == 0 || !ascii(x, nx) || !ascii(y, ny))
        return std::nullopt;
    return nx == ny && memcmp(x, y, size_t(nx)) == 0;
}

qint64 instantOf(const OraTime& t, int sessionTzMinutes);

// The moment a marked date-time names (one without a zone in the session's); none for an interval.
std::optional<qint64> momentOfMarked(sqlite3_value* v, int sessionTzMinutes)
{
    const OraTime t = storedTime(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (!t.isDateLike())
        return std::nullopt;
    return instantOf(t, sessionTzMinutes);
}

SB_FN(fnDecode)
{
    guarded(ctx, [&] {
        if (argc < 3)
            throwOra(938, QStringLiteral("not enough arguments for function"));
        std::optional<Val> e;
        // A date-time against date-time search values: the same moment matches, in whatever zone.
        std::optional<qint64> moment;
        if (marked(argv[0]) && sqlite3_value_type(argv[0]) != SQLITE_NULL)
            moment = momentOfMarked(argv[0], server(ctx)->timeZoneOffset());
        int i = 1;
        for (; i + 1 < argc; i += 2) {
            if (moment && marked(argv[i]) && sqlite3_value_type(argv[i]) != SQLITE_NULL) {
                if (momentOfMarked(argv[i], server(ctx)->timeZoneOffset()) == moment)
                    return sqlite3_result_value(ctx, argv[i + 1]);
                continue;
            }
            if (const std::optional<bool> same = sameAsciiText(argv[0], argv[i])) {
                if (*same)
                    return sqlite3_result_value(ctx, argv[i + 1]);
                continue;
            }
            if (!e)
                e = arg(argv[0]);
            // Unlike "=", DECODE matches NULL with NULL.
            if (sameValue(*e, arg(argv[i])))
                return sqlite3_result_value(ctx, argv[i + 1]);
        }
        if (i < argc)
            return sqlite3_result_value(ctx, argv[i]);
        sqlite3_result_null(ctx);
    });
}

SB_FN(fnNvl)
{
    const Val a = arg(argv[0]);
    if (a.isNull())
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_value(ctx, argv[0]);
}

SB_FN(fnNvl2)
{
    sqlite3_result_value(ctx, arg(argv[0]).isNull() ? argv[2] : argv[1]);
}

SB_FN(fnReplace)
{
    guarded(ctx, [&] {
        const Val s = arg(argv[0]);
        if (s.isNull())
            return sqlite3_result_null(ctx);
        QString text = defaultText(s);
        const Val from = arg(argv[1]);
        if (from.isNull())
            return resultText(ctx, text);
        const QString to = argc > 2 ? defaultText(arg(argv[2])) : QString();
        resultText(ctx, text.replace(defaultText(from), to));
    });
}

SB_FN(fnSubstr)
{
    guarded(ctx, [&] {
        const Val s = arg(argv[0]);
        const Val p = arg(argv[1]);
        if (s.isNull() || p.isNull())
            return sqlite3_result_null(ctx);
        const QString text = defaultText(s);
        qint64 pos = clampedInt64(p.number());
        if (pos == 0)
            pos = 1;
        if (pos < 0)
            pos = text.size() + pos + 1;
        if (pos < 1 || pos > text.size())
            return sqlite3_result_null(ctx);
        qint64 len = text.size();
        if (argc > 2) {
            const Val l = arg(argv[2]);
            if (l.isNull())
                return sqlite3_result_null(ctx);
            len = clampedInt64(l.number());
            if (len < 1)
                return sqlite3_result_null(ctx);
        }
        resultText(ctx, text.mid(int(pos - 1), int(std::min<qint64>(len, text.size()))));
    });
}

// DBMS_LOB.SUBSTR(lob, amount, offset): amount before offset, unlike SUBSTR.
SB_FN(fnLobSubstr)
{
    guarded(ctx, [&] {
        const Val s = arg(argv[0]);
        if (s.isNull())
            return sqlite3_result_null(ctx);
        const int amount = argc > 1 ? clampedInt(arg(argv[1]).number()) : 32767;
        const int offset = argc > 2 ? clampedInt(arg(argv[2]).number()) : 1;
        if (amount < 1 || offset < 1)
            return sqlite3_result_null(ctx);
        resultText(ctx, defaultText(s).mid(offset - 1, amount));
    });
}

// LPAD and RPAD: the result is exactly n characters, cut when the text is longer.
void padText(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    guarded(ctx, [&] {
        const Val s = arg(argv[0]);
        const Val n = arg(argv[1]);
        if (s.isNull() || n.isNull())
            return sqlite3_result_null(ctx);
        const QString text = defaultText(s);
        // A text in SQL holds at most 4000 characters.
        const int width = int(std::min<qint64>(clampedInt64(n.number()), 4000));
        const QString fill = argc > 2 ? defaultText(arg(argv[2])) : QStringLiteral(" ");
        if (width <= 0 || fill.isEmpty())
            return sqlite3_result_null(ctx);
        if (text.size() >= width)
            return resultText(ctx, text.left(width));
        QString padding;
        while (padding.size() < width - text.size())
            padding += fill;
        padding.truncate(width - int(text.size()));
        resultText(ctx, left ? padding + text : text + padding);
    });
}

SB_FN(fnLpad)
{
    padText(ctx, argc, argv, true);
}
SB_FN(fnRpad)
{
    padText(ctx, argc, argv, false);
}

void caseChange(sqlite3_context* ctx, sqlite3_value** argv, bool upper)
{
    guarded(ctx, [&] {
        const Val s = arg(argv[0]);
        if (s.isNull())
            return sqlite3_result_null(ctx);
        const QString t = defaultText(s);
        resultText(ctx, upper ? t.toUpper() : t.toLower());
    });
}

SB_FN(fnUpper)
{
    caseChange(ctx, argv, true);
}
SB_FN(fnLower)
{
    caseChange(ctx, argv, false);
}

// CHR(n): the character of that code in the database's character set (AL32UTF8; below 128 the ASCII one).
SB_FN(fnChr)
{
    guarded(ctx, [&] {
        const Val v = arg(argv[0]);
        if (v.isNull())
            return sqlite3_result_null(ctx);
        const double n = std::trunc(v.number());
        if (n < 0 || n > 0x10FFFF)
            throwOra(1428, QStringLiteral("argument '%1' is out of range").arg(oraNumberText(n)));
        const char32_t c = char32_t(n);
        resultText(ctx, QString::fromUcs4(&c, 1));
    });
}

SB_FN(fnTrim)
{
    const Val s = arg(argv[0]);
    if (s.isNull())
        return sqlite3_result_null(ctx);
    resultText(ctx, defaultText(s).trimmed());
}

// The UTC moment of a date-time; one without a zone is taken in the session's.
qint64 instantOf(const OraTime& t, int sessionTzMinutes)
{
    return t.kind == TimeKind::TimestampTz ? t.utcMicros() : t.micros - qint64(sessionTzMinutes) * 60000000;
}

int compareVals(const Val& a, const Val& b, int sessionTzMinutes)
{
    // Date-times compare as the moments they name, whatever their zones.
    if (a.isTime() && b.isTime() && a.time.isDateLike() && b.time.isDateLike()) {
        const qint64 x = instantOf(a.time, sessionTzMinutes), y = instantOf(b.time, sessionTzMinutes);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isNumber() || b.isNumber()) {
        const double x = a.number(), y = b.number();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.s, b.s);
}

void extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, int sign)
{
    guarded(ctx, [&] {
        if (argc < 1)
            throwOra(938, QStringLiteral("not enough arguments for function"));
        int best = 0;
        Val bv = arg(argv[0]);
        if (bv.isNull())
            return sqlite3_result_null(ctx);
        for (int i = 1; i < argc; ++i) {
            const Val v = arg(argv[i]);
            if (v.isNull())
                return sqlite3_result_null(ctx);
            if (compareVals(v, bv, server(ctx)->timeZoneOffset()) * sign > 0) {
                best = i;
                bv = v;
            }
        }
        sqlite3_result_value(ctx, argv[best]);
    });
}

SB_FN(fnGreatest)
{
    extreme(ctx, argc, argv, 1);
}
SB_FN(fnLeast)
{
    extreme(ctx, argc, argv, -1);
}

// Calendar arithmetic of the date functions, on day numbers counted from 1899-12-30 (a Saturday).
qint64 dayOf(qint64 micros)
{
    return micros >= 0 ? micros / kMicrosPerDay : -((-micros + kMicrosPerDay - 1) / kMicrosPerDay);
}
// 0 for Monday to 6 for Sunday.
int weekdayOf(qint64 day)
{
    return int(((day + 5) % 7 + 7) % 7);
}
qint64 dayNumber(int year, int month, int day)
{
    const auto m = microsOf(TimeFields{year, month, day, 0, 0, 0, 0});
    if (!m)
        throwOra(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
    return *m / kMicrosPerDay;
}
int lastDayOfMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
// The Monday that begins the ISO year: the one of the week holding 4 January.
qint64 isoYearStart(int year)
{
    const qint64 jan4 = dayNumber(year, 1, 4);
    return jan4 - weekdayOf(jan4);
}

// TRUNC and ROUND of a date to the unit a format names (day by default), as a wall time: the start of the
// unit, or for ROUND the start of the next one from the unit's rounding point on.
qint64 dateUnit(qint64 micros, const QString& format, bool round)
{
    const QString f = format.trimmed().toUpper();
    auto in = [&f](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&f](const char* n) { return f == QLatin1String(n); });
    };
    // Units of fixed length, and weeks, whose start is a day: the nearer start wins, the later one from the
    // middle on.
    auto fixed = [&](qint64 start, qint64 length) {
        return round && micros - start >= length / 2 ? start + length : start;
    };
    const qint64 day = dayOf(micros);
    const qint64 week = 7 * kMicrosPerDay;
    if (f.isEmpty() || in({"DD", "DDD", "J"}))
        return fixed(day * kMicrosPerDay, kMicrosPerDay);
    if (in({"HH", "HH12", "HH24"}) || f == QLatin1String("MI")) {
        const qint64 unit = f == QLatin1String("MI") ? 60000000LL : 3600000000LL;
        const qint64 start = micros >= 0 ? micros / unit * unit : -((-micros + unit - 1) / unit) * unit;
        return fixed(start, unit);
    }
    const TimeFields t = fieldsOf(micros);
    if (in({"IW"}))
        return fixed((day - weekdayOf(day)) * kMicrosPerDay, week);
    // The week of the territory (AMERICA, the default of the English language) begins on Sunday.
    if (in({"DAY", "DY", "D"}))
        return fixed((day - (weekdayOf(day) + 1) % 7) * kMicrosPerDay, week);
    if (in({"WW", "W"})) {
        const qint64 first = f == QLatin1String("WW") ? dayNumber(t.year, 1, 1) : dayNumber(t.year, t.month, 1);
        return fixed((first + (day - first) / 7 * 7) * kMicrosPerDay, week);
    }
    // Units of calendar length: the start of this one, or of the next one from its rounding point on.
    int year = t.year, month = 1, length = 12;
    bool up = false;
    if (in({"MONTH", "MON", "MM", "RM"})) {
        month = t.month;
        length = 1;
        up = t.day >= 16;
    } else if (in({"Q"})) {
        month = (t.month - 1) / 3 * 3 + 1;
        length = 3;
        // From the sixteenth day of the quarter's second month.
        up = t.month - month == 2 || (t.month - month == 1 && t.day >= 16);
    } else if (in({"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})) {
        up = t.month >= 7;
    } else if (in({"IYYY", "IYY", "IY", "I"})) {
        // The ISO year holding the date; it rounds up on 1 July as the year does.
        int iso = t.year;
        if (day < isoYearStart(iso))
            --iso;
        else if (day >= isoYearStart(iso + 1))
            ++iso;
        return isoYearStart(round && t.month >= 7 && iso == t.year ? iso + 1 : iso) * kMicrosPerDay;
    } else if (in({"CC", "SCC"})) {
        // A century begins with its year 1: 2001 to 2100 is the 21st; it rounds up from its year 51.
        year = (t.year - 1) / 100 * 100 + 1;
        length = 1200;
        up = (t.year - 1) % 100 >= 50;
    } else {
        throwOra(1899, QStringLiteral("bad precision specifier"));
    }
    if (round && up) {
        const int total = year * 12 + month - 1 + length;
        year = total / 12;
        month = total % 12 + 1;
    }
    return dayNumber(year, month, 1) * kMicrosPerDay;
}

// The date argument of ADD_MONTHS, NEXT_DAY and LAST_DAY as a wall time; a text is read in the session's
// date format, as Oracle converts it.
std::optional<qint64> dateArgument(sqlite3_context* ctx, const Val& a)
{
    if (a.isNull())
        return std::nullopt;
    if (a.isTime() && a.time.kind != TimeKind::Interval)
        return a.time.micros;
    if (a.isTime())
        throwOra(932, QStringLiteral("inconsistent datatypes: expected DATE got INTERVAL DAY TO SECOND"));
    if (a.kind != Val::Text)
        throwOra(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
    Server* srv = server(ctx);
    return oraToDate(a.s, QStringLiteral("DD-MON-RR"), TimeKind::Date, srv->timeZoneOffset(), srv->nowMicros()).micros;
}

// The functions below always give a DATE: the seconds of the wall time, without zone or fraction.
void resultDate(sqlite3_context* ctx, qint64 micros)
{
    const qint64 seconds = micros >= 0 ? micros / 1000000 : -((-micros + 999999) / 1000000);
    resultTime(ctx, makeDate(checkedDateMicros((long double)seconds * 1e6L)));
}

SB_FN(fnAddMonths)
{
    guarded(ctx, [&] {
        const auto d = dateArgument(ctx, arg(argv[0]));
        const Val n = arg(argv[1]);
        if (!d || n.isNull())
            return sqlite3_result_null(ctx);
        // A fraction of a month is dropped.
        const double months = std::trunc(n.number());
        const TimeFields t = fieldsOf(*d);
        const double total = double(t.year) * 12 + (t.month - 1) + months;
        if (!(total >= 12 && total < 10000.0 * 12))
            throwOra(1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
        const int year = int(total / 12), month = int(total - double(year) * 12) + 1;
        // The last day of a month, or a day the target month lacks, becomes the target month's last day.
        const int last = lastDayOfMonth(year, month);
        const int day = t.day == lastDayOfMonth(t.year, t.month) || t.day > last ? last : t.day;
        resultDate(ctx, dayNumber(year, month, day) * kMicrosPerDay + (*d - dayOf(*d) * kMicrosPerDay));
    });
}

SB_FN(fnNextDay)
{
    guarded(ctx, [&] {
        const auto d = dateArgument(ctx, arg(argv[0]));
        const Val name = arg(argv[1]);
        if (!d || name.isNull())
            return sqlite3_result_null(ctx);
        // Day names of the session's date language (English): the abbreviation at least, whatever follows it.
        static const char* const days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
        const QString given = name.s.toUpper();
        int wanted = -1;
        for (int i = 0; i < 7; ++i)
            if (given.startsWith(QLatin1String(days[i])))
                wanted = i;
        if (wanted < 0)
            throwOra(1846, QStringLiteral("not a valid day of the week"));
        const int ahead = (wanted - weekdayOf(dayOf(*d)) + 6) % 7 + 1;
        resultDate(ctx, *d + ahead * kMicrosPerDay);
    });
}

SB_FN(fnLastDay)
{
    guarded(ctx, [&] {
        const auto d = dateArgument(ctx, arg(argv[0]));
        if (!d)
            return sqlite3_result_null(ctx);
        const TimeFields t = fieldsOf(*d);
        resultDate(ctx, *d + (lastDayOfMonth(t.year, t.month) - t.day) * kMicrosPerDay);
    });
}

SB_FN(fnRound)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]);
        if (a.isNull())
            return sqlite3_result_null(ctx);
        if (a.isTime() && a.time.kind != TimeKind::Interval)
            return resultTime(ctx, makeDate(dateUnit(a.time.micros, argc > 1 ? arg(argv[1]).s : QString(), true)));
        const int places = argc > 1 ? int(std::clamp<qint64>(clampedInt64(arg(argv[1]).number()), -400, 400)) : 0;
        // Beyond the digits a double holds the scale would overflow: all digits stay, or none.
        if (places > 30)
            return resultNumber(ctx, a.number());
        if (places < -30)
            return sqlite3_result_int64(ctx, 0);
        const double f = std::pow(10.0, places);
        // Oracle rounds halves away from zero.
        resultNumber(ctx, std::round(a.number() * f) / f);
    });
}

SB_FN(fnTrunc)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]);
        if (a.isNull())
            return sqlite3_result_null(ctx);
        if (a.isTime() && a.time.kind != TimeKind::Interval)
            return resultTime(ctx, makeDate(dateUnit(a.time.micros, argc > 1 ? arg(argv[1]).s : QString(), false)));
        const int places = argc > 1 ? int(std::clamp<qint64>(clampedInt64(arg(argv[1]).number()), -400, 400)) : 0;
        // Beyond the digits a double holds the scale would overflow: all digits stay, or none.
        if (places > 30)
            return resultNumber(ctx, a.number());
        if (places < -30)
            return sqlite3_result_int64(ctx, 0);
        const double f = std::pow(10.0, places);
        resultNumber(ctx, std::trunc(a.number() * f) / f);
    });
}

SB_FN(fnMod)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]), b = arg(argv[1]);
        if (a.isNull() || b.isNull())
            return sqlite3_result_null(ctx);
        const double y = b.number();
        resultNumber(ctx, y == 0 ? a.number() : std::fmod(a.number(), y));
    });
}

// TO_CHAR of a number with the digit masks of the form [FM]9990.99; anything richer is refused
// rather than guessed.
QString numberWithMask(double value, const QString& maskIn)
{
    QString mask = maskIn.toUpper();
    const bool fill = mask.startsWith(QLatin1String("FM"));
    if (fill)
        mask.remove(0, 2);
    static const QRegularExpression simple(QStringLiteral("^[09]+(\\.[09]+)?$"));
    if (!simple.match(mask).hasMatch())
        throwOra(3001, QStringLiteral("unimplemented feature"));
    const int dot = mask.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? mask : mask.left(dot);
    const int decimals = dot < 0 ? 0 : int(mask.size() - dot - 1);
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    const QString frac = digits.section(QLatin1Char('.'), 1);
    if (whole.size() > intPart.size())
        return QString(intPart.size() + decimals + 2, QLatin1Char('#'));
    const int zeroFrom = intPart.indexOf(QLatin1Char('0'));
    const int minWidth = zeroFrom < 0 ? 0 : int(intPart.size() - zeroFrom);
    if (whole == QLatin1String("0") && minWidth == 0 && decimals > 0)
        whole.clear();
    whole = whole.rightJustified(minWidth, QLatin1Char('0'));
    QString out =
        (value < 0 ? QStringLiteral("-") : QString()) + whole + (decimals ? QLatin1Char('.') + frac : QString());
    // Without FM the text is as wide as the mask plus the sign.
    if (!fill)
        out = out.rightJustified(int(mask.size()) + 1);
    return out;
}

// TO_CHAR; timeByType: the translator knows the value to be a date-time or interval (a column of that type),
// which then needs no mark.
void toChar(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool timeByType)
{
    // A listed date column holds nulls and stored date-times: both are answered without a string of the value.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && (timeByType || marked(argv[0]))) {
            const unsigned char* bytes = sqlite3_value_text(argv[0]);
            const int size = sqlite3_value_bytes(argv[0]);
            constexpr int kLongestTime = 33;
            if (size > 0 && size <= kLongestTime &&
                std::all_of(bytes, bytes + size, [](unsigned char c) { return c < 0x80; })) {
                char16_t chars[kLongestTime];
                std::copy(bytes, bytes + size, chars);
                const OraTime time = classifyTime(QStringView(chars, size));
                if (time.kind != TimeKind::None) {
                    const QString mask = argc > 1 ? arg(argv[1]).s : QString();
                    char text[128];
                    const int length = oraToCharAscii(time, mask, text, int(sizeof text));
                    if (length > 0)
                        return sqlite3_result_text(ctx, text, length, SQLITE_TRANSIENT);
                    return resultText(ctx, oraToChar(time, mask));
                }
            }
        }
        Val a = arg(argv[0]);
        if (a.isNull())
            return sqlite3_result_null(ctx);
        if (timeByType && a.kind == Val::Text && !a.isTime())
            a.time = classifyTime(a.s);
        const QString mask = argc > 1 ? arg(argv[1]).s : QString();
        if (a.isTime())
            return resultText(ctx, oraToChar(a.time, mask));
        if (!mask.isEmpty() && a.kind != Val::Text)
            return resultText(ctx, numberWithMask(a.number(), mask));
        resultText(ctx, defaultText(a));
    });
}

SB_FN(fnToChar)
{
    toChar(ctx, argc, argv, false);
}

SB_FN(fnTimeToChar)
{
    toChar(ctx, argc, argv, true);
}

void toTime(sqlite3_context* ctx, int argc, sqlite3_value** argv, TimeKind kind, const QString& defaultMask)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]);
        if (a.isNull())
            return sqlite3_result_null(ctx);
        Server* srv = server(ctx);
        if (a.isTime() && a.time.kind != TimeKind::Interval)
            return resultTime(ctx, toKind(a.time, kind, srv->timeZoneOffset()));
        const QString mask = argc > 1 && !arg(argv[1]).isNull() ? arg(argv[1]).s : defaultMask;
        resultTime(ctx, oraToDate(defaultText(a), mask, kind, srv->timeZoneOffset(), srv->nowMicros()));
    });
}

SB_FN(fnToDate)
{
    toTime(ctx, argc, argv, TimeKind::Date, QStringLiteral("DD-MON-RR"));
}
SB_FN(fnToTimestamp)
{
    toTime(ctx, argc, argv, TimeKind::Timestamp, QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"));
}
SB_FN(fnToTimestampTz)
{
    toTime(ctx, argc, argv, TimeKind::TimestampTz, QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR"));
}

SB_FN(fnToNumber)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]);
        if (a.isNull())
            return sqlite3_result_null(ctx);
        resultNumber(ctx, a.number());
    });
}

SB_FN(fnCast)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]);
        const QString kind = arg(argv[1]).s;
        if (a.isNull())
            return sqlite3_result_null(ctx);
        Server* srv = server(ctx);
        const int tz = srv->timeZoneOffset();
        auto asTime = [&](TimeKind k, const QString& mask) {
            if (a.isTime()) {
                if (a.time.kind == TimeKind::Interval)
                    throwOra(932, QStringLiteral("inconsistent datatypes: expected DATE got INTERVAL DAY TO SECOND"));
                return resultTime(ctx, toKind(a.time, k, tz));
            }
            if (a.isNumber())
                throwOra(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
            resultTime(ctx, oraToDate(a.s, mask, k, tz, srv->nowMicros()));
        };
        if (kind == QLatin1String("DATE"))
            return asTime(TimeKind::Date, QStringLiteral("DD-MON-RR"));
        if (kind == QLatin1String("TIMESTAMP"))
            return asTime(TimeKind::Timestamp, QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"));
        if (kind == QLatin1String("TSTZ"))
            return asTime(TimeKind::TimestampTz, QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR"));
        if (kind == QLatin1String("NUMBER")) {
            if (a.isTime())
                throwOra(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            return resultNumber(ctx, a.number());
        }
        const QString text = defaultText(a);
        const qint64 size = argc > 2 ? clampedInt64(arg(argv[2]).number()) : 4000;
        if (text.size() > size)
            throwOra(25137, QStringLiteral("Data value out of range"));
        resultText(ctx, text);
    });
}

// The value an EXTRACT read last, as stored and as classified: a run's seconds are summed from four
// extracts of one value, and a log of many runs is read a field at a time.
// The numeric fields of an interval, as read from its stored text.
struct IntervalFields
{
    qint64 day = 0, hour = 0, minute = 0, secondMicros = 0;
    int sign = 1;
};

struct ExtractSource
{
    QByteArray bytes;
    OraTime time;
};

[[noreturn]] void invalidExtract()
{
    throwOra(30076, QStringLiteral("invalid extract field for extract source"));
}

// An interval as the sandbox stores it ("+DDDDDDDDD HH:MI:SS.FFFFFF"), read straight from its bytes; anything
// else is left to classifyTime.
std::optional<OraTime> classifyStoredInterval(const char* d, int n, IntervalFields* fields = nullptr)
{
    const auto s = readStoredInterval(d, n);
    // What classifyTime would refuse or read differently goes to it.
    if (!s || s->days > kMaxIntervalDays || s->hours > 23 || s->minutes > 59 || s->seconds > 59)
        return std::nullopt;
    const qint64 v = s->length();
    if (fields)
        *fields = {s->days, s->hours, s->minutes, s->seconds * 1000000LL + s->micros, v < 0 ? -1 : 1};
    return makeInterval(v);
}

// The date-time or interval an EXTRACT reads from; null for a null or empty value (Oracle keeps no empty
// strings).
const OraTime* extractSource(sqlite3_value* value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return nullptr;
    if (type != SQLITE_TEXT && type != SQLITE_BLOB)
        invalidExtract();
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    if (size == 0)
        return nullptr;
    thread_local ExtractSource last;
    if (size != last.bytes.size() || memcmp(data, last.bytes.constData(), size_t(size)) != 0) {
        // The buffer is kept: a log is read a value after another of the same length.
        last.bytes.resize(size);
        memcpy(last.bytes.data(), data, size_t(size));
        last.time = classifyStoredInterval(data, size).value_or(OraTime{});
        if (last.time.kind == TimeKind::None)
            last.time = classifyTime(QString::fromUtf8(data, size));
    }
    if (last.time.kind == TimeKind::None)
        invalidExtract();
    return &last.time;
}

// A numeric field of a date-time or interval, as the result of EXTRACT gives it: whole values as integers.
// False for the text fields (the region and its abbreviation); an error for a field the value lacks.
struct ExtractNumber
{
    bool whole = true;
    qint64 i = 0;
    double d = 0;
};

// The fields EXTRACT knows, named once per statement rather than compared as text per row.
enum class ExtractField : quint8
{
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    TimezoneHour,
    TimezoneMinute,
    Other // the text fields and anything else
};

ExtractField extractFieldOf(QLatin1StringView field)
{
    static const struct
    {
        const char* name;
        ExtractField field;
    } names[] = {{"YEAR", ExtractField::Year},
                 {"MONTH", ExtractField::Month},
                 {"DAY", ExtractField::Day},
                 {"HOUR", ExtractField::Hour},
                 {"MINUTE", ExtractField::Minute},
                 {"SECOND", ExtractField::Second},
                 {"TIMEZONE_HOUR", ExtractField::TimezoneHour},
                 {"TIMEZONE_MINUTE", ExtractField::TimezoneMinute}};
    for (const auto& n : names)
        if (field == QLatin1StringView(n.name))
            return n.field;
    return ExtractField::Other;
}

bool extractNumber(const OraTime& t, ExtractField field, ExtractNumber& out)
{
    auto set = [&](double v) {
        if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) {
            out.whole = true;
            out.i = qint64(v);
        } else {
            out.whole = false;
            out.d = v;
        }
        return true;
    };
    if (t.kind == TimeKind::Interval) {
        const qint64 v = std::llabs(t.micros);
        const int sign = t.micros < 0 ? -1 : 1;
        switch (field) {
        case ExtractField::Day:
            return set(sign * double(v / kMicrosPerDay));
        case ExtractField::Hour:
            return set(sign * double((v / 3600000000LL) % 24));
        case ExtractField::Minute:
            return set(sign * double((v / 60000000LL) % 60));
        case ExtractField::Second:
            return set(sign * double(v % 60000000LL) / 1e6);
        default:
            invalidExtract();
        }
    }
    const TimeFields f = fieldsOf(t.micros);
    switch (field) {
    case ExtractField::Year:
        return set(f.year);
    case ExtractField::Month:
        return set(f.month);
    case ExtractField::Day:
        return set(f.day);
    default:
        break;
    }
    if (t.kind == TimeKind::Date)
        invalidExtract();
    switch (field) {
    case ExtractField::Hour:
        return set(f.hour);
    case ExtractField::Minute:
        return set(f.minute);
    case ExtractField::Second:
        return set(f.second + f.micro / 1e6);
    default:
        break;
    }
    if (t.kind != TimeKind::TimestampTz)
        invalidExtract();
    if (field == ExtractField::TimezoneHour)
        return set(t.tzMinutes / 60);
    if (field == ExtractField::TimezoneMinute)
        return set(t.tzMinutes % 60);
    return false;
}

// A field of an interval read from its stored digits: the figures extractNumber gives, in whole numbers but for
// seconds with a fraction. False for a field an interval lacks.
inline bool intervalField(const IntervalFields& f, ExtractField field, ExtractNumber& out)
{
    out.whole = true;
    switch (field) {
    case ExtractField::Day:
        out.i = f.sign * f.day;
        return true;
    case ExtractField::Hour:
        out.i = f.sign * f.hour;
        return true;
    case ExtractField::Minute:
        out.i = f.sign * f.minute;
        return true;
    case ExtractField::Second:
        if (f.secondMicros % 1000000 == 0) {
            out.i = f.sign * (f.secondMicros / 1000000);
        } else {
            out.whole = false;
            out.d = f.sign * double(f.secondMicros) / 1e6;
        }
        return true;
    default:
        return false;
    }
}

QLatin1StringView fieldArg(sqlite3_value* value)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return QLatin1StringView(data ? data : "", sqlite3_value_bytes(value));
}

SB_FN(fnExtract)
{
    guarded(ctx, [&] {
        const QLatin1StringView field = fieldArg(argv[0]);
        const OraTime* t = extractSource(argv[1]);
        if (!t)
            return sqlite3_result_null(ctx);
        ExtractNumber n;
        if (extractNumber(*t, extractFieldOf(field), n))
            return n.whole ? sqlite3_result_int64(ctx, n.i) : sqlite3_result_double(ctx, n.d);
        if (field == QLatin1String("TIMEZONE_REGION"))
            return resultText(ctx, t->region ? regionName(t->region).toUpper() : QStringLiteral("UNKNOWN"));
        if (field == QLatin1String("TIMEZONE_ABBR"))
            return resultText(ctx, t->region ? regionAbbreviation(t->region, t->utcMicros()) : QStringLiteral("UNK"));
        invalidExtract();
    });
}

// sb_extract_sum(source, 'FIELD1*factor1+FIELD2*factor2+...'): the sum of EXTRACT(field FROM source) * factor
// over the terms, in their order, worked out as SQLite's own arithmetic works out
// "sb_extract(f1, x) * k1 + sb_extract(f2, x) * k2 + ...": the translator writes it for such a sum of one
// value's fields (the seconds of an interval), so a row reads its value once instead of once a field.
struct ExtractTerm
{
    ExtractField field;
    qint64 factor;
};
using ExtractTerms = QVarLengthArray<ExtractTerm, 8>;

// The terms of a call, read from their text. The text is a literal wherever the translator writes it, so
// the last two read are kept; one that changes from row to row is read again on every row.
struct KeptExtractTerms
{
    bool kept = false;
    QByteArray text;
    ExtractTerms terms;
};

ExtractTerms parseExtractTerms(QLatin1StringView text)
{
    ExtractTerms terms;
    for (QLatin1StringView term : text.tokenize(QLatin1Char('+'))) {
        const qsizetype star = term.indexOf(QLatin1Char('*'));
        bool ok = star > 0;
        const ExtractField field = ok ? extractFieldOf(term.left(star)) : ExtractField::Other;
        const qint64 factor = ok ? term.mid(star + 1).toLongLong(&ok) : 0;
        if (!ok || field == ExtractField::Other)
            invalidExtract();
        terms.append({field, factor});
    }
    if (terms.isEmpty())
        invalidExtract();
    return terms;
}

const ExtractTerms& extractTerms(sqlite3_value* value)
{
    thread_local KeptExtractTerms kept[2];
    thread_local int oldest = 0;
    const QLatin1StringView text = fieldArg(value);
    for (const KeptExtractTerms& k : kept)
        if (k.kept && k.text.size() == text.size() && memcmp(k.text.constData(), text.data(), size_t(text.size())) == 0)
            return k.terms;
    KeptExtractTerms& k = kept[oldest];
    k.terms = parseExtractTerms(text);
    k.text = QByteArray(text.data(), text.size());
    k.kept = true;
    oldest ^= 1;
    return k.terms;
}

// The terms added up in SQLite's own arithmetic: integers as long as they do not overflow, as SQLite's own * and
// + keep them.
template <typename Field> void resultExtractSum(sqlite3_context* ctx, const ExtractTerms& terms, Field field)
{
    ExtractNumber sum;
    bool first = true;
    for (const ExtractTerm& k : terms) {
        ExtractNumber term;
        if (!field(k.field, term))
            invalidExtract();
        const qint64 factor = k.factor;
        qint64 product = 0;
        if (!term.whole || __builtin_mul_overflow(term.i, factor, &product)) {
            term.d = (term.whole ? double(term.i) : term.d) * double(factor);
            term.whole = false;
        } else {
            term.i = product;
        }
        qint64 total = 0;
        if (first) {
            sum = term;
            first = false;
        } else if (!sum.whole || !term.whole || __builtin_add_overflow(sum.i, term.i, &total)) {
            sum.d = (sum.whole ? double(sum.i) : sum.d) + (term.whole ? double(term.i) : term.d);
            sum.whole = false;
        } else {
            sum.i = total;
        }
    }
    sum.whole ? sqlite3_result_int64(ctx, sum.i) : sqlite3_result_double(ctx, sum.d);
}

SB_FN(fnExtractSum)
{
    guarded(ctx, [&] {
        // An interval as the sandbox stores it is read from its digits: no value kept, nothing classified.
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
            const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            IntervalFields fields;
            if (data && classifyStoredInterval(data, sqlite3_value_bytes(argv[0]), &fields)) {
                return resultExtractSum(ctx, extractTerms(argv[1]), [&](ExtractField f, ExtractNumber& out) {
                    return intervalField(fields, f, out);
                });
            }
        }
        const OraTime* t = extractSource(argv[0]);
        if (!t)
            return sqlite3_result_null(ctx);
        resultExtractSum(ctx, extractTerms(argv[1]),
                         [&](ExtractField f, ExtractNumber& out) { return extractNumber(*t, f, out); });
    });
}

// datetime AT TIME ZONE zone: the same moment in another zone; a value without a zone is first taken in the
// session's.
SB_FN(fnAtTimeZone)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]);
        const Val z = arg(argv[1]);
        if (a.isNull() || z.isNull())
            return sqlite3_result_null(ctx);
        if (!a.isTime() || a.time.kind == TimeKind::Interval || a.time.kind == TimeKind::Date)
            throwOra(932, QStringLiteral("inconsistent datatypes: expected TIMESTAMP got %1")
                              .arg(a.isTime() && a.time.kind == TimeKind::Date ? QStringLiteral("DATE")
                                                                               : QStringLiteral("CHAR")));
        const OraTime t = toKind(a.time, TimeKind::TimestampTz, server(ctx)->timeZoneOffset());
        resultTime(ctx, atZone(t, parseZone(defaultText(z))));
    });
}

// FROM_TZ(timestamp, zone): the wall time of a TIMESTAMP taken in the zone given, an offset or a region (a wall
// time the clocks skip there does not exist; one they pass twice is standard time).
SB_FN(fnFromTz)
{
    guarded(ctx, [&] {
        const Val a = arg(argv[0]);
        const Val z = arg(argv[1]);
        if (a.isNull() || z.isNull())
            return sqlite3_result_null(ctx);
        if (!a.isTime() || a.time.kind != TimeKind::Timestamp)
            throwOra(932, QStringLiteral("inconsistent datatypes: expected TIMESTAMP got %1")
                              .arg(a.isTime() && a.time.kind == TimeKind::Date ? QStringLiteral("DATE")
                                   : a.isTime() ? QStringLiteral("TIMESTAMP WITH TIME ZONE")
                                                : QStringLiteral("CHAR")));
        const ZoneSpec zone = parseZone(defaultText(z));
        if (zone.region)
            return resultTime(ctx, makeRegionTime(regionUtcOfWall(a.time.micros, zone.region), zone.region));
        resultTime(ctx, makeTimestampTz(a.time.micros, zone.tzMinutes));
    });
}

// sb_time(value): a value the translator knows to be a date-time or interval (a column of that type), marked as
// one for the function it is passed to.
SB_FN(fnTime)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB)
        return sqlite3_result_value(ctx, argv[0]);
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]),
                        SQLITE_TRANSIENT);
    sqlite3_result_subtype(ctx, kTimeSubtype);
}

// sb_bind(:NAME): a bound value as SQL sees it. A date-time is bound as a blob of its stored text, so that its
// kind comes from the value bound; it is read as the text, marked.
SB_FN(fnBind)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_BLOB)
        return sqlite3_result_value(ctx, argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    if (size == 0)
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, static_cast<const char*>(sqlite3_value_blob(argv[0])), size, SQLITE_TRANSIENT);
    sqlite3_result_subtype(ctx, kTimeSubtype);
}

// sb_instant(value, byType[, hours]): the moment a date-time names, as the text of its UTC wall time
// ("YYYY-MM-DD HH:MM:SS.FFFFFF", which sorts in time order), moved by hours when given; a value without a
// zone is taken in the session's. byType: the translator knows the value to be a date-time; otherwise only a
// marked value is one. Anything else (a text, a number, null) is itself, so that it compares as it would have.
SB_FN(fnInstant)
{
    guarded(ctx, [&] {
        const int type = sqlite3_value_type(argv[0]);
        const bool byType = sqlite3_value_int(argv[1]) != 0;
        if ((type != SQLITE_TEXT && type != SQLITE_BLOB) || (!byType && !marked(argv[0])))
            return sqlite3_result_value(ctx, argv[0]);
        const OraTime t =
            storedTime(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
        if (!t.isDateLike())
            return sqlite3_result_value(ctx, argv[0]);
        qint64 utc = instantOf(t, server(ctx)->timeZoneOffset());
        if (argc > 2)
            utc += qint64(sqlite3_value_int(argv[2])) * 3600000000LL;
        const TimeFields f = fieldsOf(utc);
        char key[32];
        const int n = std::snprintf(key, sizeof key, "%04d-%02d-%02d %02d:%02d:%02d.%06d", f.year, f.month, f.day,
                                    f.hour, f.minute, f.second, f.micro);
        sqlite3_result_text(ctx, key, n, SQLITE_TRANSIENT);
    });
}

// MIN and MAX of time stamps with zones: the earliest or latest moment, as stored (with its own zone).
struct ExtremeState
{
    bool set = false;
    qint64 utc = 0;
    sqlite3_value* value = nullptr;
};

void instantExtremeStep(sqlite3_context* ctx, sqlite3_value* v, int sign)
{
    auto* st = static_cast<ExtremeState*>(sqlite3_aggregate_context(ctx, sizeof(ExtremeState)));
    if (!st)
        return sqlite3_result_error_nomem(ctx);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return;
    if (type != SQLITE_TEXT || sqlite3_value_bytes(v) == 0)
        return;
    const OraTime t = storedTime(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (!t.isDateLike())
        return;
    const qint64 utc = instantOf(t, server(ctx)->timeZoneOffset());
    if (st->set && (utc - st->utc) * sign <= 0)
        return;
    sqlite3_value_free(st->value);
    st->value = sqlite3_value_dup(v);
    if (!st->value)
        return sqlite3_result_error_nomem(ctx);
    st->utc = utc;
    st->set = true;
}

void instantExtremeFinal(sqlite3_context* ctx)
{
    auto* st = static_cast<ExtremeState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->value)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, st->value);
    sqlite3_result_subtype(ctx, kTimeSubtype);
    sqlite3_value_free(st->value);
    st->value = nullptr;
}

void fnInstantMinStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    instantExtremeStep(ctx, argv[0], -1);
}

void fnInstantMaxStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    instantExtremeStep(ctx, argv[0], 1);
}

SB_FN(fnLocaltimestamp)
{
    resultTime(ctx, makeTimestamp(server(ctx)->nowMicros()));
}

SB_FN(fnSysdate)
{
    resultTime(ctx, makeDate(server(ctx)->nowMicros()));
}

SB_FN(fnSystimestamp)
{
    Server* s = server(ctx);
    resultTime(ctx, makeTimestampTz(s->nowMicros(), s->timeZoneOffset()));
}

SB_FN(fnUser)
{
    Server* s = server(ctx);
    resultText(ctx, s->current() ? s->current()->user() : QString());
}

SB_FN(fnSysContext)
{
    guarded(ctx, [&] {
        const QString ns = arg(argv[0]).s.toUpper();
        const QString key = arg(argv[1]).s.toUpper();
        Server* s = server(ctx);
        Session* session = s->current();
        if (ns != QLatin1String("USERENV"))
            return sqlite3_result_null(ctx);
        if (key == QLatin1String("CLIENT_INFO"))
            return resultText(ctx, session ? session->clientInfo : QString());
        if (key == QLatin1String("MODULE"))
            return resultText(ctx, session ? session->module : QString());
        if (key == QLatin1String("ACTION"))
            return resultText(ctx, session ? session->action : QString());
        if (key == QLatin1String("SESSION_USER") || key == QLatin1String("CURRENT_USER") ||
            key == QLatin1String("CURRENT_SCHEMA"))
            return resultText(ctx, session ? session->user() : QString());
        if (key == QLatin1String("SESSIONID") || key == QLatin1String("SID"))
            return resultText(ctx, QString::number(session ? session->id() : 0));
        if (key == QLatin1String("DB_NAME") || key == QLatin1String("INSTANCE_NAME"))
            return resultText(ctx, s->isXE() ? QStringLiteral("XE") : QStringLiteral("ORCL"));
        if (key == QLatin1String("LANGUAGE"))
            return resultText(ctx, QStringLiteral("AMERICAN_AMERICA.AL32UTF8"));
        if (key == QLatin1String("NLS_DATE_FORMAT"))
            return resultText(ctx, QStringLiteral("DD-MON-RR"));
        if (key == QLatin1String("SESSION_TIMEZONE") || key == QLatin1String("DB_TIMEZONE"))
            return resultText(ctx, tzText(s->timeZoneOffset()));
        throwOra(2003, QStringLiteral("invalid USERENV parameter"));
    });
}

SB_FN(fnHasPriv)
{
    Server* s = server(ctx);
    const QString priv = arg(argv[0]).s;
    sqlite3_result_int(ctx, s->current() && s->hasPrivilege(s->current()->user(), priv) ? 1 : 0);
}

SB_FN(fnNumToDsInterval)
{
    guarded(ctx, [&] {
        const Val n = arg(argv[0]);
        if (n.isNull())
            return sqlite3_result_null(ctx);
        const QString unit = arg(argv[1]).s.toUpper();
        double factor = 0;
        if (unit == QLatin1String("DAY"))
            factor = 86400e6;
        else if (unit == QLatin1String("HOUR"))
            factor = 3600e6;
        else if (unit == QLatin1String("MINUTE"))
            factor = 60e6;
        else if (unit == QLatin1String("SECOND"))
            factor = 1e6;
        else
            throwOra(1760, QStringLiteral("illegal argument for function"));
        resultTime(ctx, makeInterval(checkedIntervalMicros(std::roundl((long double)n.number() * factor))));
    });
}

} // namespace

QString oraNumberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString s = QString::number(value, 'g', 15);
    // Whole numbers beyond the 64-bit range are written out in digits, as Oracle does up to 38 of them.
    const int e = int(s.indexOf(QLatin1Char('e')));
    if (e > 0 && value == std::floor(value) && std::fabs(value) < 1e38) {
        const int exponent = s.mid(e + 1).toInt();
        QString digits = s.left(e);
        const bool negative = digits.startsWith(QLatin1Char('-'));
        if (negative)
            digits.remove(0, 1);
        const int dot = int(digits.indexOf(QLatin1Char('.')));
        const int fraction = dot < 0 ? 0 : int(digits.size()) - dot - 1;
        digits.remove(QLatin1Char('.'));
        return (negative ? QStringLiteral("-") : QString()) + digits + QString(exponent - fraction, QLatin1Char('0'));
    }
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

void registerOracleFunctions(sqlite3* db, Server* srv)
{
    // Each function is registered for the argument counts it takes, so that SQLite itself refuses any
    // other count before a function could read an argument that was never passed. Only the functions
    // of any count (maxArgs -1) check their minimum themselves.
    struct Def
    {
        const char* name;
        int minArgs, maxArgs;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    static const Def defs[] = {
        {"sb_add", 2, 2, fnAdd, true},
        {"sb_sub", 2, 2, fnSub, false}, // reads the session's time zone
        {"sb_mul", 2, 2, fnMul, true},
        {"sb_div", 2, 2, fnDiv, true},
        {"sb_neg", 1, 1, fnNeg, true},
        {"sb_concat", 0, -1, fnConcat, true},
        {"sb_decode", 3, -1, fnDecode, true},
        {"sb_nvl", 2, 2, fnNvl, true},
        {"sb_nvl2", 3, 3, fnNvl2, true},
        {"sb_replace", 2, 3, fnReplace, true},
        {"sb_substr", 2, 3, fnSubstr, true},
        {"sb_trim", 1, 1, fnTrim, true},
        {"sb_upper", 1, 1, fnUpper, true},
        {"sb_chr", 1, 1, fnChr, true},
        {"sb_lpad", 2, 3, fnLpad, true},
        {"sb_rpad", 2, 3, fnRpad, true},
        {"sb_lower", 1, 1, fnLower, true},
        {"sb_lob_substr", 1, 3, fnLobSubstr, true},
        {"sb_greatest", 1, -1, fnGreatest, true},
        {"sb_least", 1, -1, fnLeast, true},
        {"sb_round", 1, 2, fnRound, true},
        {"sb_trunc", 1, 2, fnTrunc, true},
        {"sb_mod", 2, 2, fnMod, true},
        {"sb_to_char", 1, 2, fnToChar, true},
        {"sb_time_to_char", 1, 2, fnTimeToChar, true},
        {"sb_time", 1, 1, fnTime, true},
        {"sb_bind", 1, 1, fnBind, true},
        // Reads the session's zone, which does not change while a statement runs: a bound is worked out once.
        {"sb_instant", 2, 3, fnInstant, true},
        // The conversions read the clock (fields the mask leaves out) and the session's zone, neither of
        // which changes while a statement runs: taken as deterministic, a literal bound such as
        // "LOG_DATE between TO_TIMESTAMP('...') and ..." is converted once per statement, not once a row.
        {"sb_to_date", 1, 2, fnToDate, true},
        {"sb_to_timestamp", 1, 2, fnToTimestamp, true},
        {"sb_to_timestamp_tz", 1, 2, fnToTimestampTz, true},
        {"sb_to_number", 1, 2, fnToNumber, true},
        {"sb_cast", 2, 3, fnCast, false},
        {"sb_extract", 2, 2, fnExtract, true},
        {"sb_extract_sum", 2, 2, fnExtractSum, true},
        {"sb_at_time_zone", 2, 2, fnAtTimeZone, false}, // reads the session's time zone
        {"sb_from_tz", 2, 2, fnFromTz, true},
        {"sb_localtimestamp", 0, 0, fnLocaltimestamp, false},
        {"sb_sysdate", 0, 0, fnSysdate, false},
        {"sb_systimestamp", 0, 0, fnSystimestamp, false},
        {"sb_user", 0, 0, fnUser, false},
        {"sb_sys_context", 2, 2, fnSysContext, false},
        {"sb_has_priv", 1, 1, fnHasPriv, false},
        {"sb_numtodsinterval", 2, 2, fnNumToDsInterval, true},
        {"sb_add_months", 2, 2, fnAddMonths, true},
        {"sb_next_day", 2, 2, fnNextDay, true},
        {"sb_last_day", 1, 1, fnLastDay, true},
    };
    // Every function may read or set the subtype that marks a date-time.
    for (const Def& d : defs) {
        const int flags = SQLITE_UTF8 | SQLITE_SUBTYPE | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (d.maxArgs < 0) {
            sqlite3_create_function_v2(db, d.name, -1, flags, srv, d.fn, nullptr, nullptr, nullptr);
            continue;
        }
        for (int n = d.minArgs; n <= d.maxArgs; ++n)
            sqlite3_create_function_v2(db, d.name, n, flags, srv, d.fn, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, "sb_instant_min", 1, SQLITE_UTF8 | SQLITE_SUBTYPE, srv, nullptr, fnInstantMinStep,
                               instantExtremeFinal, nullptr);
    sqlite3_create_function_v2(db, "sb_instant_max", 1, SQLITE_UTF8 | SQLITE_SUBTYPE, srv, nullptr, fnInstantMaxStep,
                               instantExtremeFinal, nullptr);
}

} // namespace sandbox
