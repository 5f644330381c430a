// A stand-in for the Oracle client library, built for the driver's tests only. It exports the OCI
// entry points the driver resolves and behaves as Oracle documents them, over a sandbox database
// registered under the connect string. Handles are checked, so a call on a freed or wrong handle
// fails the way the real client does instead of crashing later.

#include "platform/db/oci/OciApi.h"

#include "sandbox/OraValue.h"
#include "sandbox/Server.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

// Implements the OCI calls the driver resolves on top of a sandbox database server, and keeps the
// handles and descriptors it hands out in one registry so the entry points can reject a pointer
// that is null, freed or of the wrong kind before reading it. An environment owns the objects
// allocated under it. A server handle attaches to a registered sandbox server, a session handle
// logs on through it, and a service context ties the two together. Statements are prepared on a
// service context, take binds and defines as pointers into caller buffers, run through the session
// on execute, and hand rows back on fetch through deliver(), which encodes each value into the
// caller's buffer or descriptor. Calls that take an error handle clear it first and record
// failures as ORA-prefixed messages that OCIErrorGet reads back; counters and extra logon warnings
// are exported for the tests.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Counts exchanges with the sandbox server: attach, logon, each execute that reaches the session,
// a fetch that needs rows beyond the client-side cache, and each LOB read. It is never reset.
int g_roundTrips = 0;
// Warnings every logon that the server accepts reports besides its own (one "ORA-nnnnn: ..." per line).
QByteArray g_logonWarnings;

struct Env;

// Common header of the registered handles and descriptors; the free, lookup and deliver paths
// check both type and the descriptor flag before treating a pointer as a given kind.
struct Object
{
    // env is the owning environment; for an Env it is the object itself, which destroy() relies
    // on.
    Object(ub4 type, bool descriptor, Env* env) : type(type), descriptor(descriptor), env(env) {}
    // Virtual so that deleting through Object* in destroy() and ~Env runs the derived destructors,
    // which release sessions, results and sandbox server references.
    virtual ~Object() = default;
    ub4 type;
    bool descriptor;
    Env* env;
};

// Registry of live handles and descriptors. Lookups test membership by pointer value before any
// dereference, so a freed pointer is refused rather than read; the function-local static exists
// before the first allocation.
std::set<Object*>& live()
{
    static std::set<Object*> objects;
    return objects;
}

// Environment handle; its own records hold errors raised before any error handle exists, such as a
// rejected character set.
struct Env : Object
{
    Env() : Object(OCI_HTYPE_ENV, false, this) {}
    // Each object is erased from owned before it is deleted so the loop always advances; objects
    // are deleted directly rather than through destroy(), which would look them up in this same
    // set.
    ~Env() override
    {
        // Freeing the environment frees everything allocated under it.
        while (!owned.empty()) {
            Object* o = *owned.begin();
            owned.erase(owned.begin());
            live().erase(o);
            delete o;
        }
    }
    // Objects created under this environment; destroy() removes an entry when the object is freed
    // on its own.
    std::set<Object*> owned;
    std::vector<std::pair<sb4, QByteArray>> records; // environment-level errors
};

// Error handle; errorHandle() empties records at the start of each call that takes it, so they
// hold only the last call's errors and warnings.
struct ErrorH : Object
{
    using Object::Object;
    std::vector<std::pair<sb4, QByteArray>> records;
};

struct ServerH : Object
{
    using Object::Object;
    // Set by OCIServerAttach to the registered server and reset by OCIServerDetach; null means
    // detached.
    std::shared_ptr<sandbox::Server> server;
};

struct SessionH : Object
{
    using Object::Object;
    // Credentials set through OCIAttrSet and read by OCISessionBegin.
    QByteArray user, password;
    // Non-null only between a successful OCISessionBegin and OCISessionEnd; the statement calls
    // check it to report ORA-03114.
    std::unique_ptr<IDbSession> session;
};

// Service context linking a server handle and a session handle set through OCIAttrSet; it points
// at them and owns neither.
struct SvcH : Object
{
    using Object::Object;
    ServerH* server = nullptr;
    SessionH* session = nullptr;
};

// Not an Object: binds are not in live(), are owned by their statement and are freed with it.
// value points into the caller's buffer and is read only when the statement executes.
struct BindH
{
    // Placeholder name without its leading colon.
    QByteArray name;
    void* value;
    sb4 size;
    ub2 dty;
    sb2* ind;
};

// One select-list position's output arrays: value holds rows at a stride of size bytes, and ind,
// rlen and rcode, when not null, have one element per row of a fetch.
struct DefineH
{
    void* value;
    sb4 size;
    ub2 dty;
    sb2* ind;
    ub2* rlen;
    ub2* rcode;
};

// Prepared statement; it keeps the whole result of its last execute and hands rows out from it on
// fetch.
struct StmtH : Object
{
    using Object::Object;
    SvcH* svc = nullptr;
    QByteArray text;
    ub2 stmtType = 0;
    std::vector<std::unique_ptr<BindH>> binds;
    std::vector<std::unique_ptr<DefineH>> defines; // by position - 1
    // described is set once a query has run, describe-only included, and gates column metadata;
    // executed is set only when rows were requested and gates fetching.
    bool described = false, executed = false;
    DbResult result;
    int delivered = 0; // rows handed to the caller
    int cached = 0;    // rows on the client side not yet handed over
    // Rows carried by execute and by each fetch round trip; stays 1 unless OCI_ATTR_PREFETCH_ROWS
    // is set.
    ub4 prefetchRows = 1;
    // Rows filled by the most recent fetch.
    ub4 rowsFetched = 0;
    // rowsAffected of the last execute, reported as the row count of non-queries.
    ub4 rowCount = 0;
};

// One column's description, filled by describeColumn; OCIParamGet creates a new one on each call.
struct ParamD : Object
{
    using Object::Object;
    QByteArray name;
    ub2 dataType = SQLT_CHR;
    ub2 dataSize = 0;
    sb2 precision = 0;
    sb1 scale = 0;
};

struct DateTimeD : Object
{
    using Object::Object;
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Fraction of a second in nanoseconds, 0 to 999999999, as OCIDateTimeConstruct accepts and
    // fillDateTime writes.
    ub4 fsec = 0;
    // Offset from UTC in minutes, positive east of UTC as read from "+hh:mm"; zero for plain
    // timestamps.
    int tzMinutes = 0;
    QString tzName; // the region, when the value has one
};

struct IntervalD : Object
{
    using Object::Object;
    // Signed length; OCIIntervalGetDaySecond splits it into fields that all carry its sign.
    qint64 nanos = 0;
};

struct LobD : Object
{
    using Object::Object;
    // CLOB contents, measured and read in characters (code points).
    QString text;
};

// Returns the object only when h is registered and matches both the type and the handle/descriptor
// family; null or anything else gives nullptr.
template <typename T> T* as(const void* h, ub4 type, bool descriptor = false)
{
    auto* o = static_cast<Object*>(const_cast<void*>(h));
    if (!h || !live().count(o) || o->type != type || o->descriptor != descriptor)
        return nullptr;
    return static_cast<T*>(o);
}

// Registers the object both globally and with its environment, so freeing the environment frees it
// too.
template <typename T> T* create(Env* env, ub4 type, bool descriptor)
{
    T* o = new T(type, descriptor, env);
    live().insert(o);
    env->owned.insert(o);
    return o;
}

// An Env is its own env, so it is not looked up in its own owned set; its destructor frees what it
// owns.
void destroy(Object* o)
{
    live().erase(o);
    if (o->env != o)
        o->env->owned.erase(o);
    delete o;
}

// Records the message under code when there is an error handle and returns OCI_ERROR either way.
sword fail(ErrorH* err, sb4 code, const QString& message)
{
    if (err)
        err->records.push_back({code, message.toUtf8()});
    return OCI_ERROR;
}

sword fail(ErrorH* err, const EDatabaseError& e)
{
    // Oracle's messages come as "ORA-nnnnn: ..." lines; the number of the first is the code.
    const QString m = e.Message();
    // A code carried by the error wins; otherwise "ORA-00942: ..." gives mid(4, 5) = "00942" and
    // code 942, and a message without the prefix leaves 0.
    sb4 code = e.OraCode();
    if (!code && m.startsWith(QLatin1String("ORA-")))
        code = m.mid(4, 5).toInt();
    return fail(err, code, m);
}

