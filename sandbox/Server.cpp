#include "Server.h"

#include "Dictionary.h"
#include "OraValue.h"
#include "PlSql.h"
#include "SqlFunctions.h"
#include "SqlTranslator.h"
#include "sandbox/calendar/CalendarEvaluator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sandbox {

namespace {

// The sandbox's own calendar evaluator behind the next-run hook. Expressions are compiled once; the
// cache starts afresh when it grows large, as texts typed by users vary without end.
Server::NextRunFunction calendarNextRun()
{
    auto cache = std::make_shared<QHash<QString, std::shared_ptr<const calendar::Calendar>>>();
    return [cache](const QString& expression, qint64 startMicros, qint64 afterMicros) -> std::optional<qint64> {
        auto it = cache->find(expression);
        if (it == cache->end()) {
            if (cache->size() > 500)
                cache->clear();
            try {
                it = cache->insert(expression,
                                   std::make_shared<const calendar::Calendar>(calendar::Calendar::parse(expression)));
            } catch (const calendar::CalendarError& e) {
                throw OraError{e.code(), e.message()};
            }
        }
        try {
            return (*it)->nextWallMicros(startMicros, afterMicros);
        } catch (const calendar::CalendarError& e) {
            throw OraError{e.code(), e.message()};
        }
    };
}

// How long a request waits for another process's write to end before it reports a lock.
constexpr int kBusyTimeoutMs = 5000;

// The files hold the users' salted password hashes: only their owner may read them. The file is made
// before SQLite opens it, because SQLite gives its side files (-wal, -shm, -journal) the mode of the
// database file.
void restrictToOwner(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        const QByteArray sp = p + side;
        ::chmod(sp.constData(), 0600);
    }
#else
    Q_UNUSED(path);
#endif
}

std::map<QString, std::shared_ptr<Server>>& registry()
{
    static std::map<QString, std::shared_ptr<Server>> r;
    return r;
}

std::map<QString, std::weak_ptr<Server>>& openFiles()
{
    static std::map<QString, std::weak_ptr<Server>> f;
    return f;
}

std::weak_ptr<Server>& lastServer()
{
    static std::weak_ptr<Server> s;
    return s;
}

QString hashPassword(const QByteArray& salt, const QString& password)
{
    QByteArray h = salt + password.toUtf8();
    // Iterated so that a stolen file does not give the passwords away cheaply.
    for (int i = 0; i < 2000; ++i)
        h = QCryptographicHash::hash(salt + h, QCryptographicHash::Sha256);
    return QString::fromLatin1(h.toHex());
}

void bindVariant(sqlite3_stmt* st, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
    case QMetaType::UInt:
        sqlite3_bind_int64(st, index, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(st, index, v.toDouble());
        break;
    default: {
        const QByteArray b = v.toString().toUtf8();
        if (b.isEmpty())
            sqlite3_bind_null(st, index);
        else
            sqlite3_bind_text(st, index, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    }
}

QVariant columnVariant(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    }
}

TFieldType typeOfDecl(const QString& decl)
{
    const QString d = decl.toUpper();
    if (d == QLatin1String("DATE"))
        return ftDateTime;
    if (d == QLatin1String("TIMESTAMP"))
        return ftTimeStamp;
    if (d == QLatin1String("TIMESTAMP_TZ"))
        return ftTimeStampTZ;
    if (d.startsWith(QLatin1String("INTERVAL")))
        return ftInterval;
    if (d == QLatin1String("INTEGER"))
        return ftInteger;
    if (d == QLatin1String("NUMBER"))
        return ftFloat;
    if (d == QLatin1String("CLOB"))
        return ftMemo;
    return ftString;
}

TFieldType typeOfHint(TypeHint h)
{
    switch (h) {
    case TypeHint::String:
        return ftString;
    case TypeHint::Integer:
        return ftInteger;
    case TypeHint::Number:
        return ftFloat;
    case TypeHint::Date:
        return ftDateTime;
    case TypeHint::Timestamp:
        return ftTimeStamp;
    case TypeHint::TimestampTz:
        return ftTimeStampTZ;
    case TypeHint::Interval:
        return ftInterval;
    case TypeHint::None:
        break;
    }
    return ftUnknown;
}

// The precision of an interval column: INTERVAL DAY(d) TO SECOND(f) declared as INTERVAL_DS_d_f.
struct IntervalPrecision
{
    int days = 9, fraction = 6;
};

IntervalPrecision precisionOfDecl(const char* decl)
{
    IntervalPrecision p;
    if (decl && strlen(decl) == 15 && strncmp(decl, "INTERVAL_DS_", 12) == 0) {
        p.days = decl[12] - '0';
        p.fraction = decl[14] - '0';
    }
    return p;
}

// The client texts of the values a fetch leaves to be made when read: they depend on the value alone
// (the session's formats are fixed), so the text is the fetch's whenever it is made.
QString timestampTzText(qint64 micros, qint32 tzMinutes, qint32 region)
{
    OraTime ot;
    ot.kind = TimeKind::TimestampTz;
    ot.micros = micros;
    ot.tzMinutes = tzMinutes;
    ot.region = region;
    // The session's format is ASCII but for a region's name; a buffer spares building the text a
    // piece at a time.
    char buffer[128];
    const int n = oraToCharAscii(ot, QString(), buffer, int(sizeof buffer));
    return n >= 0 ? QString::fromLatin1(buffer, n) : oraToChar(ot, QString());
}

QString intervalValueText(qint64 micros, qint32 dayDigits, qint32 fractionDigits)
{
    return intervalText(micros, dayDigits, fractionDigits);
}

DbValue timeValue(const OraTime& ot, const QString& s, IntervalPrecision precision = {})
{
    if (ot.kind == TimeKind::None)
        return DbValue::fromText(s);
    if (ot.kind == TimeKind::Interval)
        return DbValue::fromDateTime(ot.days(), intervalValueText, ot.micros, precision.days, precision.fraction);
    // A wall time is handed over in the program's own convention; an interval is a plain length.
    const TDateTime wall = kalyx::dateTimeFromWallMicros(ot.micros);
    if (ot.kind == TimeKind::TimestampTz)
        return DbValue::fromDateTime(wall, timestampTzText, ot.micros, ot.tzMinutes, ot.region);
    return DbValue::fromDateTime(wall);
}

// The last text read from a column: columns repeat their values (flags, states, classes), and a
// repeated value shares the string instead of allocating it again.
struct TextCache
{
    QByteArray bytes;
    QString text;
    // The date-time value made of the text, for a column of date-times, and what it is.
    DbValue time;
    OraTime ot;

    const QString& get(const char* data, int size)
    {
        if (!same(data, size)) {
            keep(data, size);
            text = QString::fromUtf8(data, size);
        }
        return text;
    }
    // The last date-time read, when it was this text. The times of a log seldom repeat: once most of a
    // column's first values have been new, its values are no longer compared and kept.
    const DbValue* lastTime(const char* data, int size)
    {
        if (!timesRepeat())
            return nullptr;
        ++m_timesRead;
        if (time.kind == DbValue::Null || !same(data, size))
            return nullptr;
        ++m_timesRepeated;
        return &time;
    }
    void setTime(const char* data, int size, const DbValue& value, const OraTime& t)
    {
        if (!timesRepeat())
            return;
        keep(data, size);
        time = value;
        ot = t;
    }

private:
    bool timesRepeat() const { return m_timesRead < 64 || m_timesRepeated * 4 >= m_timesRead; }
    bool same(const char* data, int size) const
    {
        return size == bytes.size() && memcmp(data, bytes.constData(), size_t(size)) == 0;
    }
    // Reuses the buffer: a column whose values all differ would otherwise allocate twice per row.
    void keep(const char* data, int size)
    {
        bytes.resize(size);
        memcpy(bytes.data(), data, size_t(size));
    }
    int m_timesRead = 0, m_timesRepeated = 0;
};

// One value of a column whose type is known, written into out (null on entry) where it will stay; ftUnknown
// keeps the storage's own kind. The value is the statement's own column value, read on this thread only.
void convertValue(sqlite3_value* sv, TFieldType type, IntervalPrecision precision, TextCache* cache, DbValue& out,
                  OraTime* time = nullptr)
{
    const int t = sqlite3_value_type(sv);
    if (t == SQLITE_NULL)
        return;
    if (t == SQLITE_INTEGER) {
        const qint64 v = sqlite3_value_int64(sv);
        if (type == ftFloat) {
            out.kind = DbValue::Float;
            out.number = double(v);
        } else if (type == ftString || type == ftMemo) {
            out.kind = DbValue::Text;
            out.setText(QString::number(v));
        } else {
            out.kind = DbValue::Integer;
            out.integer = v;
        }
        return;
    }
    if (t == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(sv);
        const auto whole = roundedInt64(d);
        if (type == ftInteger && whole && d == double(*whole)) {
            out.kind = DbValue::Integer;
            out.integer = *whole;
        } else if (type == ftString || type == ftMemo) {
            out.kind = DbValue::Text;
            out.setText(oraNumberText(d));
        } else {
            out.kind = DbValue::Float;
            out.number = d;
        }
        return;
    }
    const char* data = reinterpret_cast<const char*>(sqlite3_value_text(sv));
    const int size = sqlite3_value_bytes(sv);
    if (size == 0)
        return;
    if (type == ftDateTime || type == ftTimeStamp || type == ftTimeStampTZ || type == ftInterval) {
        // Durations repeat down a log: a repeated value is converted once. A stored
        // date-time is short ASCII, classified without a string of its own.
        if (const DbValue* last = cache->lastTime(data, size)) {
            out = *last;
            if (time)
                *time = cache->ot;
            return;
        }
        OraTime ot;
        char16_t wide[64];
        const bool ascii =
            size <= int(std::size(wide)) && std::all_of(data, data + size, [](char c) { return uchar(c) < 0x80; });
        if (ascii) {
            std::optional<OraTime> stored = classifyStoredTime(data, size);
            if (!stored) {
                std::copy(data, data + size, wide);
                stored = classifyTime(QStringView(wide, size));
            }
            ot = *stored;
            out = ot.kind == TimeKind::None ? DbValue::fromText(QString::fromLatin1(data, size))
                                            : timeValue(ot, QString(), precision);
        } else {
            const QString text = QString::fromUtf8(data, size);
            ot = classifyTime(text);
            out = timeValue(ot, text, precision);
        }
        cache->setTime(data, size, out, ot);
        if (time)
            *time = ot;
        return;
    }
    const QString& s = cache->get(data, size);
    switch (type) {
    case ftInteger:
    case ftFloat: {
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok) {
            out.kind = DbValue::Text;
            out.setText(s);
            return;
        }
        const auto whole = roundedInt64(d);
        if (type == ftInteger && whole && d == double(*whole)) {
            out.kind = DbValue::Integer;
            out.integer = *whole;
        } else {
            out.kind = DbValue::Float;
            out.number = d;
        }
        return;
    }
    default:
        out.kind = DbValue::Text;
        out.setText(s);
    }
}