// Clearing here is what makes OCIErrorGet report only the current call's records.
ErrorH* errorHandle(OCIError* e)
{
    ErrorH* err = as<ErrorH>(e, OCI_HTYPE_ERROR);
    if (err)
        err->records.clear();
    return err;
}

// Microseconds since midnight of 1899-12-30, counted through Julian day numbers; dividing by
// 86400e6 gives the day count held in DbValue::dateTime. Example: 1899-12-31 06:00:00 gives (86400
// + 21600) * 1000000 = 108000000000.
qint64 microsOf(int year, int month, int day, int hour, int minute, int second, qint64 micro)
{
    const qint64 days = QDate(year, month, day).toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    return (days * 86400LL + hour * 3600LL + minute * 60LL + second) * 1000000LL + micro;
}

// Inverse of microsOf, writing the fields of a date-time descriptor.
void fillDateTime(DateTimeD* d, qint64 micros)
{
    qint64 days = micros / 86400000000LL, rest = micros % 86400000000LL;
    // C++ division truncates toward zero, so a negative remainder moves back one day: micros -1
    // gives days -1 and rest 86399999999, that is 1899-12-29 23:59:59.999999.
    if (rest < 0) {
        rest += 86400000000LL;
        --days;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    d->year = date.year();
    d->month = date.month();
    d->day = date.day();
    d->hour = int(rest / 3600000000LL);
    d->minute = int(rest / 60000000LL % 60);
    d->second = int(rest / 1000000LL % 60);
    // Nanoseconds with microsecond precision: 0.5 s is 500000 us, stored as 500000000.
    d->fsec = ub4(rest % 1000000LL * 1000);
}

// ---- Oracle NUMBER ----

// Decimal text ("-12.5", "1e+20") to an OCINumber; false when the text is no number.
bool encodeNumber(const QString& textIn, ub1* out)
{
    // Optional sign, integer digits, optional fraction, optional exponent, blanks allowed around.
    // Example "12.5": sign empty, integer "12", fraction "5", no exponent.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d+))?\\s*$"));
    const auto m = re.match(textIn);
    // At least one digit is needed before or after the point, so "", "." and "e5" are rejected.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    const bool negative = m.captured(1) == QLatin1String("-");
    QString digits = m.captured(2) + m.captured(3);
    // exponent counts the digits before the point: "12.5" gives digits "125" and exponent 2;
    // "1e+20" gives "1" and 1 + 20 = 21.
    int exponent = int(m.captured(2).size()) + m.captured(4).toInt(); // digits before the point
    // Leading zeros move the point: "0.05" gives "005" with exponent 1, then "5" with exponent -1.
    while (!digits.isEmpty() && digits.front() == QLatin1Char('0')) {
        digits.remove(0, 1);
        --exponent;
    }
    while (!digits.isEmpty() && digits.back() == QLatin1Char('0'))
        digits.chop(1);
    // Reached when every digit was zero, such as "0" or "-0.00"; zero has this fixed two-byte form
    // and no sign.
    if (digits.isEmpty()) {
        out[0] = 1;
        out[1] = 0x80;
        return true;
    }
    // Digits are grouped in base-100 pairs aligned to the point, so an odd exponent gets a leading
    // zero: "0.05" becomes "05" with exponent 0, and "1e+20" becomes "01" with exponent 22.
    if (exponent % 2 != 0) {
        digits.prepend(QLatin1Char('0'));
        ++exponent;
    }
    // A trailing zero completes the last pair: "125" becomes "1250", pairs 12 and 50.
    if (digits.size() % 2)
        digits += QLatin1Char('0');
    std::vector<int> pairs;
    // At most 20 pairs are kept; later digits are dropped without rounding.
    for (int i = 0; i < digits.size() && pairs.size() < 20; i += 2)
        pairs.push_back(digits.mid(i, 2).toInt());
    // Power of 100 of the first pair: "12.5" gives 0, "0.05" gives -1, "1e+20" gives 10.
    const int exp100 = exponent / 2 - 1;
    int n = 0;
    // Positive: exponent byte 0xC1 + exp100 and each pair p stored as p + 1; negative: 0x3E -
    // exp100 and 101 - p. "12.5" encodes as {3, 0xC1, 13, 51} and "-12.5" as {4, 0x3E, 89, 51,
    // 102}.
    out[++n] = negative ? ub1(0x3E - exp100) : ub1(0xC1 + exp100);
    for (int p : pairs)
        out[++n] = negative ? ub1(101 - p) : ub1(p + 1);
    // The terminating 102 is added only below 20 pairs, so the result never exceeds 22 bytes
    // including the length byte.
    if (negative && pairs.size() < 20)
        out[++n] = 102;
    out[0] = ub1(n);
    return true;
}

// Integers as plain decimals, floats in the shortest form that reads back to the same double,
// anything else as its text.
QString numberText(const DbValue& v)
{
    switch (v.kind) {
    case DbValue::Integer:
        return QString::number(v.integer);
    case DbValue::Float:
        return QString::number(v.number, 'g', QLocale::FloatingPointShortest);
    default:
        return v.text();
    }
}

// ---- columns ----

// The server declares a column's precisions; here they are read off the texts of its values.
QRegularExpressionMatch firstMatch(const QVector<QVector<DbValue>>& rows, int index, const QRegularExpression& re)
{
    for (const auto& row : rows)
        if (!row[index].isNull())
            return re.match(row[index].text());
    return QRegularExpressionMatch();
}

// Fills a parameter descriptor from a result column; precisions and widths come from the fetched
// values, so they depend on the rows the query returned.
void describeColumn(const DbColumn& c, const QVector<QVector<DbValue>>& rows, int index, ParamD* p)
{
    // Example: "+02 03:04:05.123" gives precision 2 (digits of days) and scale 3 (digits of the
    // fraction).
    static const QRegularExpression intervalText(QStringLiteral("^[+-](\\d+) \\d\\d:\\d\\d:\\d\\d(?:\\.(\\d+))?$"));
    // Example: "10.30.00.123456 AM ..." gives scale 6; a value without a fraction gives scale 0.
    static const QRegularExpression timeText(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d\\d(?:\\.(\\d+))? [AP]M"));
    p->name = c.name.toUtf8();
    switch (c.type) {
    // Integers are described as NUMBER(38, 0), floats as NUMBER with precision 0 and scale -127.
    case ftInteger:
        p->dataType = SQLT_NUM;
        p->dataSize = 22;
        p->precision = 38;
        p->scale = 0;
        break;
    case ftFloat:
        p->dataType = SQLT_NUM;
        p->dataSize = 22;
        p->precision = 0;
        p->scale = -127;
        break;
    case ftDateTime:
        p->dataType = SQLT_DAT;
        p->dataSize = 7;
        break;
    case ftTimeStamp:
        p->dataType = SQLT_TIMESTAMP;
        p->dataSize = 11;
        p->scale = 6;
        break;
    case ftTimeStampTZ:
        p->dataType = SQLT_TIMESTAMP_TZ;
        p->dataSize = 13;
        // Only the first non-null value decides the scale; defaults to 6 when none matches.
        if (const auto m = firstMatch(rows, index, timeText); m.hasMatch())
            p->scale = sb1(m.captured(1).size());
        else
            p->scale = 6;
        break;
    case ftInterval:
        p->dataType = SQLT_INTERVAL_DS;
        p->dataSize = 11;
        if (const auto m = firstMatch(rows, index, intervalText); m.hasMatch()) {
            p->precision = sb2(m.captured(1).size());
            p->scale = sb1(m.captured(2).size());
        } else {
            p->precision = 9;
            p->scale = 6;
        }
        break;
    case ftMemo:
        p->dataType = SQLT_CLOB;
        p->dataSize = 4000;
        break;
    default: {
        // A text column is as wide as its longest value, in bytes.
        int width = 1;
        for (const auto& row : rows)
            width = std::max(width, int(row[index].text().toUtf8().size()));
        p->dataType = SQLT_CHR;
        p->dataSize = ub2(std::min(width, 32767));
        break;
    }
    }
}

// Parses "[+-]days hh:mm:ss[.fraction]" into signed nanoseconds. Example "-1 02:03:04.5": ((1 * 24
// + 2) * 60 + 3) * 60 + 4 = 93784 s, plus 500000000 ns, negated.
qint64 intervalNanos(const DbValue& v)
{
    static const QRegularExpression re(QStringLiteral("^([+-])(\\d+) (\\d\\d):(\\d\\d):(\\d\\d)(?:\\.(\\d{1,9}))?$"));
    const auto m = re.match(v.text());
    if (!m.hasMatch())
        return std::llround(v.dateTime * 86400e9);
    const qint64 n = ((m.captured(2).toLongLong() * 24 + m.captured(3).toInt()) * 60 + m.captured(4).toInt()) * 60 +
                     m.captured(5).toInt();
    // The fraction is padded on the right to nine digits, so ".5" is 500000000 ns and ".000001" is
    // 1000 ns.
    const qint64 total = n * 1000000000LL + m.captured(6).leftJustified(9, QLatin1Char('0')).toLongLong();
    return m.captured(1) == QLatin1String("-") ? -total : total;
}

// The region a value's text ends in ("... AM EUROPE/PRAGUE"), or empty for an offset.
QString regionOf(const DbValue& v)
{
    // The last blank-separated word, when it starts with a letter; an offset such as "+02:00"
    // starts with a sign and gives an empty result.
    static const QRegularExpression re(QStringLiteral(" ([A-Za-z][A-Za-z0-9_/+-]*)$"));
    const auto m = re.match(v.text());
    return m.hasMatch() ? m.captured(1) : QString();
}

// Offset in minutes for a TZ or LTZ value, taken from a region name when the sandbox knows it,
// else from a trailing "+hh:mm".
int tzMinutesOf(const DbValue& v)
{
    // A known region's offset depends on the date, so it is looked up at the value's wall-clock
    // time in microseconds.
    if (const int region = sandbox::regionId(regionOf(v))) {
        const qint64 wall = std::llround(v.dateTime * 86400e6);
        return sandbox::regionOffset(region, sandbox::regionUtcOfWallLenient(wall, region, LLONG_MIN));
    }
    // Example: "... -05:30" gives -(5 * 60 + 30) = -330; text with neither a region nor an offset
    // gives 0.
    static const QRegularExpression re(QStringLiteral("([+-])(\\d\\d):(\\d\\d)$"));
    const auto m = re.match(v.text());
    if (!m.hasMatch())
        return 0;
    const int minutes = m.captured(2).toInt() * 60 + m.captured(3).toInt();
    return m.captured(1) == QLatin1String("-") ? -minutes : minutes;
}

// Writes one value into a define's buffer for one row. Returns 0, 1406 (truncated) or an error code.
int deliver(const DbValue& v, DefineH* d, int row, QString* error)
{
    // Row r of a fetch goes r * size bytes into the define's buffer; ind, rlen and rcode are
    // indexed by the same row.
    char* target = static_cast<char*>(d->value) + qint64(row) * d->size;
    sb2* ind = d->ind ? d->ind + row : nullptr;
    ub2* rlen = d->rlen ? d->rlen + row : nullptr;
    ub2* rcode = d->rcode ? d->rcode + row : nullptr;
    if (rcode)
        *rcode = 0;
    // NULL needs an indicator: with one it is set to -1 and the call succeeds, without one the
    // fetch fails with ORA-01405.
    if (v.isNull()) {
        if (!ind) {
            *error = QStringLiteral("ORA-01405: fetched column value is NULL");
            return 1405;
        }
        *ind = -1;
        if (rcode)
            *rcode = 1405;
        return 0;
    }
    if (ind)
        *ind = 0;
    // For descriptor types the buffer slot holds a descriptor pointer the caller stored; it is
    // used only if it is a live descriptor of the requested type.
    auto descriptorAt = [&](ub4 type) -> Object* {
        void* p = nullptr;
        std::memcpy(&p, target, sizeof p);
        auto* o = static_cast<Object*>(p);
        return p && live().count(o) && o->descriptor && o->type == type ? o : nullptr;
    };
    switch (d->dty) {
    case SQLT_CHR:
    case SQLT_STR: {
        QByteArray bytes;
        // Text and date-time values are written as their text; numbers go through numberText.
        if (v.kind == DbValue::Text || v.kind == DbValue::DateTime)
            bytes = v.text().toUtf8();
        else
            bytes = numberText(v).toUtf8();
        // SQLT_STR keeps one byte for the terminator. Example: size 4 and "hello" writes "hel"
        // plus NUL, rlen 3, indicator 5, rcode 1406; SQLT_CHR with size 4 writes "hell" and no
        // terminator.
        const int room = d->dty == SQLT_STR ? d->size - 1 : d->size;
        const int n = std::min(int(bytes.size()), std::max(room, 0));
        std::memcpy(target, bytes.constData(), size_t(n));
        if (d->dty == SQLT_STR && d->size > 0)
            target[n] = '\0';
        if (rlen)
            *rlen = ub2(n);
        // Truncation sets the indicator to the full length (capped at 32767) and is reported by
        // the caller after the whole batch, not as an error.
        if (n < bytes.size()) {
            if (ind)
                *ind = sb2(std::min<qsizetype>(bytes.size(), 32767));
            if (rcode)
                *rcode = 1406;
            return 1406;
        }
        return 0;
    }
    case SQLT_VNU: {
        ub1 number[OCI_NUMBER_SIZE] = {};
        // The buffer must hold a whole OCI_NUMBER_SIZE array; text that encodeNumber rejects gives
        // ORA-01722.
        if (d->size < OCI_NUMBER_SIZE || !encodeNumber(numberText(v), number)) {
            *error = QStringLiteral("ORA-01722: invalid number");
            return 1722;
        }
        std::memcpy(target, number, sizeof number);
        if (rlen)
            *rlen = OCI_NUMBER_SIZE;
        return 0;
    }
    case SQLT_INT:
    case SQLT_FLT:
    case SQLT_BDOUBLE: {
        bool ok = true;
        // Text values are parsed as doubles, so "12.5" converts while "abc" fails with ORA-01722.
        const double dv = v.kind == DbValue::Integer ? double(v.integer)
                          : v.kind == DbValue::Float ? v.number
                                                     : v.text().toDouble(&ok);
        if (!ok || v.kind == DbValue::DateTime) {
            *error = QStringLiteral("ORA-01722: invalid number");
            return 1722;
        }
        // Only 8-byte targets are written: SQLT_INT takes the integer, or the double truncated
        // (2.9 gives 2); the float types take the double. Other sizes give ORA-03115.
        if (d->dty == SQLT_INT && d->size == 8) {
            const qint64 i = v.kind == DbValue::Integer ? v.integer : qint64(dv);
            std::memcpy(target, &i, 8);
        } else if (d->size == 8) {
            std::memcpy(target, &dv, 8);
        } else {
            *error = QStringLiteral("ORA-03115: unsupported network datatype or representation");
            return 3115;
        }
        if (rlen)
            *rlen = ub2(d->size);
        return 0;
    }
    case SQLT_DAT:
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: {
        if (v.kind != DbValue::DateTime) {
            *error = QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got CHAR");
            return 932;
        }
        // Day count to microseconds since 1899-12-30.
        qint64 micros = std::llround(v.dateTime * 86400e6);
        if (d->dty == SQLT_DAT) {
            DateTimeD tmp(0, true, nullptr);
            fillDateTime(&tmp, micros);
            // Seven bytes: century + 100, year of century + 100, month, day, hour + 1, minute + 1,
            // second + 1; 2024-03-05 13:07:09 becomes {120, 124, 3, 5, 14, 8, 10}. Fractions of a
            // second are dropped.
            const ub1 b[7] = {ub1(tmp.year / 100 + 100), ub1(tmp.year % 100 + 100), ub1(tmp.month),     ub1(tmp.day),
                              ub1(tmp.hour + 1),         ub1(tmp.minute + 1),       ub1(tmp.second + 1)};
            std::memcpy(target, b, 7);
            if (rlen)
                *rlen = 7;
            return 0;
        }
        // The define type chooses which kind of descriptor the buffer slot must point to.
        const ub4 type = d->dty == SQLT_TIMESTAMP      ? OCI_DTYPE_TIMESTAMP
                         : d->dty == SQLT_TIMESTAMP_TZ ? OCI_DTYPE_TIMESTAMP_TZ
                                                       : OCI_DTYPE_TIMESTAMP_LTZ;
        auto* dt = static_cast<DateTimeD*>(descriptorAt(type));
        if (!dt) {
            *error = QStringLiteral("ORA-01009: missing mandatory parameter");
            return 1009;
        }
        fillDateTime(dt, micros);
        // Plain timestamps get offset 0; TZ and LTZ get the value's offset, and only TZ keeps the
        // region name.
        dt->tzMinutes = type == OCI_DTYPE_TIMESTAMP ? 0 : tzMinutesOf(v);
        dt->tzName = type == OCI_DTYPE_TIMESTAMP_TZ ? regionOf(v) : QString();
        return 0;
    }
    case SQLT_INTERVAL_DS: {
        // Needs both a live interval descriptor in the slot and a date-time value; either missing
        // gives ORA-00932.
        auto* iv = static_cast<IntervalD*>(descriptorAt(OCI_DTYPE_INTERVAL_DS));
        if (!iv || v.kind != DbValue::DateTime) {
            *error = QStringLiteral("ORA-00932: inconsistent datatypes: expected INTERVAL DAY TO SECOND got CHAR");
            return 932;
        }
        iv->nanos = intervalNanos(v);
        return 0;
    }
    case SQLT_CLOB: {
        auto* lob = static_cast<LobD*>(descriptorAt(OCI_DTYPE_LOB));
        if (!lob) {
            *error = QStringLiteral("ORA-01009: missing mandatory parameter");
            return 1009;
        }
        // The whole text is copied into the locator; OCILobRead2 then reads it in pieces.
        lob->text = v.text();
        return 0;
    }
    default:
        *error = QStringLiteral("ORA-03115: unsupported network datatype or representation");
        return 3115;
    }
}

// True while the statement's service context is still registered and its session is logged on.
bool svcAlive(const StmtH* st)
{
    return as<SvcH>(st->svc, OCI_HTYPE_SVCCTX) && st->svc->session && st->svc->session->session;
}

// Returns the position of the leading keyword in the list plus one, so SELECT gives 1 and an
// unknown word gives 0; WITH counts as a query.
ub2 statementType(const QByteArray& text)
{
    // Leading blanks and parentheses are skipped, so "(select ..." and "  with ..." both find
    // their keyword.
    static const QRegularExpression re(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QString word = re.match(QString::fromUtf8(text)).captured(1).toUpper();
    static const QStringList words = {QStringLiteral("SELECT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("INSERT"), QStringLiteral("CREATE"), QStringLiteral("DROP"),
                                      QStringLiteral("ALTER"),  QStringLiteral("BEGIN"),  QStringLiteral("DECLARE")};
    if (word == QLatin1String("WITH"))
        return OCI_STMT_SELECT;
    return ub2(words.indexOf(word) + 1);
}

} // namespace

// ---- the entry points ----

FAKE_EXPORT sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, void* ctxp, void* (*)(void*, size_t),
                                  void* (*)(void*, void*, size_t), void (*)(void*, void*), size_t xtramemsz,
                                  void** usrmempp, ub2 charset, ub2 ncharset)
{
    // No environment can be created without a place to return it.
    if (!envhpp)
        return OCI_INVALID_HANDLE;
    // The environment is created and returned even when the character set is refused, so its
    // record can be read through OCIErrorGet with OCI_HTYPE_ENV; the caller must still free it.
    auto* env = new Env;
    live().insert(env);
    *envhpp = reinterpret_cast<OCIEnv*>(static_cast<Object*>(env));
    // This client speaks AL32UTF8 only.
    if (charset != OCI_AL32UTF8_CSID || (ncharset != 0 && ncharset != OCI_AL32UTF8_CSID)) {
        env->records.push_back({12705, "ORA-12705: Cannot access NLS data files or invalid environment specified"});
        return OCI_ERROR;
    }
    return OCI_SUCCESS;
}

FAKE_EXPORT sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t, void**)
{
    // Parent must be an environment; only error, server, service-context and session handles come
    // from here. Statements come from OCIStmtPrepare2.
    Env* env = as<Env>(parenth, OCI_HTYPE_ENV);
    if (!env || !hndlpp)
        return OCI_INVALID_HANDLE;
    Object* o = nullptr;
    switch (type) {
    case OCI_HTYPE_ERROR:
        o = create<ErrorH>(env, type, false);
        break;
    case OCI_HTYPE_SERVER:
        o = create<ServerH>(env, type, false);
        break;
    case OCI_HTYPE_SVCCTX:
        o = create<SvcH>(env, type, false);
        break;
    case OCI_HTYPE_SESSION:
        o = create<SessionH>(env, type, false);
        break;
    default:
        return OCI_INVALID_HANDLE;
    }
    *hndlpp = o;
    return OCI_SUCCESS;
}

// Frees handles only, and only under their own type; freeing an Env also frees everything it owns
// through its destructor.
FAKE_EXPORT sword OCIHandleFree(void* hndlp, ub4 type)
{
    auto* o = static_cast<Object*>(hndlp);
    if (!hndlp || !live().count(o) || o->type != type || o->descriptor)
        return OCI_INVALID_HANDLE;
    destroy(o);
    return OCI_SUCCESS;
}

// Timestamp, interval and LOB descriptors; parameter descriptors come from OCIParamGet instead.
FAKE_EXPORT sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t, void**)
{
    Env* env = as<Env>(parenth, OCI_HTYPE_ENV);
    if (!env || !descpp)
        return OCI_INVALID_HANDLE;
    switch (type) {
    case OCI_DTYPE_TIMESTAMP:
    case OCI_DTYPE_TIMESTAMP_TZ:
    case OCI_DTYPE_TIMESTAMP_LTZ:
        *descpp = create<DateTimeD>(env, type, true);
        return OCI_SUCCESS;
    case OCI_DTYPE_INTERVAL_DS:
        *descpp = create<IntervalD>(env, type, true);
        return OCI_SUCCESS;
    case OCI_DTYPE_LOB:
        *descpp = create<LobD>(env, type, true);
        return OCI_SUCCESS;
    default:
        return OCI_INVALID_HANDLE;
    }
}

// Descriptors only, freed under their own type; a parameter descriptor is freed with
// OCI_DTYPE_PARAM.
FAKE_EXPORT sword OCIDescriptorFree(void* descp, ub4 type)
{
    auto* o = static_cast<Object*>(descp);
    if (!descp || !live().count(o) || o->type != type || !o->descriptor)
        return OCI_INVALID_HANDLE;
    destroy(o);
    return OCI_SUCCESS;
}

// Reads one record from an error handle or an environment, numbered from 1; a number past the last
// gives OCI_NO_DATA, which ends the caller's loop.
FAKE_EXPORT sword OCIErrorGet(void* hndlp, ub4 recordno, OraText*, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type)
{
    std::vector<std::pair<sb4, QByteArray>>* records = nullptr;
    if (type == OCI_HTYPE_ERROR) {
        if (ErrorH* e = as<ErrorH>(hndlp, OCI_HTYPE_ERROR))
            records = &e->records;
    } else if (type == OCI_HTYPE_ENV) {
        if (Env* e = as<Env>(hndlp, OCI_HTYPE_ENV))
            records = &e->records;
    }
    // The buffer needs room at least for the terminator.
    if (!records || !bufp || bufsiz == 0)
        return OCI_INVALID_HANDLE;
    if (recordno < 1 || recordno > records->size())
        return OCI_NO_DATA;
    const auto& [code, message] = (*records)[recordno - 1];
    if (errcodep)
        *errcodep = code;
    // The client ends each message with a line break.
    const QByteArray text = message + '\n';
    // At most bufsiz - 1 bytes are copied and a NUL added; with bufsiz 5, "ORA-12154: ..." becomes
    // "ORA-".
    const size_t n = std::min<size_t>(size_t(text.size()), bufsiz - 1);
    std::memcpy(bufp, text.constData(), n);
    bufp[n] = 0;
    return OCI_SUCCESS;
}