// The moment a date-time names (one without a zone in the session's); none for anything else.
qint64 momentOf(const OraTime& t, int sessionTzMinutes)
{
    if (!t.isDateLike())
        return std::numeric_limits<qint64>::min();
    return t.kind == TimeKind::TimestampTz ? t.utcMicros() : t.micros - qint64(sessionTzMinutes) * 60000000;
}

// No moment: a null, which stays where SQL put it.
constexpr qint64 kNoMoment = std::numeric_limits<qint64>::min();

// Rows ordered by the wall times of a column, put in the order of the moments they name; the nulls stay at the
// end SQL put them, and rows of one moment in the order they came. Rows already in order (all in one zone, as
// most are) are left as they are.
void putInMomentOrder(QVector<QVector<DbValue>>& rows, const std::vector<qint64>& moments, bool descending)
{
    auto before = [&](qint64 a, qint64 b) { return descending ? a > b : a < b; };
    qint64 last = kNoMoment;
    bool ordered = true;
    for (const qint64 m : moments) {
        if (m == kNoMoment)
            continue;
        if (last != kNoMoment && before(m, last)) {
            ordered = false;
            break;
        }
        last = m;
    }
    if (ordered)
        return;
    QVector<int> dated;
    for (int r = 0; r < int(moments.size()); ++r)
        if (moments[r] != kNoMoment)
            dated.push_back(r);
    QVector<int> sorted = dated;
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return before(moments[a], moments[b]); });
    QVector<QVector<DbValue>> taken;
    taken.reserve(sorted.size());
    for (const int r : std::as_const(sorted))
        taken.push_back(std::move(rows[r]));
    for (int k = 0; k < dated.size(); ++k)
        rows[dated[k]] = std::move(taken[k]);
}

// The type of a column SQLite cannot type, from its values: one kind throughout is that kind, integers with
// floats are floats, any other mix is text.
class ValueTyping
{
public:
    // A date-time or interval the statement marked as one (a function's result, a bound date-time).
    void addTime(TimeKind kind)
    {
        m_times = true;
        merge(kind == TimeKind::Date        ? ftDateTime
              : kind == TimeKind::Timestamp ? ftTimeStamp
              : kind == TimeKind::Interval  ? ftInterval
                                            : ftTimeStampTZ);
    }
    void add(const DbValue& v)
    {
        TFieldType vt;
        switch (v.kind) {
        case DbValue::Null:
            return;
        case DbValue::Integer:
            vt = ftInteger;
            m_integers = true;
            break;
        case DbValue::Float:
            vt = ftFloat;
            m_floats = true;
            break;
        default:
            // A text is a text whatever it looks like: a date-time's type comes from where it came from.
            m_texts = true;
            vt = ftString;
        }
        merge(vt);
    }
    TFieldType type() const { return m_type == ftUnknown ? ftString : m_type; }
    // Whether any value read must change to the column's type.
    bool needsConversion() const
    {
        const TFieldType t = type();
        return (t == ftFloat && m_integers) || (t == ftString && (m_integers || m_floats)) ||
               (t != ftString && m_texts) || (t == ftString && m_times);
    }

private:
    void merge(TFieldType vt)
    {
        if (m_type == ftUnknown)
            m_type = vt;
        else if (m_type != vt)
            m_type =
                (m_type == ftInteger && vt == ftFloat) || (m_type == ftFloat && vt == ftInteger) ? ftFloat : ftString;
    }

    TFieldType m_type = ftUnknown;
    bool m_integers = false, m_floats = false, m_texts = false, m_times = false;
};

// Maps SQLite's complaints about names to Oracle's.
EDatabaseError mapSqliteError(const QString& msg)
{
    if (msg.startsWith(QLatin1String("ORA-"))) {
        const int code = msg.mid(4, 5).toInt();
        return EDatabaseError(msg, code);
    }
    if (msg.startsWith(QLatin1String("no such column: "))) {
        QStringList parts = msg.mid(16).split(QLatin1Char('.'));
        for (QString& p : parts)
            p = QLatin1Char('"') + p + QLatin1Char('"');
        return EDatabaseError(QStringLiteral("ORA-00904: %1: invalid identifier").arg(parts.join(QLatin1Char('.'))),
                              904);
    }
    if (msg.startsWith(QLatin1String("no such table")))
        return EDatabaseError(QStringLiteral("ORA-00942: table or view does not exist"), 942);
    // Another process holds the file's write lock longer than the busy timeout: a lock, as Oracle reports one.
    if (msg.startsWith(QLatin1String("database is locked")) ||
        msg.startsWith(QLatin1String("database table is locked")))
        return EDatabaseError(QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout "
                                             "expired"),
                              54);
    if (msg.startsWith(QLatin1String("integer overflow")))
        return EDatabaseError(QStringLiteral("ORA-01426: numeric overflow"), 1426);
    if (msg.startsWith(QLatin1String("wrong number of arguments to function")))
        return EDatabaseError(QStringLiteral("ORA-00909: invalid number of arguments"), 909);
    // SQLite's own parser is shallower than the translator's limit.
    if (msg.contains(QLatin1String("parser stack overflow")) ||
        msg.contains(QLatin1String("Expression tree is too large")))
        return EDatabaseError(QStringLiteral("ORA-03095: expression level is too deep"), 3095);
    if (msg.startsWith(QLatin1String("ambiguous column name: ")))
        return EDatabaseError(QStringLiteral("ORA-00918: column ambiguously defined"), 918);
    if (msg.contains(QLatin1String("misuse of aggregate")) || msg.contains(QLatin1String("GROUP BY")))
        return EDatabaseError(QStringLiteral("ORA-00979: not a GROUP BY expression"), 979);
    if (msg.contains(QLatin1String("SELECTs to the left and right")))
        return EDatabaseError(QStringLiteral("ORA-01789: query block has incorrect number of result columns"), 1789);
    return EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(msg), 900);
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::shared_ptr<Server> Server::create(const ServerOptions& options, const QString& path)
{
    if (!path.isEmpty()) {
        const QString key = QFileInfo(path).absoluteFilePath();
        auto it = openFiles().find(key);
        // A server whose file was deleted or replaced meanwhile keeps failing its own sessions; a new
        // connection opens what is there now.
        if (it != openFiles().end())
            if (auto s = it->second.lock()) {
                if (s->fileIsStillItsOwn())
                    return s;
                s->releaseLostFile();
            }
    }
    std::shared_ptr<Server> s(new Server());
    s->open(path, options);
    if (!path.isEmpty())
        openFiles()[QFileInfo(path).absoluteFilePath()] = s;
    lastServer() = s;
    return s;
}