// Sets the attributes the driver uses on service contexts, sessions and statements; handle-type
// mismatches give OCI_INVALID_HANDLE, unsupported attributes ORA-24315.
FAKE_EXPORT sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp)
{
    ErrorH* err = errorHandle(errhp);
    if (!err)
        return OCI_INVALID_HANDLE;
    // When the handle-type argument differs, as() is given 0 instead of the real type, so this
    // branch does not match and the handle is tried as the next kind.
    if (SvcH* svc = as<SvcH>(trgthndlp, trghndltyp == OCI_HTYPE_SVCCTX ? OCI_HTYPE_SVCCTX : 0)) {
        // The attribute value must itself be a live handle of the expected type; otherwise the
        // call ends in ORA-24315.
        if (attrtype == OCI_ATTR_SERVER && as<ServerH>(attributep, OCI_HTYPE_SERVER)) {
            svc->server = static_cast<ServerH*>(attributep);
            return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_SESSION && as<SessionH>(attributep, OCI_HTYPE_SESSION)) {
            svc->session = static_cast<SessionH*>(attributep);
            return OCI_SUCCESS;
        }
    } else if (SessionH* ses = as<SessionH>(trgthndlp, trghndltyp == OCI_HTYPE_SESSION ? OCI_HTYPE_SESSION : 0)) {
        if (attrtype == OCI_ATTR_USERNAME || attrtype == OCI_ATTR_PASSWORD) {
            // Exactly size bytes are copied; a null value gives an empty name or password.
            const QByteArray value(static_cast<const char*>(attributep), attributep ? qsizetype(size) : 0);
            (attrtype == OCI_ATTR_USERNAME ? ses->user : ses->password) = value;
            return OCI_SUCCESS;
        }
    } else if (StmtH* st = as<StmtH>(trgthndlp, trghndltyp == OCI_HTYPE_STMT ? OCI_HTYPE_STMT : 0)) {
        if (attrtype == OCI_ATTR_PREFETCH_ROWS && attributep) {
            st->prefetchRows = *static_cast<ub4*>(attributep);
            return OCI_SUCCESS;
        }
        // Accepted and without effect; only the row count controls prefetching.
        if (attrtype == OCI_ATTR_PREFETCH_MEMORY && attributep)
            return OCI_SUCCESS;
    } else {
        return OCI_INVALID_HANDLE;
    }
    return fail(err, 24315, QStringLiteral("ORA-24315: illegal attribute type"));
}

// Reads statement attributes and column descriptions; the value is written through attributep in
// the width that attribute uses.
FAKE_EXPORT sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                             OCIError* errhp)
{
    ErrorH* err = errorHandle(errhp);
    if (!err || !attributep)
        return OCI_INVALID_HANDLE;
    if (StmtH* st = as<StmtH>(trgthndlp, trghndltyp == OCI_HTYPE_STMT ? OCI_HTYPE_STMT : 0)) {
        switch (attrtype) {
        case OCI_ATTR_STMT_TYPE:
            *static_cast<ub2*>(attributep) = st->stmtType;
            return OCI_SUCCESS;
        case OCI_ATTR_PARAM_COUNT:
            // Column count exists only after a query has executed or been described.
            if (!st->described)
                return fail(err, 24338, QStringLiteral("ORA-24338: statement handle not executed"));
            *static_cast<ub4*>(attributep) = ub4(st->result.columns.size());
            return OCI_SUCCESS;
        case OCI_ATTR_ROW_COUNT:
            *static_cast<ub4*>(attributep) = st->stmtType == OCI_STMT_SELECT ? ub4(st->delivered) : st->rowCount;
            return OCI_SUCCESS;
        case OCI_ATTR_ROWS_FETCHED:
            *static_cast<ub4*>(attributep) = st->rowsFetched;
            return OCI_SUCCESS;
        case OCI_ATTR_PREFETCH_ROWS:
            *static_cast<ub4*>(attributep) = st->prefetchRows;
            return OCI_SUCCESS;
        }
    } else if (ParamD* p = as<ParamD>(trgthndlp, OCI_DTYPE_PARAM, true)) {
        if (trghndltyp != OCI_DTYPE_PARAM)
            return OCI_INVALID_HANDLE;
        switch (attrtype) {
        case OCI_ATTR_DATA_TYPE:
            *static_cast<ub2*>(attributep) = p->dataType;
            return OCI_SUCCESS;
        case OCI_ATTR_DATA_SIZE:
            *static_cast<ub2*>(attributep) = p->dataSize;
            return OCI_SUCCESS;
        case OCI_ATTR_PRECISION:
            *static_cast<sb2*>(attributep) = p->precision;
            return OCI_SUCCESS;
        case OCI_ATTR_SCALE:
            *static_cast<sb1*>(attributep) = p->scale;
            return OCI_SUCCESS;
        case OCI_ATTR_NAME:
            *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(p->name.constData());
            if (sizep)
                *sizep = ub4(p->name.size());
            return OCI_SUCCESS;
        }
    } else {
        return OCI_INVALID_HANDLE;
    }
    return fail(err, 24315, QStringLiteral("ORA-24315: illegal attribute type"));
}

// Resolves the connect string to a server registered with the sandbox; a null string is treated as
// empty, and an unknown name gives ORA-12154.
FAKE_EXPORT sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4)
{
    ErrorH* err = errorHandle(errhp);
    ServerH* srv = as<ServerH>(srvhp, OCI_HTYPE_SERVER);
    if (!err || !srv)
        return OCI_INVALID_HANDLE;
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(dblink), dblink ? dblink_len : 0);
    srv->server = sandbox::Server::registered(name);
    if (!srv->server)
        return fail(err, 12154, QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"));
    ++g_roundTrips;
    return OCI_SUCCESS;
}

// Drops the reference to the sandbox server; a second detach gives ORA-24324.
FAKE_EXPORT sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4)
{
    ErrorH* err = errorHandle(errhp);
    ServerH* srv = as<ServerH>(srvhp, OCI_HTYPE_SERVER);
    if (!err || !srv)
        return OCI_INVALID_HANDLE;
    if (!srv->server)
        return fail(err, 24324, QStringLiteral("ORA-24324: service handle not initialized"));
    srv->server.reset();
    return OCI_SUCCESS;
}