Server::~Server()
{
    for (sqlite3_stmt* st : std::as_const(m_statements))
        sqlite3_finalize(st);
    if (m_db)
        sqlite3_close(m_db);
}

void Server::registerAs(const QString& name)
{
    registry()[name] = shared_from_this();
}

void Server::unregister(const QString& name)
{
    registry().erase(name);
}

std::shared_ptr<Server> Server::registered(const QString& name)
{
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::shared_ptr<Server> Server::lastOpened()
{
    return lastServer().lock();
}

QString Server::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kalyx/sandbox/");
}

void Server::open(const QString& path, const ServerOptions& options)
{
    m_path = path;
    m_nextRun = calendarNextRun();
    m_tzMinutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
    if (path.isEmpty()) {
        openStorage(QString());
        execStorage(QStringLiteral("BEGIN"));
        createDatabase(options);
        execStorage(QStringLiteral("COMMIT"));
        loadPublicObjects();
        return;
    }
    openStorage(path);
    if (!openExisting(options)) {
        // A file whose creation never finished (the program was killed half-way) would refuse every logon
        // for good: it is kept beside under another name, and the database is made anew.
        for (sqlite3_stmt* st : std::as_const(m_statements))
            sqlite3_finalize(st);
        m_statements.clear();
        sqlite3_close(m_db);
        m_db = nullptr;
        const QString aside = path + QStringLiteral(".incomplete-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (!QFile::rename(path, aside))
            throw EDatabaseError(
                QStringLiteral("ORA-00600: internal error code, arguments: [sandbox], [rebuild], [%1]").arg(path), 600);
        restrictToOwner(aside);
        for (const char* side : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(side));
        openStorage(path);
        if (!openExisting(options))
            throw EDatabaseError(
                QStringLiteral("ORA-00600: internal error code, arguments: [sandbox], [rebuild], [%1]").arg(path), 600);
    }
    loadPublicObjects();
}

void Server::openStorage(const QString& path)
{
    if (!path.isEmpty())
        restrictToOwner(path);
    const QByteArray p = path.isEmpty() ? QByteArray(":memory:") : path.toUtf8();
    if (sqlite3_open_v2(p.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // Without a handle SQLite had no memory to say more.
        if (!m_db)
            throw EDatabaseError(
                QStringLiteral("ORA-00600: internal error code, arguments: [sandbox], [open], [out of memory]"), 600);
        throw lastError();
    }
    // A file its user may not write opens read-only; the sandbox writes from its first request on. The
    // message is the release's of the server the file holds, when it can be read.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        try {
            const auto rows = storageQuery(QStringLiteral("SELECT VALUE FROM SB_META WHERE KEY = 'VERSION'"));
            if (!rows.isEmpty())
                m_version = rows[0][0].toInt();
        } catch (const EDatabaseError&) {
        }
        throw *storageFailure(SQLITE_READONLY, QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)));
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Double-quoted names are names: a misspelt column must fail, never turn into a string.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    execStorage(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    // Room for the pages of a long log and its index (64 MB at most, taken only as pages are read): the run
    // statistics read the same pages twice, and each read past SQLite's default 2 MB went to the file again.
    execStorage(QStringLiteral("PRAGMA cache_size = -65536"));
    if (!path.isEmpty()) {
        execStorage(QStringLiteral("PRAGMA journal_mode = WAL"));
        execStorage(QStringLiteral("PRAGMA synchronous = FULL"));
        struct stat st = {};
        m_fileIdentity.reset();
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            m_fileIdentity = std::make_pair(quint64(st.st_dev), quint64(st.st_ino));
    }
    registerFunctions();
}