// Logs on through the attached server with the credentials stored on the session handle.
FAKE_EXPORT sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4)
{
    ErrorH* err = errorHandle(errhp);
    SvcH* svc = as<SvcH>(svchp, OCI_HTYPE_SVCCTX);
    SessionH* ses = as<SessionH>(usrhp, OCI_HTYPE_SESSION);
    if (!err || !svc || !ses)
        return OCI_INVALID_HANDLE;
    // The service context must carry a server handle that is attached.
    if (!svc->server || !svc->server->server)
        return fail(err, 24324, QStringLiteral("ORA-24324: service handle not initialized"));
    // Only database credentials are accepted; anything else is refused like a wrong password.
    if (credt != OCI_CRED_RDBMS)
        return fail(err, 1017, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    ++g_roundTrips;
    QStringList warnings;
    // A refused logon throws EDatabaseError, whose message becomes the error record.
    try {
        ses->session =
            svc->server->server->logon(QString::fromUtf8(ses->user), QString::fromUtf8(ses->password), &warnings);
    } catch (const EDatabaseError& e) {
        return fail(err, e);
    }
    // Warnings set through kalyxFakeOciSetLogonWarnings follow the server's own, one per line.
    if (!g_logonWarnings.isEmpty())
        warnings += QString::fromUtf8(g_logonWarnings).split(QLatin1Char('\n'));
    // The code comes from characters 4 to 8 of "ORA-nnnnn: ...", so "ORA-28002: ..." gives 28002.
    for (const QString& w : warnings)
        err->records.push_back({sb4(w.mid(4, 5).toInt()), w.toUtf8()});
    // Warnings leave records on the error handle and make the logon return OCI_SUCCESS_WITH_INFO.
    return warnings.isEmpty() ? OCI_SUCCESS : OCI_SUCCESS_WITH_INFO;
}

// Disconnects and then releases the sandbox session; the service context still points at the
// handle, so later statement calls report ORA-03114.
FAKE_EXPORT sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4)
{
    ErrorH* err = errorHandle(errhp);
    SvcH* svc = as<SvcH>(svchp, OCI_HTYPE_SVCCTX);
    SessionH* ses = as<SessionH>(usrhp, OCI_HTYPE_SESSION);
    if (!err || !svc || !ses)
        return OCI_INVALID_HANDLE;
    if (!ses->session)
        return fail(err, 3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
    ses->session->disconnect();
    ses->session.reset();
    return OCI_SUCCESS;
}

// Needs a logged-on session; the statement is owned by the service context's environment, its text
// is copied and its type fixed here.
FAKE_EXPORT sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp, const OraText* stmttext,
                                  ub4 stmt_len, const OraText*, ub4, ub4 language, ub4)
{
    ErrorH* err = errorHandle(errhp);
    SvcH* svc = as<SvcH>(svchp, OCI_HTYPE_SVCCTX);
    if (!err || !svc || !stmthp)
        return OCI_INVALID_HANDLE;
    if (!svc->session || !svc->session->session)
        return fail(err, 3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
    if (language != OCI_NTV_SYNTAX)
        return fail(err, 1002, QStringLiteral("ORA-24331: user buffer too small"));
    auto* st = create<StmtH>(svc->env, OCI_HTYPE_STMT, false);
    st->svc = svc;
    st->text = QByteArray(reinterpret_cast<const char*>(stmttext), qsizetype(stmt_len));
    st->stmtType = statementType(st->text);
    *stmthp = reinterpret_cast<OCIStmt*>(static_cast<Object*>(st));
    return OCI_SUCCESS;
}

// Frees the statement together with its binds and defines.
FAKE_EXPORT sword OCIStmtRelease(OCIStmt* stmthp, OCIError* errhp, const OraText*, ub4, ub4)
{
    ErrorH* err = errorHandle(errhp);
    StmtH* st = as<StmtH>(stmthp, OCI_HTYPE_STMT);
    if (!err || !st)
        return OCI_INVALID_HANDLE;
    destroy(st);
    return OCI_SUCCESS;
}

// Binds a caller buffer to a named placeholder; the buffer is read at execute, not here.
FAKE_EXPORT sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder,
                                sb4 placeh_len, void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2*, ub2*, ub4, ub4*,
                                ub4)
{
    ErrorH* err = errorHandle(errhp);
    StmtH* st = as<StmtH>(stmtp, OCI_HTYPE_STMT);
    if (!err || !st || !bindpp)
        return OCI_INVALID_HANDLE;
    const QByteArray name(reinterpret_cast<const char*>(placeholder), qsizetype(placeh_len));
    // The placeholder must be one of the statement's markers.
    const QRegularExpression marker(
        QStringLiteral("%1(?![A-Za-z0-9_$#])").arg(QRegularExpression::escape(QString::fromUtf8(name))),
        QRegularExpression::CaseInsensitiveOption);
    if (!name.startsWith(':') || name.size() < 2 || !marker.match(QString::fromUtf8(st->text)).hasMatch())
        return fail(err, 1036, QStringLiteral("ORA-01036: illegal variable name/number"));
    // Only these buffer types can be bound; bindValue converts them at execute.
    switch (dty) {
    case SQLT_CHR:
    case SQLT_STR:
    case SQLT_INT:
    case SQLT_FLT:
    case SQLT_DAT:
    case SQLT_TIMESTAMP:
        break;
    default:
        return fail(err, 3115, QStringLiteral("ORA-03115: unsupported network datatype or representation"));
    }
    // The name is kept without its colon and matched without regard to case.
    auto bind = std::make_unique<BindH>(BindH{name.mid(1), valuep, value_sz, dty, static_cast<sb2*>(indp)});
    // Binding the same name again replaces the earlier bind in place, keeping its position in the
    // bind list.
    for (auto& b : st->binds) {
        if (b->name.compare(bind->name, Qt::CaseInsensitive) == 0) {
            b = std::move(bind);
            *bindpp = reinterpret_cast<OCIBind*>(b.get());
            return OCI_SUCCESS;
        }
    }
    st->binds.push_back(std::move(bind));
    *bindpp = reinterpret_cast<OCIBind*>(st->binds.back().get());
    return OCI_SUCCESS;
}

// Positions start at 1 and are checked against the columns only once described, so defines made
// before execute are accepted for any position.
FAKE_EXPORT sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position, void* valuep,
                                 sb4 value_sz, ub2 dty, void* indp, ub2* rlenp, ub2* rcodep, ub4)
{
    ErrorH* err = errorHandle(errhp);
    StmtH* st = as<StmtH>(stmtp, OCI_HTYPE_STMT);
    if (!err || !st || !defnpp)
        return OCI_INVALID_HANDLE;
    if (position < 1 || (st->described && position > ub4(st->result.columns.size())))
        return fail(err, 1007, QStringLiteral("ORA-01007: variable not in select list"));
    // Gaps left by skipped positions stay null and are passed over at fetch; defining a position
    // again replaces it.
    if (st->defines.size() < position)
        st->defines.resize(position);
    st->defines[position - 1] =
        std::make_unique<DefineH>(DefineH{valuep, value_sz, dty, static_cast<sb2*>(indp), rlenp, rcodep});
    *defnpp = reinterpret_cast<OCIDefine*>(st->defines[position - 1].get());
    return OCI_SUCCESS;
}

namespace {

// Converts one bind's buffer into a value for the request; false with ORA-01009 for a size or type
// it cannot read.
bool bindValue(const BindH& b, DbValue* out, QString* error)
{
    // An indicator of -1 means NULL whatever the buffer holds.
    if (b.ind && *b.ind == -1) {
        *out = DbValue::null();
        return true;
    }
    const char* p = static_cast<const char*>(b.value);
    switch (b.dty) {
    case SQLT_CHR:
        *out = b.size == 0 ? DbValue::null() : DbValue::fromText(QString::fromUtf8(p, b.size));
        return true;
    case SQLT_STR:
        *out = DbValue::fromText(QString::fromUtf8(p, qsizetype(strnlen(p, size_t(b.size)))));
        return true;
    case SQLT_INT: {
        qint64 i = 0;
        // Integers may be 8 or 4 bytes; other sizes fall through to the error.
        if (b.size == 8)
            std::memcpy(&i, p, 8);
        else if (b.size == 4) {
            qint32 j;
            std::memcpy(&j, p, 4);
            i = j;
        } else
            break;
        *out = DbValue::fromInteger(i);
        return true;
    }
    case SQLT_FLT: {
        double d;
        if (b.size != 8)
            break;
        std::memcpy(&d, p, 8);
        *out = DbValue::fromFloat(d);
        return true;
    }
    case SQLT_DAT: {
        if (b.size != 7)
            break;
        const auto* u = reinterpret_cast<const ub1*>(p);
        // Inverse of the SQLT_DAT bytes written by deliver: {120, 124, 3, 5, 14, 8, 10} gives
        // 2024-03-05 13:07:09.
        const qint64 micros = microsOf((u[0] - 100) * 100 + u[1] - 100, u[2], u[3], u[4] - 1, u[5] - 1, u[6] - 1, 0);
        *out = DbValue::fromDateTime(double(micros) / 86400e6);
        return true;
    }
    case SQLT_TIMESTAMP: {
        // The buffer holds a pointer to a plain TIMESTAMP descriptor; its nanoseconds are
        // truncated to microseconds.
        void* d = nullptr;
        if (b.size != sizeof(void*))
            break;
        std::memcpy(&d, p, sizeof d);
        auto* dt = as<DateTimeD>(d, OCI_DTYPE_TIMESTAMP, true);
        if (!dt)
            break;
        const qint64 micros = microsOf(dt->year, dt->month, dt->day, dt->hour, dt->minute, dt->second, dt->fsec / 1000);
        *out = DbValue::fromDateTime(double(micros) / 86400e6);
        return true;
    }
    }
    *error = QStringLiteral("ORA-01009: missing mandatory parameter");
    return false;
}

} // namespace

// Runs the statement through the session and keeps the whole result on the statement for later
// fetches.
FAKE_EXPORT sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4, const OCISnapshot*,
                                 OCISnapshot*, ub4 mode)
{
    ErrorH* err = errorHandle(errhp);
    SvcH* svc = as<SvcH>(svchp, OCI_HTYPE_SVCCTX);
    StmtH* st = as<StmtH>(stmtp, OCI_HTYPE_STMT);
    if (!err || !svc || !st)
        return OCI_INVALID_HANDLE;
    if (!svc->session || !svc->session->session)
        return fail(err, 3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
    const bool query = st->stmtType == OCI_STMT_SELECT;
    // Non-queries need an iteration count of at least 1; queries accept 0.
    if (!query && iters == 0)
        return fail(err, 24333, QStringLiteral("ORA-24333: zero iteration count"));
    DbRequest request;
    request.text = QString::fromUtf8(st->text);
    request.raw = st->binds.empty();
    // A describe-only execute runs the query for its columns without asking for rows.
    request.wantRows = query && !(mode & OCI_DESCRIBE_ONLY);
    for (const auto& b : st->binds) {
        DbBind bind;
        bind.name = QString::fromUtf8(b->name);
        QString error;
        // A bind that cannot be read ends the call before the round-trip count is raised.
        if (!bindValue(*b, &bind.value, &error))
            return fail(err, 1009, error);
        request.binds << bind;
    }
    ++g_roundTrips;
    try {
        st->result = svc->session->session->run(request);
    } catch (const EDatabaseError& e) {
        // A failed run clears both flags, so describing or fetching afterwards reports that the
        // statement was not executed.
        st->described = st->executed = false;
        return fail(err, e);
    }
    st->rowCount = ub4(st->result.rowsAffected);
    // Describe-only leaves described set and executed clear, so columns can be read but fetch
    // fails with ORA-01002.
    st->described = query;
    st->executed = request.wantRows;
    st->delivered = 0;
    st->rowsFetched = 0;
    // The first rows travel with the execute.
    st->cached = st->executed ? std::min<int>(int(st->prefetchRows), int(st->result.rows.size())) : 0;
    return OCI_SUCCESS;
}

// Describes one select-list column of a described statement; positions start at 1.
FAKE_EXPORT sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos)
{
    ErrorH* err = errorHandle(errhp);
    StmtH* st = htype == OCI_HTYPE_STMT ? as<StmtH>(hndlp, OCI_HTYPE_STMT) : nullptr;
    if (!err || !st || !parmdpp)
        return OCI_INVALID_HANDLE;
    if (!st->described)
        return fail(err, 24338, QStringLiteral("ORA-24338: statement handle not executed"));
    if (pos < 1 || pos > ub4(st->result.columns.size()))
        return fail(err, 24334, QStringLiteral("ORA-24334: no descriptor for this position"));
    // Each call creates a new descriptor owned by the environment; it is freed by
    // OCIDescriptorFree or with the environment.
    auto* p = create<ParamD>(st->env, OCI_DTYPE_PARAM, true);
    describeColumn(st->result.columns[int(pos) - 1], st->result.rows, int(pos) - 1, p);
    *parmdpp = p;
    return OCI_SUCCESS;
}