// Opens the file's database, or creates it when the file is still empty. False for a file whose creation
// never finished. The check runs in a write transaction, so that a process still creating the file is
// waited for rather than taken for a broken one.
bool Server::openExisting(const ServerOptions& options)
{
    execStorage(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        const bool empty = storageQuery(QStringLiteral("SELECT count(*) FROM sqlite_master"))[0][0].toInt() == 0;
        if (empty) {
            createDatabase(options);
            execStorage(QStringLiteral("COMMIT"));
            return true;
        }
        const bool hasMeta =
            !storageQuery(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'SB_META'"))
                 .isEmpty();
        QVector<QVariantList> rows;
        if (hasMeta)
            rows = storageQuery(QStringLiteral("SELECT KEY, VALUE FROM SB_META"));
        bool complete = false;
        for (const auto& r : rows) {
            if (r[0].toString() == QLatin1String("VERSION"))
                m_version = r[1].toInt();
            else if (r[0].toString() == QLatin1String("XE"))
                m_xe = r[1].toInt() != 0;
            else if (r[0].toString() == QLatin1String("COMPLETE"))
                complete = true;
        }
        if (!complete) {
            execStorage(QStringLiteral("ROLLBACK"));
            return false;
        }
        try {
            createLogIndexes();
            execStorage(QStringLiteral("COMMIT"));
        } catch (const EDatabaseError&) {
            // A file that cannot take the index now (a full disk) still opens, its logs only read slower: the
            // index was all this transaction wrote.
            if (!sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return true;
    } catch (...) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Schema, dictionary, users and seed of a new database, inside the caller's transaction. The completion
// marker is written last: a file without it was never finished.
void Server::createDatabase(const ServerOptions& options)
{
    auto step = [](const char* name) {
        if (creationStepHook)
            creationStepHook(name);
    };
    m_version = options.version == 10 || options.version == 11 ? options.version : 12;
    m_xe = options.xe;
    createSchema();
    createViews();
    storageExec(QStringLiteral("INSERT INTO SB_META VALUES ('VERSION', ?), ('XE', ?)"), {m_version, m_xe ? 1 : 0});
    step("schema");
    addJobClass(QStringLiteral("DEFAULT_JOB_CLASS"), true,
                {{QStringLiteral("COMMENTS"), QStringLiteral("This is the default job class.")}});
    addUser(QStringLiteral("SYS"), QString(), {true, false, false});
    grantRole(QStringLiteral("SYS"), QStringLiteral("DBA"));
    step("users");
    if (options.seedDemo)
        seedDemo();
    step("seed");
    storageExec(QStringLiteral("INSERT INTO SB_META VALUES ('COMPLETE', '1')"));
}

void Server::loadPublicObjects()
{
    m_publicObjects.clear();
    m_columnTypes.clear();
    for (const auto& r : storageQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")))
        m_publicObjects.insert(r[0].toString());
    m_publicObjects.insert(QStringLiteral("DUAL"));
}

const QHash<QString, QHash<QString, TypeHint>>& Server::columnTypes()
{
    if (m_columnTypes.isEmpty()) {
        for (const QString& object : std::as_const(m_publicObjects)) {
            QHash<QString, TypeHint>& columns = m_columnTypes[object];
            for (const auto& r :
                 storageQuery(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {QVariant(object)}))
                columns.insert(r[0].toString(), hintOfDecl(r[1].toString()));
        }
    }
    return m_columnTypes;
}

void Server::checkReadable(const QStringList& objects, const QString& user)
{
    for (const QString& t : objects)
        if (!m_publicObjects.contains(t) || (t.startsWith(QLatin1String("DBA_")) && !hasDictionaryAccess(user)))
            throwOra(942, QStringLiteral("table or view does not exist"));
}

void Server::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

void Server::registerFunctions()
{
    registerOracleFunctions(m_db, this);
}

void Server::createSchema()
{
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE SB_META (KEY TEXT PRIMARY KEY, VALUE TEXT)"),
        QStringLiteral("CREATE TABLE SB_USERS (USERNAME VARCHAR2 PRIMARY KEY, USER_ID INTEGER, CREATED DATE, "
                       "SALT TEXT, HASH TEXT, HAS_PASSWORD INTEGER, LOCKED INTEGER, EXPIRING INTEGER)"),
        QStringLiteral("CREATE TABLE SB_ROLES (ROLE VARCHAR2 PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE SB_SYS_PRIVS (GRANTEE VARCHAR2, PRIVILEGE VARCHAR2, ADMIN_OPTION VARCHAR2, "
                       "UNIQUE (GRANTEE, PRIVILEGE))"),
        QStringLiteral("CREATE TABLE SB_ROLE_PRIVS (GRANTEE VARCHAR2, GRANTED_ROLE VARCHAR2, ADMIN_OPTION VARCHAR2, "
                       "DEFAULT_ROLE VARCHAR2, UNIQUE (GRANTEE, GRANTED_ROLE))"),
        QStringLiteral(
            "CREATE TABLE SB_OBJ_GRANTS (OWNER VARCHAR2, NAME VARCHAR2, GRANTEE VARCHAR2, PRIVILEGE VARCHAR2, "
            "UNIQUE (OWNER, NAME, GRANTEE, PRIVILEGE))"),
        QStringLiteral("CREATE TABLE SB_OBJECTS (OWNER VARCHAR2, OBJECT_NAME VARCHAR2, SUBOBJECT_NAME VARCHAR2, "
                       "OBJECT_ID INTEGER, DATA_OBJECT_ID INTEGER, OBJECT_TYPE VARCHAR2, CREATED DATE, "
                       "LAST_DDL_TIME DATE, \"TIMESTAMP\" VARCHAR2, STATUS VARCHAR2, TEMPORARY VARCHAR2, "
                       "GENERATED VARCHAR2, SECONDARY VARCHAR2)"),
        QStringLiteral("CREATE TABLE SB_PROCEDURES (OWNER VARCHAR2, OBJECT_NAME VARCHAR2, PROCEDURE_NAME VARCHAR2, "
                       "OBJECT_ID INTEGER, SUBPROGRAM_ID INTEGER, OVERLOAD VARCHAR2, OBJECT_TYPE VARCHAR2, "
                       "AGGREGATE VARCHAR2, PIPELINED VARCHAR2, IMPLTYPEOWNER VARCHAR2, IMPLTYPENAME VARCHAR2, "
                       "PARALLEL VARCHAR2, INTERFACE VARCHAR2, DETERMINISTIC VARCHAR2, AUTHID VARCHAR2)"),
        QStringLiteral("CREATE TABLE SB_ARGUMENTS (OWNER VARCHAR2, OBJECT_NAME VARCHAR2, PACKAGE_NAME VARCHAR2, "
                       "OBJECT_ID INTEGER, OVERLOAD VARCHAR2, SUBPROGRAM_ID INTEGER, ARGUMENT_NAME VARCHAR2, "
                       "POSITION INTEGER, SEQUENCE INTEGER, DATA_LEVEL INTEGER, DATA_TYPE VARCHAR2, "
                       "DEFAULTED VARCHAR2, DEFAULT_VALUE VARCHAR2, DEFAULT_LENGTH INTEGER, IN_OUT VARCHAR2, "
                       "DATA_LENGTH INTEGER, DATA_PRECISION INTEGER, DATA_SCALE INTEGER, RADIX INTEGER, "
                       "CHARACTER_SET_NAME VARCHAR2, TYPE_OWNER VARCHAR2, TYPE_NAME VARCHAR2, TYPE_SUBNAME VARCHAR2, "
                       "TYPE_LINK VARCHAR2, PLS_TYPE VARCHAR2, CHAR_LENGTH INTEGER, CHAR_USED VARCHAR2)"),
        QStringLiteral("CREATE TABLE SB_PRODUCT (PRODUCT VARCHAR2, VERSION VARCHAR2, STATUS VARCHAR2)"),
        QStringLiteral("CREATE TABLE DUAL (DUMMY VARCHAR2)"),
        QStringLiteral("INSERT INTO DUAL VALUES ('X')"),
        QStringLiteral(
            "CREATE TABLE SB_RUNNING (OWNER VARCHAR2, JOB_NAME VARCHAR2, STARTED TEXT, UNTIL_MICROS INTEGER, "
            "ERROR INTEGER, MESSAGE TEXT, SESSION_ID INTEGER, PRIMARY KEY (OWNER, JOB_NAME))"),
    };
    for (const QString& s : ddl)
        execStorage(s);
    for (const TableDef& t : schedulerTables())
        execStorage(createTableSql(t));
    execStorage(QStringLiteral("CREATE UNIQUE INDEX SB_JOBS_PK ON SB_JOBS (OWNER, JOB_NAME)"));
    execStorage(QStringLiteral("CREATE UNIQUE INDEX SB_PROGRAMS_PK ON SB_PROGRAMS (OWNER, PROGRAM_NAME)"));
    execStorage(QStringLiteral("CREATE UNIQUE INDEX SB_SCHEDULES_PK ON SB_SCHEDULES (OWNER, SCHEDULE_NAME)"));
    createLogIndexes();

    const QString edition = m_xe ? QStringLiteral("Express Edition") : QStringLiteral("Enterprise Edition");
    QString release, letter = m_version == 12 ? QStringLiteral("c") : QStringLiteral("g");
    switch (m_version) {
    case 10:
        release = m_xe ? QStringLiteral("10.2.0.1.0") : QStringLiteral("10.2.0.4.0");
        break;
    case 11:
        release = m_xe ? QStringLiteral("11.2.0.2.0") : QStringLiteral("11.2.0.4.0");
        break;
    default:
        release = QStringLiteral("12.1.0.2.0");
        break;
    }
    const QString status = m_version == 10 && m_xe ? QStringLiteral("Production") : QStringLiteral("64bit Production");
    storageExec(QStringLiteral("INSERT INTO SB_PRODUCT VALUES (?, ?, ?)"),
                {QStringLiteral("Oracle Database %1%2 %3 Release %4 - %5")
                     .arg(QString::number(m_version), letter, edition, release, status),
                 release, status});
    storageExec(QStringLiteral("INSERT INTO SB_PRODUCT VALUES (?, ?, ?)"),
                {QStringLiteral("PL/SQL"), release, QStringLiteral("Production")});
    storageExec(QStringLiteral("INSERT INTO SB_PRODUCT VALUES (?, ?, ?)"),
                {QStringLiteral("CORE"), release, QStringLiteral("Production")});
    storageExec(QStringLiteral("INSERT INTO SB_PRODUCT VALUES (?, ?, ?)"),
                {QStringLiteral("TNS for Linux: "), release, QStringLiteral("Production")});
    storageExec(QStringLiteral("INSERT INTO SB_PRODUCT VALUES (?, ?, ?)"),
                {QStringLiteral("NLSRTL "), release, QStringLiteral("Production")});
}

// The logs are read by owner, job and date (statistics, log grids, purges): one index serves the filter
// and the order. The run details' index also holds what the statistics read of each run, so that they
// read the index alone. Files made before an index existed get it when opened; the indexes it replaces go.
void Server::createLogIndexes()
{
    QSet<QString> indexes;
    for (const auto& r : storageQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        indexes.insert(r[0].toString());
    const struct
    {
        const char* table;
        const char* name;
        const char* columns;
    } wanted[] = {
        {"SB_JOB_RUN_DETAILS", "SB_JOB_RUN_DETAILS_JOB_RUNS",
         "OWNER, JOB_NAME, LOG_DATE, ACTUAL_START_DATE, RUN_DURATION, CPU_USED, STATUS"},
        {"SB_JOB_LOG", "SB_JOB_LOG_JOB_DATE", "OWNER, JOB_NAME, LOG_DATE"},
    };
    for (const auto& w : wanted)
        if (!indexes.contains(QLatin1String(w.name)))
            execStorage(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                            .arg(QLatin1String(w.name), QLatin1String(w.table), QLatin1String(w.columns)));
    for (const char* old : {"SB_RUN_DETAILS_JOB", "SB_JOB_LOG_JOB", "SB_JOB_RUN_DETAILS_JOB_DATE"})
        if (indexes.contains(QLatin1String(old)))
            execStorage(QStringLiteral("DROP INDEX %1").arg(QLatin1String(old)));
}

void Server::createViews()
{
    const unsigned server = serverBit(m_version, m_xe);
    // Who may see another owner's object in the ALL_ family.
    auto grantTo = [](const QString& ownerCol, const QString& nameCol) {
        return QStringLiteral("EXISTS (SELECT 1 FROM SB_OBJ_GRANTS G WHERE G.OWNER = %1 AND G.NAME = %2 AND "
                              "G.GRANTEE IN (sb_user(), 'PUBLIC'))")
            .arg(ownerCol, nameCol);
    };
    struct Access
    {
        const char* view;
        QString all;
    };
    const QVector<Access> access = {
        {"SCHEDULER_JOBS", QStringLiteral("OWNER = sb_user() OR sb_has_priv('CREATE ANY JOB') OR ") +
                               grantTo(QStringLiteral("OWNER"), QStringLiteral("JOB_NAME"))},
        {"SCHEDULER_PROGRAMS", QStringLiteral("OWNER = sb_user() OR sb_has_priv('CREATE ANY JOB') OR "
                                              "sb_has_priv('EXECUTE ANY PROGRAM') OR ") +
                                   grantTo(QStringLiteral("OWNER"), QStringLiteral("PROGRAM_NAME"))},
        {"SCHEDULER_PROGRAM_ARGS", QStringLiteral("OWNER = sb_user() OR sb_has_priv('CREATE ANY JOB') OR "
                                                  "sb_has_priv('EXECUTE ANY PROGRAM') OR ") +
                                       grantTo(QStringLiteral("OWNER"), QStringLiteral("PROGRAM_NAME"))},
        {"SCHEDULER_JOB_ARGS", QStringLiteral("OWNER = sb_user() OR sb_has_priv('CREATE ANY JOB') OR ") +
                                   grantTo(QStringLiteral("OWNER"), QStringLiteral("JOB_NAME"))},
        // Schedules are usable by everybody.
        {"SCHEDULER_SCHEDULES", QStringLiteral("1")},
        {"SCHEDULER_JOB_CLASSES", QStringLiteral("sb_has_priv('EXECUTE ANY CLASS') OR ") +
                                      grantTo(QStringLiteral("'SYS'"), QStringLiteral("JOB_CLASS_NAME"))},
        {"SCHEDULER_JOB_LOG", QStringLiteral("OWNER = sb_user() OR sb_has_priv('CREATE ANY JOB') OR ") +
                                  grantTo(QStringLiteral("OWNER"), QStringLiteral("JOB_NAME"))},
        {"SCHEDULER_JOB_RUN_DETAILS", QStringLiteral("OWNER = sb_user() OR sb_has_priv('CREATE ANY JOB') OR ") +
                                          grantTo(QStringLiteral("OWNER"), QStringLiteral("JOB_NAME"))},
    };
    for (const TableDef& t : schedulerTables()) {
        QString all;
        for (const Access& a : access)
            if (QLatin1String(a.view) == QLatin1String(t.view))
                all = a.all;
        const QString table = QLatin1String(t.table);
        const QString view = QLatin1String(t.view);
        execStorage(QStringLiteral("CREATE VIEW DBA_%1 AS SELECT %2 FROM %3")
                        .arg(view, viewColumns(t, server, false).join(QStringLiteral(", ")), table));
        execStorage(QStringLiteral("CREATE VIEW ALL_%1 AS SELECT %2 FROM %3 WHERE %4")
                        .arg(view, viewColumns(t, server, false).join(QStringLiteral(", ")), table, all));
        // Job classes belong to SYS: there is no USER_ view of them. The logs keep OWNER in the USER_ views.
        const bool logView =
            view == QLatin1String("SCHEDULER_JOB_LOG") || view == QLatin1String("SCHEDULER_JOB_RUN_DETAILS");
        if (view != QLatin1String("SCHEDULER_JOB_CLASSES"))
            execStorage(QStringLiteral("CREATE VIEW USER_%1 AS SELECT %2 FROM %3 WHERE OWNER = sb_user()")
                            .arg(view, viewColumns(t, server, !logView).join(QStringLiteral(", ")), table));
    }
    const QString visibleCode = QStringLiteral("OWNER = sb_user() OR sb_has_priv('EXECUTE ANY PROCEDURE') OR ");
    const QStringList views = {
        QStringLiteral("CREATE VIEW USER_SYS_PRIVS AS SELECT GRANTEE AS USERNAME, PRIVILEGE, ADMIN_OPTION FROM "
                       "SB_SYS_PRIVS WHERE GRANTEE IN (sb_user(), 'PUBLIC')"),
        QStringLiteral("CREATE VIEW DBA_SYS_PRIVS AS SELECT GRANTEE, PRIVILEGE, ADMIN_OPTION FROM SB_SYS_PRIVS"),
        QStringLiteral("CREATE VIEW USER_ROLE_PRIVS AS SELECT GRANTEE AS USERNAME, GRANTED_ROLE, ADMIN_OPTION, "
                       "DEFAULT_ROLE, 'NO' AS OS_GRANTED FROM SB_ROLE_PRIVS WHERE GRANTEE IN (sb_user(), 'PUBLIC')"),
        QStringLiteral("CREATE VIEW DBA_ROLE_PRIVS AS SELECT GRANTEE, GRANTED_ROLE, ADMIN_OPTION, DEFAULT_ROLE FROM "
                       "SB_ROLE_PRIVS"),
        QStringLiteral("CREATE VIEW ALL_USERS AS SELECT USERNAME, USER_ID, CREATED FROM SB_USERS"),
        QStringLiteral("CREATE VIEW DBA_USERS AS SELECT USERNAME, USER_ID, CASE WHEN LOCKED = 1 THEN 'LOCKED' WHEN "
                       "EXPIRING = 1 THEN 'EXPIRED(GRACE)' ELSE 'OPEN' END AS ACCOUNT_STATUS, CREATED FROM SB_USERS"),
        QStringLiteral("CREATE VIEW PRODUCT_COMPONENT_VERSION AS SELECT PRODUCT, VERSION, STATUS FROM SB_PRODUCT"),
        QStringLiteral("CREATE VIEW ALL_OBJECTS AS SELECT * FROM SB_OBJECTS WHERE ") + visibleCode +
            grantTo(QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME")),
        QStringLiteral("CREATE VIEW ALL_PROCEDURES AS SELECT * FROM SB_PROCEDURES WHERE ") + visibleCode +
            grantTo(QStringLiteral("OWNER"), QStringLiteral("OBJECT_NAME")),
        QStringLiteral("CREATE VIEW ALL_ARGUMENTS AS SELECT * FROM SB_ARGUMENTS WHERE ") + visibleCode +
            grantTo(QStringLiteral("OWNER"), QStringLiteral("coalesce(PACKAGE_NAME, OBJECT_NAME)")),
    };
    for (const QString& v : views)
        execStorage(v);
}

// ---------------------------------------------------------------------------------------------
// Clock

void Server::setClock(const QDateTime& wallTime)
{
    m_clockFrozen = true;
    const QDateTime w = wallTime.toOffsetFromUtc(m_tzMinutes * 60);
    const TimeFields f{w.date().year(),   w.date().month(),  w.date().day(),        w.time().hour(),
                       w.time().minute(), w.time().second(), w.time().msec() * 1000};
    m_clockMicros = microsOf(f).value_or(0);
}

void Server::setClock(TDateTime wallTime)
{
    m_clockFrozen = true;
    m_clockMicros = kalyx::wallMicrosOf(wallTime);
}

void Server::advanceClock(double seconds)
{
    if (!m_clockFrozen) {
        m_clockMicros = nowMicros();
        m_clockFrozen = true;
    }
    m_clockMicros += qint64(std::llround(seconds * 1e6));
}

void Server::useSystemClock()
{
    m_clockFrozen = false;
}

void Server::setTimeZoneOffset(int minutes)
{
    m_tzMinutes = minutes;
}

qint64 Server::nowMicros() const
{
    if (m_clockFrozen)
        return m_clockMicros;
    const QDateTime w = QDateTime::currentDateTimeUtc().toOffsetFromUtc(m_tzMinutes * 60);
    const TimeFields f{w.date().year(),   w.date().month(),  w.date().day(),        w.time().hour(),
                       w.time().minute(), w.time().second(), w.time().msec() * 1000};
    return microsOf(f).value_or(0);
}

TDateTime Server::now() const
{
    return kalyx::dateTimeFromWallMicros(nowMicros());
}

QString Server::storeWall(qint64 micros, bool withZone) const
{
    return storeTime(withZone ? makeTimestampTz(micros, m_tzMinutes) : makeDate(micros));
}

// ---------------------------------------------------------------------------------------------
// Storage helpers

void Server::execStorage(const QString& sql)
{
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw lastError();
}

EDatabaseError Server::lastError()
{
    const int code = sqlite3_extended_errcode(m_db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (auto e = storageFailure(code, msg))
        return *e;
    return mapSqliteError(msg);
}

std::optional<EDatabaseError> Server::storageFailure(int extendedCode, const QString& detail)
{
    // The sandbox's one file stands for data file 1; SQLite does not say which page failed, so the block
    // named is where the file ends (a write or an extension failed there, or a read of the file did).
    const QString file = m_path.isEmpty() ? QStringLiteral(":memory:") : QFileInfo(m_path).absoluteFilePath();
    const QString dataFile = QStringLiteral("ORA-01110: data file 1: '%1'").arg(file);
    auto pages = [this]() -> qint64 {
        qint64 n = 0;
        sqlite3_exec(
            m_db, "PRAGMA page_count",
            [](void* out, int, char** values, char**) {
                *static_cast<qint64*>(out) = values[0] ? QByteArray(values[0]).toLongLong() : 0;
                return 0;
            },
            &n, nullptr);
        return n;
    };
    const QString bracketed = QStringLiteral(" (%1)").arg(detail);
    switch (extendedCode & 0xff) {
    case SQLITE_READONLY:
        // SQLite's own finding that the file was moved or deleted under it.
        if (extendedCode == SQLITE_READONLY_DBMOVED)
            return EDatabaseError(QStringLiteral("ORA-01116: error in opening database file 1\n%1\nORA-27041: "
                                                 "unable to open file")
                                          .arg(dataFile) +
                                      bracketed,
                                  1116);
        // The whole database is what cannot be written, as a database opened read-only; the release's text.
        return EDatabaseError(
            (m_version >= 12 ? QStringLiteral("ORA-16000: database or pluggable database open for read-only access")
                             : QStringLiteral("ORA-16000: database open for read-only access")) +
                bracketed,
            16000);
    case SQLITE_FULL:
    // A full disk, a file-size limit or the file's own page limit: the file could not grow. SQLite reports
    // it at the statement or at the commit, never for a segment, so it is the data file's write error, as
    // any other failed write is.
    case SQLITE_IOERR: {
        if (extendedCode == SQLITE_IOERR_READ || extendedCode == SQLITE_IOERR_SHORT_READ)
            return EDatabaseError(QStringLiteral("ORA-01115: IO error reading block from file 1 (block # %1)\n%2\n"
                                                 "ORA-27072: File I/O error")
                                          .arg(std::max<qint64>(pages(), 1))
                                          .arg(dataFile) +
                                      bracketed,
                                  1115);
        return EDatabaseError(QStringLiteral("ORA-01114: IO error writing block to file 1 (block # %1)\n%2\n"
                                             "ORA-27072: File I/O error")
                                      .arg(pages() + 1)
                                      .arg(dataFile) +
                                  bracketed,
                              1114);
    }
    case SQLITE_CANTOPEN:
        return EDatabaseError(
            QStringLiteral("ORA-01157: cannot identify/lock data file 1 - see DBWR trace file\n%1").arg(dataFile) +
                bracketed,
            1157);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        // A file that is no database at all fails on its header, the first block.
        return EDatabaseError(QStringLiteral("ORA-01578: ORACLE data block corrupted (file # 1, block # %1)\n%2")
                                      .arg((extendedCode & 0xff) == SQLITE_NOTADB ? 1 : std::max<qint64>(pages(), 1))
                                      .arg(dataFile) +
                                  bracketed,
                              1578);
    default:
        return std::nullopt;
    }
}

bool Server::fileIsStillItsOwn() const
{
    if (m_fileLost)
        return false;
    if (!m_fileIdentity)
        return true;
    struct stat st = {};
    return ::stat(QFile::encodeName(m_path).constData(), &st) == 0 &&
           std::make_pair(quint64(st.st_dev), quint64(st.st_ino)) == *m_fileIdentity;
}

void Server::checkFileIdentity()
{
    if (fileIsStillItsOwn())
        return;
    releaseLostFile();
    throw lostFileError();
}

EDatabaseError Server::lostFileError() const
{
    struct stat st = {};
    const bool gone = ::stat(QFile::encodeName(m_path).constData(), &st) != 0;
    return EDatabaseError(QStringLiteral("ORA-01116: error in opening database file 1\nORA-01110: data file 1: "
                                         "'%1'\nORA-27041: unable to open file (%2)")
                              .arg(QFileInfo(m_path).absoluteFilePath(),
                                   gone ? QStringLiteral("the file was deleted or moved while it was open")
                                        : QStringLiteral("another file has taken its place since it was opened")),
                          1116);
}

namespace {
// The files this process has open, by identity, with the path each has now (empty for one deleted).
std::map<std::pair<quint64, quint64>, QString> filesOpenHere()
{
    std::map<std::pair<quint64, quint64>, QString> open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        struct stat st = {};
        if (::stat(link.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        char target[4096];
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        QString path = n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
        if (path.endsWith(QLatin1String(" (deleted)")))
            path.clear();
        open[{quint64(st.st_dev), quint64(st.st_ino)}] = path;
    }
    return open;
}
} // namespace

void Server::releaseLostFile()
{
    if (m_fileLost)
        return;
    m_fileLost = true;
    // The storage lets go of the lost file at once. Its write-ahead log and shared memory lie beside the path,
    // found by name: a connection that opens what is there now would take them for its own and write the lost
    // file's last commits onto a replacement. SQLite itself checkpoints nothing into a moved file, so the two
    // follow the file where it went, or go with it when it was deleted. An empty database in memory takes the
    // handle's place, so that nothing reaches the file again, whatever its path holds later.
    const auto open = filesOpenHere();
    const auto it = m_fileIdentity ? open.find(*m_fileIdentity) : open.end();
    const QString lostAt = it == open.end() ? QString() : it->second;
    QStringList sideFiles;
    for (const char* suffix : {"-wal", "-shm"}) {
        struct stat st = {};
        const QString side = m_path + QLatin1String(suffix);
        if (::stat(QFile::encodeName(side).constData(), &st) == 0 &&
            open.count({quint64(st.st_dev), quint64(st.st_ino)}))
            sideFiles << QLatin1String(suffix);
    }
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* st : std::as_const(m_statements))
        sqlite3_finalize(st);
    m_statements.clear();
    m_translations.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    for (const QString& suffix : std::as_const(sideFiles)) {
        const QByteArray from = QFile::encodeName(m_path + suffix);
        if (lostAt.isEmpty() || ::rename(from.constData(), QFile::encodeName(lostAt + suffix).constData()) != 0)
            ::unlink(from.constData());
    }
    sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
}

void Server::rollbackToSavepoint(const char* name) noexcept
{
    // Without a transaction there is no savepoint left to go back to: SQLite has undone it all.
    if (sqlite3_get_autocommit(m_db))
        return;
    const QByteArray undo = QByteArray("ROLLBACK TO ") + name + "; RELEASE " + name;
    if (sqlite3_exec(m_db, undo.constData(), nullptr, nullptr, nullptr) != SQLITE_OK && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

sqlite3_stmt* Server::prepare(const QString& sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray b = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, b.constData(), b.size(), &st, nullptr) != SQLITE_OK)
        throw lastError();
    m_statements.insert(sql, st);
    return st;
}

Server::StorageVersion Server::storageVersion()
{
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA data_version"));
    StorageVersion v;
    v.changes = sqlite3_total_changes64(m_db);
    if (sqlite3_step(st) == SQLITE_ROW)
        v.dataVersion = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return v;
}

bool Server::catchUpMayBeDue()
{
    if (!m_caughtUp.valid)
        return true;
    const qint64 now = nowMicros();
    if (now / kMicrosPerDay != lastLogPurgeDay || now >= m_caughtUp.runningEnd ||
        now - qint64(m_tzMinutes) * 60000000 >= m_caughtUp.nextDue)
        return true;
    return !(storageVersion() == m_caughtUp.version);
}

void Server::noteCaughtUp(const StorageVersion& version, qint64 runningEndWall, qint64 nextDueUtc)
{
    m_caughtUp = {true, version, runningEndWall, nextDueUtc};
}

void Server::storageExec(const QString& sql, const QVariantList& values)
{
    sqlite3_stmt* st = prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        bindVariant(st, i + 1, values[i]);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const EDatabaseError e = lastError();
        sqlite3_reset(st);
        throw e;
    }
    sqlite3_reset(st);
}

QVector<QVariantList> Server::storageQuery(const QString& sql, const QVariantList& values)
{
    sqlite3_stmt* st = prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        bindVariant(st, i + 1, values[i]);
    QVector<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << columnVariant(st, c);
        rows << row;
    }
    if (rc != SQLITE_DONE) {
        const EDatabaseError e = lastError();
        sqlite3_reset(st);
        throw e;
    }
    sqlite3_reset(st);
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Users and privileges

void Server::addUser(const QString& name, const QString& password, const UserOptions& options)
{
    const QString user = name.toUpper();
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    const bool hasPassword = !options.passwordOnFirstLogon;
    const auto ids = storageQuery(QStringLiteral("SELECT coalesce(max(USER_ID), 0) + 1 FROM SB_USERS"));
    storageExec(QStringLiteral("INSERT OR REPLACE INTO SB_USERS VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {user, ids[0][0], storeWall(nowMicros(), false), QString::fromLatin1(salt.toHex()),
                 hasPassword ? hashPassword(salt, password) : QString(), hasPassword ? 1 : 0, options.locked ? 1 : 0,
                 options.expiring ? 1 : 0});
    grantSystemPrivilege(user, QStringLiteral("CREATE SESSION"));
}

void Server::addRole(const QString& role)
{
    storageExec(QStringLiteral("INSERT OR IGNORE INTO SB_ROLES VALUES (?)"), {role.toUpper()});
    invalidatePrivileges();
}

void Server::grantSystemPrivilege(const QString& grantee, const QString& privilege)
{
    storageExec(QStringLiteral("INSERT OR IGNORE INTO SB_SYS_PRIVS VALUES (?, ?, 'NO')"),
                {grantee.toUpper(), privilege.toUpper()});
    invalidatePrivileges();
}

void Server::grantRole(const QString& grantee, const QString& role)
{
    addRole(role);
    storageExec(QStringLiteral("INSERT OR IGNORE INTO SB_ROLE_PRIVS VALUES (?, ?, 'NO', 'YES')"),
                {grantee.toUpper(), role.toUpper()});
    invalidatePrivileges();
}

void Server::grantObject(const QString& owner, const QString& name, const QString& grantee, const QString& privilege)
{
    storageExec(QStringLiteral("INSERT OR IGNORE INTO SB_OBJ_GRANTS VALUES (?, ?, ?, ?)"),
                {owner, name, grantee.toUpper(), privilege.toUpper()});
}

bool Server::hasPrivilege(const QString& user, const QString& privilege)
{
    const QString key = user + QLatin1Char('\n') + privilege;
    auto it = m_privCache.find(key);
    if (it != m_privCache.end())
        return *it;
    // Direct grants, grants to PUBLIC, and grants through roles (roles may hold roles). DBA holds all.
    const auto rows = storageQuery(
        QStringLiteral("WITH RECURSIVE R(NAME) AS (SELECT ? UNION SELECT 'PUBLIC' UNION SELECT GRANTED_ROLE FROM "
                       "SB_ROLE_PRIVS, R WHERE GRANTEE = R.NAME) SELECT count(*) FROM R WHERE NAME = 'DBA' OR EXISTS "
                       "(SELECT 1 FROM SB_SYS_PRIVS P WHERE P.GRANTEE = R.NAME AND P.PRIVILEGE = ?)"),
        {user, privilege});
    const bool has = rows[0][0].toInt() > 0;
    m_privCache.insert(key, has);
    return has;
}

bool Server::hasDictionaryAccess(const QString& user)
{
    if (hasPrivilege(user, QStringLiteral("SELECT ANY DICTIONARY")))
        return true;
    const auto rows = storageQuery(
        QStringLiteral("WITH RECURSIVE R(NAME) AS (SELECT ? UNION SELECT GRANTED_ROLE FROM SB_ROLE_PRIVS, R WHERE "
                       "GRANTEE = R.NAME) SELECT count(*) FROM R WHERE NAME IN ('DBA', 'SELECT_CATALOG_ROLE')"),
        {user});
    return rows[0][0].toInt() > 0;
}

std::unique_ptr<IDbSession> Server::logon(const QString& userIn, const QString& password, QStringList* warnings)
{
    if (!m_logonFault.isEmpty()) {
        const QString m = m_logonFault;
        m_logonFault.clear();
        throw EDatabaseError(m, m.mid(4, 5).toInt());
    }
    const QString user = userIn.startsWith(QLatin1Char('"')) && userIn.endsWith(QLatin1Char('"')) && userIn.size() > 1
                             ? userIn.mid(1, userIn.size() - 2)
                             : userIn.trimmed().toUpper();
    const QString denied = QStringLiteral("ORA-01017: invalid username/password; logon denied");
    const auto rows = storageQuery(
        QStringLiteral("SELECT SALT, HASH, HAS_PASSWORD, LOCKED, EXPIRING FROM SB_USERS WHERE USERNAME = ?"), {user});
    if (rows.isEmpty() || user.isEmpty())
        throw EDatabaseError(denied, 1017);
    const QByteArray salt = QByteArray::fromHex(rows[0][0].toString().toLatin1());
    if (rows[0][2].toInt() == 0) {
        // The first logon sets the password.
        storageExec(QStringLiteral("UPDATE SB_USERS SET HASH = ?, HAS_PASSWORD = 1 WHERE USERNAME = ?"),
                    {hashPassword(salt, password), user});
    } else if (hashPassword(salt, password) != rows[0][1].toString()) {
        throw EDatabaseError(denied, 1017);
    }
    if (rows[0][3].toInt() != 0)
        throw EDatabaseError(QStringLiteral("ORA-28000: the account is locked"), 28000);
    if (rows[0][4].toInt() != 0 && warnings)
        warnings->append(QStringLiteral("ORA-28002: the password will expire within 7 days"));
    return std::make_unique<Session>(shared_from_this(), user);
}

// ---------------------------------------------------------------------------------------------
// Log and faults

void Server::logRequest(int sessionId, const QString& user, const QString& text, const QString& error)
{
    m_log.push_back({sessionId, user, text, error});
    // Tests read the latest requests; a program left running must not grow without end.
    while (int(m_log.size()) > kStatementLogSize)
        m_log.pop_front();
}

QVector<Server::LogEntry> Server::statementLog(int sessionId) const
{
    if (sessionId == 0)
        return QVector<LogEntry>(m_log.begin(), m_log.end());
    QVector<LogEntry> out;
    for (const LogEntry& e : m_log)
        if (e.sessionId == sessionId)
            out << e;
    return out;
}

QVector<int> Server::sessionIds() const
{
    return m_openSessions;
}

void Server::sessionOpened(int id)
{
    m_openSessions << id;
}

void Server::sessionClosed(int id)
{
    m_openSessions.removeAll(id);
}

void Server::failNext(const QRegularExpression& match, const QString& message, bool dropSession)
{
    m_faults.push_back({match, message, dropSession});
}

void Server::failNextLogon(const QString& message)
{
    m_logonFault = message;
}

bool Server::takeFault(const QString& text, QString* message, bool* drop)
{
    for (int i = 0; i < m_faults.size(); ++i) {
        if (m_faults[i].match.match(text).hasMatch()) {
            *message = m_faults[i].message;
            *drop = m_faults[i].drop;
            m_faults.removeAt(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// SQL

DbResult Server::fetch(sqlite3_stmt* st, const Translation& tr, bool wantRows)
{
    DbResult result;
    const int n = sqlite3_column_count(st);
    QVector<TFieldType> types(n, ftUnknown);
    QVector<IntervalPrecision> precisions(n);
    for (int i = 0; i < n; ++i) {
        DbColumn c;
        c.name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* decl = sqlite3_column_decltype(st, i);
        precisions[i] = precisionOfDecl(decl);
        if (decl)
            types[i] = typeOfDecl(QString::fromUtf8(decl));
        else
            types[i] = typeOfHint(tr.hints.value(c.name, TypeHint::None));
        result.columns << c;
    }
    // Columns of unknown type are read as they come and typed by their values.
    int rc;
    QVector<TextCache> caches(n);
    const TFieldType* columnTypes = types.constData();
    const IntervalPrecision* columnPrecisions = precisions.constData();
    TextCache* columnCaches = caches.data();
    QVector<int> untyped;
    for (int i = 0; i < n; ++i)
        if (types[i] == ftUnknown)
            untyped << i;
    QVector<ValueTyping> typings(n);
    int orderColumn = -1;
    for (int i = 0; i < n && !tr.instantOrderLabel.isEmpty(); ++i)
        if (result.columns[i].name == tr.instantOrderLabel)
            orderColumn = i;
    // The column is a time stamp with a zone by its declared type or the translator's: its values are read as
    // date-times, which gives their moments.
    if (orderColumn >= 0 && types[orderColumn] != ftTimeStampTZ)
        orderColumn = -1;
    std::vector<qint64> moments;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The row is made once with null values and filled in place.
        QVector<DbValue> values(n);
        DbValue* out = values.data();
        for (int i = 0; i < n; ++i) {
            if (i == orderColumn) {
                OraTime t;
                convertValue(sqlite3_column_value(st, i), columnTypes[i], columnPrecisions[i], &columnCaches[i], out[i],
                             &t);
                moments.push_back(out[i].kind == DbValue::Null ? kNoMoment : momentOf(t, m_tzMinutes));
                continue;
            }
            convertValue(sqlite3_column_value(st, i), columnTypes[i], columnPrecisions[i], &columnCaches[i], out[i]);
        }
        // Typed while the row is at hand, rather than in another pass over all rows.
        for (const int i : std::as_const(untyped)) {
            sqlite3_value* sv = sqlite3_column_value(st, i);
            if (out[i].kind == DbValue::Text && sqlite3_value_subtype(sv) == kTimeSubtype) {
                const OraTime ot = classifyTime(out[i].text());
                if (ot.kind != TimeKind::None) {
                    typings[i].addTime(ot.kind);
                    out[i] = timeValue(ot, out[i].text());
                    continue;
                }
            }
            typings[i].add(out[i]);
        }
        result.rows.push_back(std::move(values));
    }
    if (rc != SQLITE_DONE)
        throw lastError();
    if (orderColumn >= 0)
        putInMomentOrder(result.rows, moments, tr.instantOrderDescending);
    for (int i = 0; i < n; ++i) {
        if (types[i] != ftUnknown) {
            result.columns[i].type = types[i];
            continue;
        }
        const ValueTyping& typing = typings[i];
        const TFieldType t = typing.type();
        result.columns[i].type = t;
        if (!typing.needsConversion())
            continue;
        for (auto& row : result.rows) {
            DbValue& v = row[i];
            if (v.kind == DbValue::Null)
                continue;
            if (t == ftFloat && v.kind == DbValue::Integer)
                v = DbValue::fromFloat(double(v.integer));
            else if (t == ftString && v.kind == DbValue::Integer)
                v = DbValue::fromText(QString::number(v.integer));
            else if (t == ftString && v.kind == DbValue::Float)
                v = DbValue::fromText(oraNumberText(v.number));
            else if (t == ftString && v.kind == DbValue::DateTime)
                v = DbValue::fromText(v.text());
        }
    }
    if (!wantRows)
        result.rows.clear();
    return result;
}

namespace {

QString firstWord(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i].isSpace() || text[i] == QLatin1Char('(')))
        ++i;
    int j = i;
    while (j < text.size() && text[j].isLetter())
        ++j;
    return text.mid(i, j - i).toUpper();
}

} // namespace

DbResult Server::runSql(Session& session, const DbRequest& request)
{
    const QString word = firstWord(request.text);
    if (word == QLatin1String("BEGIN") || word == QLatin1String("DECLARE"))
        return runPlSqlBlock(session, request.text);
    if (word == QLatin1String("ALTER")) {
        static const QRegularExpression re(
            QStringLiteral("^\\s*alter\\s+session\\s+set\\s+(\\w+)\\s*=\\s*'[^']*'\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(request.text);
        if (!m.hasMatch())
            throw EDatabaseError(QStringLiteral("ORA-00922: missing or invalid option"), 922);
        // The sandbox writes numbers with a point and no group separator whatever is set; any other
        // session setting would change results it does not emulate.
        if (m.captured(1).toUpper() != QLatin1String("NLS_NUMERIC_CHARACTERS"))
            throw EDatabaseError(QStringLiteral("ORA-03001: unimplemented feature"), 3001);
        return {};
    }
    if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK"))
        return {};
    if (word != QLatin1String("SELECT") && word != QLatin1String("WITH"))
        throw EDatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"), 900);
    // Background runs whose time has passed are over before anybody looks.
    try {
        settleRuns(session);
    } catch (const OraError& e) {
        throw EDatabaseError(e.text, e.code);
    }

    // Texts with literals in them vary without end; the caches start afresh now and then. Only here,
    // before anything is stepping, may prepared statements go.
    if (m_translations.size() > 2000 || m_statements.size() > 2000) {
        for (sqlite3_stmt* st : std::as_const(m_statements))
            sqlite3_finalize(st);
        m_statements.clear();
        m_translations.clear();
    }
    std::shared_ptr<Translation> tr;
    auto it = m_translations.find(request.text);
    if (it != m_translations.end()) {
        tr = *it;
    } else {
        try {
            tr = std::make_shared<Translation>(translateSelect(request.text, &columnTypes()));
        } catch (const OraError& e) {
            throw EDatabaseError(e.text, e.code);
        }
        m_translations.insert(request.text, tr);
    }
    try {
        checkReadable(tr->tables, session.user());
    } catch (const OraError& e) {
        throw EDatabaseError(e.text, e.code);
    }
    if (!tr->binds.isEmpty() && request.raw)
        throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound"), 1008);
    sqlite3_stmt* st = nullptr;
    try {
        st = prepare(tr->sql);
    } catch (const EDatabaseError&) {
        if (tr->asWritten.isEmpty() || sqlite3_errcode(m_db) != SQLITE_ERROR)
            throw;
        tr->sql = tr->asWritten;
        tr->asWritten.clear();
        st = prepare(tr->sql);
    }
    for (const QString& name : tr->binds) {
        const DbBind* bind = nullptr;
        for (const DbBind& b : request.binds)
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                bind = &b;
        if (!bind)
            throw EDatabaseError(QStringLiteral("ORA-01008: not all variables bound"), 1008);
        const int index = sqlite3_bind_parameter_index(st, (QStringLiteral(":") + name).toUtf8().constData());
        const DbValue& v = bind->value;
        switch (v.kind) {
        case DbValue::Null:
            sqlite3_bind_null(st, index);
            break;
        case DbValue::Integer:
            sqlite3_bind_int64(st, index, v.integer);
            break;
        case DbValue::Float:
            sqlite3_bind_double(st, index, v.number);
            break;
        case DbValue::DateTime: {
            // To the millisecond, which is what the value carries; a blob tells the statement the value is a
            // date-time (see sb_bind).
            const qint64 exact = kalyx::wallMicrosOf(v.dateTime);
            qint64 msecs = exact / 1000;
            if (exact % 1000 < 0)
                --msecs;
            if (exact - msecs * 1000 >= 500)
                ++msecs;
            const qint64 micros = msecs * 1000;
            const QByteArray b = storeTime(micros % 1000000 ? makeTimestamp(micros) : makeDate(micros)).toUtf8();
            sqlite3_bind_blob(st, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        case DbValue::Text: {
            if (v.text().isEmpty()) {
                sqlite3_bind_null(st, index);
                break;
            }
            const QByteArray b = v.text().toUtf8();
            sqlite3_bind_text(st, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    m_current = &session;
    try {
        DbResult r = fetch(st, *tr, request.wantRows);
        sqlite3_reset(st);
        return r;
    } catch (...) {
        sqlite3_reset(st);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Transactions

StorageTransaction::StorageTransaction(Server& server) : m_server(server)
{
    if (sqlite3_get_autocommit(server.db())) {
        // A write transaction never begins on a file that is no longer the one opened.
        if (!server.fileIsStillItsOwn())
            throw server.lostFileError();
        server.execStorage(QStringLiteral("BEGIN IMMEDIATE"));
        m_owner = true;
    }
}

StorageTransaction::~StorageTransaction()
{
    if (m_owner && !sqlite3_get_autocommit(m_server.db()))
        sqlite3_exec(m_server.db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void StorageTransaction::commit()
{
    if (m_owner) {
        m_owner = false;
        m_server.execStorage(QStringLiteral("COMMIT"));
    }
}

std::optional<EDatabaseError> StorageTransaction::commitAfterFailure() noexcept
{
    if (!m_owner)
        return std::nullopt;
    m_owner = false;
    sqlite3* db = m_server.db();
    if (sqlite3_get_autocommit(db) || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return std::nullopt;
    std::optional<EDatabaseError> failure;
    try {
        failure = m_server.lastError();
    } catch (...) {
    }
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failure;
}

// ---------------------------------------------------------------------------------------------
// Session

Session::Session(std::shared_ptr<Server> server, const QString& user)
    : m_server(std::move(server)), m_user(user), m_id(m_server->nextSessionId())
{
    m_server->sessionOpened(m_id);
}

Session::~Session()
{
    if (!m_closed)
        m_server->sessionClosed(m_id);
}

void Session::disconnect()
{
    if (!m_closed)
        m_server->sessionClosed(m_id);
    m_closed = true;
}

DbResult Session::run(const DbRequest& request)
{
    if (m_closed || m_dropped) {
        const QString msg = QStringLiteral("ORA-03114: not connected to ORACLE");
        m_server->logRequest(m_id, m_user, request.text, msg);
        throw EDatabaseError(msg, 3114);
    }
    QString faultMessage;
    bool drop = false;
    if (m_server->takeFault(request.text, &faultMessage, &drop)) {
        m_dropped = drop;
        m_server->logRequest(m_id, m_user, request.text, faultMessage);
        throw EDatabaseError(faultMessage, faultMessage.mid(4, 5).toInt());
    }
    Session* previous = m_server->current();
    m_server->setCurrent(this);
    try {
        m_server->checkFileIdentity();
        DbResult r = m_server->runSql(*this, request);
        m_server->setCurrent(previous);
        m_server->logRequest(m_id, m_user, request.text, QString());
        return r;
    } catch (const EDatabaseError& e) {
        m_server->setCurrent(previous);
        m_server->logRequest(m_id, m_user, request.text, e.Message());
        throw;
    } catch (const OraError& e) {
        // Nothing but the layer's own exception type may reach the program.
        m_server->setCurrent(previous);
        m_server->logRequest(m_id, m_user, request.text, e.text);
        throw EDatabaseError(e.text, e.code);
    }
}

} // namespace sandbox