// Fills the define arrays with the next nrows rows of the stored result, counting a round trip
// only when the client-side cache runs short.
FAKE_EXPORT sword OCIStmtFetch2(OCIStmt* stmthp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4, ub4)
{
    ErrorH* err = errorHandle(errhp);
    StmtH* st = as<StmtH>(stmthp, OCI_HTYPE_STMT);
    if (!err || !st)
        return OCI_INVALID_HANDLE;
    // Only a statement executed with rows can be fetched.
    if (!st->executed)
        return fail(err, 1002, QStringLiteral("ORA-01002: fetch out of sequence"));
    // Only forward fetching is supported.
    if (orientation != OCI_FETCH_NEXT && orientation != OCI_DEFAULT)
        return fail(err, 24391, QStringLiteral("ORA-24391: invalid fetch operation"));
    if (!svcAlive(st))
        return fail(err, 3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
    const int total = int(st->result.rows.size());
    // n is 0 once all rows are delivered.
    const int n = std::min<int>(int(nrows), total - st->delivered);
    // Example with 5 rows and prefetch 1: execute caches 1, so the first single-row fetch is free,
    // the second makes a trip and caches min(4, 1 + 1) = 2, and the third is free again.
    if (n > st->cached) {
        // One round trip brings what is asked for plus the prefetch.
        ++g_roundTrips;
        st->cached = std::min(total - st->delivered, n + int(st->prefetchRows));
    }
    bool truncated = false;
    // Rows of this batch go to indices 0 to n-1 of the define arrays; positions without a define
    // are skipped.
    for (int r = 0; r < n; ++r) {
        const auto& row = st->result.rows[st->delivered + r];
        for (size_t c = 0; c < st->defines.size() && c < size_t(row.size()); ++c) {
            if (!st->defines[c])
                continue;
            QString error;
            const int rc = deliver(row[int(c)], st->defines[c].get(), r, &error);
            // Truncation does not stop the batch; any other error returns at once without
            // advancing delivered.
            if (rc == 1406)
                truncated = true;
            else if (rc != 0)
                return fail(err, rc, error);
        }
    }
    st->delivered += n;
    st->cached -= n;
    st->rowsFetched = ub4(n);
    // A short batch returns OCI_NO_DATA, rowsFetched telling how many rows were filled; truncation
    // is not reported in that case.
    if (n < int(nrows))
        return OCI_NO_DATA;
    if (truncated) {
        // Truncation is recorded once for the batch, after all rows were written.
        err->records.push_back({1406, "ORA-01406: fetched column value was truncated"});
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

namespace {

// Date-time calls take the environment or a session as their context.
bool validContext(void* hndl)
{
    return as<Env>(hndl, OCI_HTYPE_ENV) || as<SessionH>(hndl, OCI_HTYPE_SESSION);
}

// Accepts any of the three timestamp descriptor kinds.
DateTimeD* dateTime(const void* d)
{
    for (ub4 type : {OCI_DTYPE_TIMESTAMP, OCI_DTYPE_TIMESTAMP_TZ, OCI_DTYPE_TIMESTAMP_LTZ})
        if (auto* dt = as<DateTimeD>(d, type, true))
            return dt;
    return nullptr;
}

} // namespace

// Sets a timestamp descriptor from fields; the context must be an environment or a session.
FAKE_EXPORT sword OCIDateTimeConstruct(void* hndl, OCIError* errhp, OCIDateTime* datetime, sb2 yr, ub1 mnth, ub1 dy,
                                       ub1 hr, ub1 mm, ub1 ss, ub4 fsec, OraText*, size_t)
{
    ErrorH* err = errorHandle(errhp);
    DateTimeD* dt = dateTime(datetime);
    if (!err || !dt || !validContext(hndl))
        return OCI_INVALID_HANDLE;
    // QDate rejects impossible dates such as February 30; fsec is in nanoseconds. Every invalid
    // field gives the same ORA-01858.
    if (!QDate(yr, mnth, dy).isValid() || hr > 23 || mm > 59 || ss > 59 || fsec > 999999999)
        return fail(err, 1858,
                    QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was "
                                   "expected"));
    dt->year = yr;
    dt->month = mnth;
    dt->day = dy;
    dt->hour = hr;
    dt->minute = mm;
    dt->second = ss;
    dt->fsec = fsec;
    // A constructed value has offset 0 and no region.
    dt->tzMinutes = 0;
    dt->tzName.clear();
    return OCI_SUCCESS;
}

FAKE_EXPORT sword OCIDateTimeGetDate(void* hndl, OCIError* errhp, const OCIDateTime* datetime, sb2* yr, ub1* mnth,
                                     ub1* dy)
{
    ErrorH* err = errorHandle(errhp);
    DateTimeD* dt = dateTime(datetime);
    if (!err || !dt || !validContext(hndl) || !yr || !mnth || !dy)
        return OCI_INVALID_HANDLE;
    *yr = sb2(dt->year);
    *mnth = ub1(dt->month);
    *dy = ub1(dt->day);
    return OCI_SUCCESS;
}

// fsec is returned in nanoseconds.
FAKE_EXPORT sword OCIDateTimeGetTime(void* hndl, OCIError* errhp, OCIDateTime* datetime, ub1* hr, ub1* mm, ub1* ss,
                                     ub4* fsec)
{
    ErrorH* err = errorHandle(errhp);
    DateTimeD* dt = dateTime(datetime);
    if (!err || !dt || !validContext(hndl) || !hr || !mm || !ss || !fsec)
        return OCI_INVALID_HANDLE;
    *hr = ub1(dt->hour);
    *mm = ub1(dt->minute);
    *ss = ub1(dt->second);
    *fsec = dt->fsec;
    return OCI_SUCCESS;
}

// Plain TIMESTAMP has no zone and gives ORA-01878; both parts carry the sign, so -330 minutes give
// -5 and -30.
FAKE_EXPORT sword OCIDateTimeGetTimeZoneOffset(void* hndl, OCIError* errhp, const OCIDateTime* datetime, sb1* hr,
                                               sb1* mm)
{
    ErrorH* err = errorHandle(errhp);
    DateTimeD* dt = dateTime(datetime);
    if (!err || !dt || !validContext(hndl) || !hr || !mm)
        return OCI_INVALID_HANDLE;
    if (dt->type == OCI_DTYPE_TIMESTAMP)
        return fail(err, 1878, QStringLiteral("ORA-01878: specified field not found in datetime or interval"));
    *hr = sb1(dt->tzMinutes / 60);
    *mm = sb1(dt->tzMinutes % 60);
    return OCI_SUCCESS;
}

// Writes the region name, or "+hh:mm" when there is none (-330 minutes give "-05:30"); buflen is
// the capacity on entry and the length on return, and no terminator is written.
FAKE_EXPORT sword OCIDateTimeGetTimeZoneName(void* hndl, OCIError* errhp, const OCIDateTime* datetime, ub1* buf,
                                             ub4* buflen)
{
    ErrorH* err = errorHandle(errhp);
    DateTimeD* dt = dateTime(datetime);
    if (!err || !dt || !validContext(hndl) || !buf || !buflen)
        return OCI_INVALID_HANDLE;
    if (dt->type == OCI_DTYPE_TIMESTAMP)
        return fail(err, 1878, QStringLiteral("ORA-01878: specified field not found in datetime or interval"));
    const int a = std::abs(dt->tzMinutes);
    const QByteArray name = !dt->tzName.isEmpty() ? dt->tzName.toLatin1()
                                                  : QStringLiteral("%1%2:%3")
                                                        .arg(dt->tzMinutes < 0 ? '-' : '+')
                                                        .arg(a / 60, 2, 10, QLatin1Char('0'))
                                                        .arg(a % 60, 2, 10, QLatin1Char('0'))
                                                        .toLatin1();
    // A buffer too small leaves it untouched and gives ORA-01406.
    if (ub4(name.size()) > *buflen)
        return fail(err, 1406, QStringLiteral("ORA-01406: fetched column value was truncated"));
    std::memcpy(buf, name.constData(), size_t(name.size()));
    *buflen = ub4(name.size());
    return OCI_SUCCESS;
}

// Example: -93784.5 s in nanoseconds gives -1 day, -2 hours, -3 minutes, -4 seconds and -500000000
// ns, since C++ division and remainder keep the sign.
FAKE_EXPORT sword OCIIntervalGetDaySecond(void* hndl, OCIError* errhp, sb4* dy, sb4* hr, sb4* mm, sb4* ss, sb4* fsec,
                                          const OCIInterval* interval)
{
    ErrorH* err = errorHandle(errhp);
    auto* iv = as<IntervalD>(interval, OCI_DTYPE_INTERVAL_DS, true);
    if (!err || !iv || !validContext(hndl) || !dy || !hr || !mm || !ss || !fsec)
        return OCI_INVALID_HANDLE;
    // Every field carries the sign of the interval.
    const qint64 n = iv->nanos;
    *dy = sb4(n / 86400000000000LL);
    *hr = sb4(n / 3600000000000LL % 24);
    *mm = sb4(n / 60000000000LL % 60);
    *ss = sb4(n / 1000000000LL % 60);
    *fsec = sb4(n % 1000000000LL);
    return OCI_SUCCESS;
}

// Counts code points, so a character outside the basic plane counts once.
FAKE_EXPORT sword OCILobGetLength2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* lenp)
{
    ErrorH* err = errorHandle(errhp);
    auto* lob = as<LobD>(locp, OCI_DTYPE_LOB, true);
    if (!err || !lob || !as<SvcH>(svchp, OCI_HTYPE_SVCCTX) || !lenp)
        return OCI_INVALID_HANDLE;
    // A CLOB's length counts characters.
    *lenp = oraub8(lob->text.toUcs4().size());
    return OCI_SUCCESS;
}

// Reads characters from a CLOB into a UTF-8 buffer in one piece, stopping before a character that
// would not fit.
FAKE_EXPORT sword OCILobRead2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, oraub8* byte_amtp,
                              oraub8* char_amtp, oraub8 offset, void* bufp, oraub8 bufl, ub1 piece, void* ctxp,
                              sb4 (*cbfp)(void*, const void*, oraub8, ub1, void**, oraub8*), ub2 csid, ub1 csfrm)
{
    ErrorH* err = errorHandle(errhp);
    auto* lob = as<LobD>(locp, OCI_DTYPE_LOB, true);
    if (!err || !lob || !as<SvcH>(svchp, OCI_HTYPE_SVCCTX) || !byte_amtp || !char_amtp || !bufp)
        return OCI_INVALID_HANDLE;
    // Only single-piece reads without a callback, in the default or AL32UTF8 character set.
    if (piece != OCI_ONE_PIECE || cbfp || (csid != 0 && csid != OCI_AL32UTF8_CSID))
        return fail(err, 3115, QStringLiteral("ORA-03115: unsupported network datatype or representation"));
    const QList<uint> chars = lob->text.toUcs4();
    // The offset counts characters from 1; one past the end is allowed and reads nothing.
    if (offset < 1 || offset > oraub8(chars.size()) + 1)
        return fail(err, 22923, QStringLiteral("ORA-22923: amount of data specified in streaming LOB write is 0"));
    // The amount in characters wins when given; either way no more than the buffer holds.
    oraub8 wanted = *char_amtp ? *char_amtp : oraub8(chars.size());
    wanted = std::min<oraub8>(wanted, oraub8(chars.size()) - (offset - 1));
    QByteArray bytes;
    oraub8 taken = 0;
    // Example: text "aé€", bufl 4, offset 1, char amount 0: "a" (1 byte) and "é" (2 bytes) fit,
    // "€" (3 bytes) would make 6, so 3 bytes and 2 characters are returned.
    for (; taken < wanted; ++taken) {
        const uint ch = chars[qsizetype(offset - 1 + taken)];
        const QByteArray one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1).toUtf8();
        if (oraub8(bytes.size() + one.size()) > bufl)
            break;
        bytes += one;
    }
    // The byte amount passed in is ignored; both amounts are overwritten with what was copied, and
    // no terminator is written.
    std::memcpy(bufp, bytes.constData(), size_t(bytes.size()));
    *byte_amtp = oraub8(bytes.size());
    *char_amtp = taken;
    // Each read counts as one round trip, even when it returns nothing.
    ++g_roundTrips;
    return OCI_SUCCESS;
}

// ---- hooks for the tests ----

FAKE_EXPORT int kalyxFakeOciLiveObjects()
{
    // Counts environments and the handles and descriptors they own; 0 after the driver frees its
    // environments shows none was left allocated.
    return int(live().size());
}

FAKE_EXPORT int kalyxFakeOciRoundTrips()
{
    // Counted since the library loaded; tests compare differences between two reads.
    return g_roundTrips;
}

// Empty or null: the logons report only what the server says.
FAKE_EXPORT void kalyxFakeOciSetLogonWarnings(const char* lines)
{
    // The text is copied and applies to later logons; null clears it.
    g_logonWarnings = lines ? QByteArray(lines) : QByteArray();
}
