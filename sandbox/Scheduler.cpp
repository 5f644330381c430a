#include "SchedulerImpl.h"

#include "SqlFunctions.h"
#include "SqlTranslator.h"
#include "sandbox/calendar/CalendarEvaluator.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

// DBMS_SCHEDULER as the sandbox emulates it: names resolved the Oracle way, Oracle's checks and
// error numbers, and the effects written to the dictionary's base tables.
namespace sandbox::sched {

// A name of one or two parts (owner.name), each an unquoted identifier (upper-cased) or a quoted one that
// keeps its case. Oracle names cannot hold a double quote or NUL, so no quoting trick can make one name
// stand for others.
ObjName Scheduler::resolve(const QString& text, const QString& defaultOwner)
{
    const QString invalid =
        QStringLiteral("\"%1\" is an invalid name for a database object.").arg(QString(text).remove(QChar(0)));
    if (text.contains(QChar(0)))
        throwOra(27452, invalid);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    QStringList parts;
    const int n = int(text.size());
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    for (;;) {
        skipBlanks();
        QString part;
        if (i < n && text[i] == QLatin1Char('"')) {
            const int close = int(text.indexOf(QLatin1Char('"'), i + 1));
            if (close < 0)
                throwOra(27452, invalid);
            part = text.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const int from = i;
            while (i < n && text[i] != QLatin1Char('.') && text[i] != QLatin1Char('"') && !text[i].isSpace())
                ++i;
            part = text.mid(from, i - from);
            if (!plain.match(part).hasMatch())
                throwOra(27452, invalid);
            part = part.toUpper();
        }
        if (part.isEmpty() || part.size() > 30)
            throwOra(27452, invalid);
        parts << part;
        skipBlanks();
        if (i == n)
            break;
        // Only a dot may follow a part: a quote right after a quoted part (a doubled quote) is no escape.
        if (text[i] != QLatin1Char('.') || parts.size() == 2)
            throwOra(27452, invalid);
        ++i;
    }
    if (parts.size() == 1)
        return {defaultOwner.isEmpty() ? m_user : defaultOwner, parts[0]};
    return {parts[0], parts[1]};
}

Kind Scheduler::kindOf(const ObjName& n)
{
    if (!m_srv.storageQuery(QStringLiteral("SELECT 1 FROM SB_JOBS WHERE OWNER = ? AND JOB_NAME = ?"), {n.owner, n.name})
             .isEmpty())
        return Kind::Job;
    if (!m_srv
             .storageQuery(QStringLiteral("SELECT 1 FROM SB_PROGRAMS WHERE OWNER = ? AND PROGRAM_NAME = ?"),
                           {n.owner, n.name})
             .isEmpty())
        return Kind::Program;
    if (!m_srv
             .storageQuery(QStringLiteral("SELECT 1 FROM SB_SCHEDULES WHERE OWNER = ? AND SCHEDULE_NAME = ?"),
                           {n.owner, n.name})
             .isEmpty())
        return Kind::Schedule;
    return Kind::None;
}

QString Scheduler::kindWord(Kind k)
{
    switch (k) {
    case Kind::Job:
        return QStringLiteral("job");
    case Kind::Program:
        return QStringLiteral("program");
    case Kind::Schedule:
        return QStringLiteral("schedule");
    case Kind::None:
        break;
    }
    return QStringLiteral("job or program");
}

void Scheduler::checkCreate(const ObjName& n)
{
    const bool ok = n.owner == m_user ? has("CREATE JOB") || has("CREATE ANY JOB") : has("CREATE ANY JOB");
    if (!ok)
        throwOra(27486, QStringLiteral("insufficient privileges"));
    if (kindOf(n) != Kind::None)
        throwOra(27477, QStringLiteral("%1 already exists").arg(n.quoted()));
}

Kind Scheduler::existing(const ObjName& n, Kind expected)
{
    const Kind k = kindOf(n);
    if (k == Kind::None)
        throwOra(27476, QStringLiteral("%1 does not exist").arg(n.quoted()));
    if (expected != Kind::None && k != expected)
        throwOra(27475, QStringLiteral("%1 must be a %2").arg(n.quoted(), kindWord(expected)));
    if (n.owner != m_user && !has("CREATE ANY JOB"))
        throwOra(27486, QStringLiteral("insufficient privileges"));
    return k;
}

QString Scheduler::text(const CallArgs& a, const char* p)
{
    const PValue v = a.get(QLatin1String(p));
    switch (v.kind) {
    case PValue::Null:
        return QString();
    case PValue::Text:
        return v.text;
    case PValue::Number:
        return oraNumberText(v.number);
    case PValue::Time:
        return oraToChar(v.time, QString());
    case PValue::Bool:
        throwOra(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call"));
    }
    return QString();
}

bool Scheduler::boolean(const CallArgs& a, const char* p, bool def)
{
    const PValue v = a.get(QLatin1String(p));
    if (v.isNull())
        return def;
    if (v.kind == PValue::Bool)
        return v.boolean;
    throwOra(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call"));
}

std::optional<qint64> Scheduler::integer(const CallArgs& a, const char* p)
{
    const PValue v = a.get(QLatin1String(p));
    if (v.isNull())
        return std::nullopt;
    auto whole = [](double d) {
        const auto r = roundedInt64(d);
        if (!r)
            throwOra(1426, QStringLiteral("numeric overflow"));
        return *r;
    };
    if (v.kind == PValue::Number)
        return whole(v.number);
    if (v.kind == PValue::Text) {
        bool ok = false;
        const double d = v.text.trimmed().toDouble(&ok);
        if (ok)
            return whole(d);
        throwOra(6502, QStringLiteral("PL/SQL: numeric or value error: character to number conversion error"));
    }
    throwOra(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call"));
}

QVariant Scheduler::timestamp(const CallArgs& a, const char* p)
{
    const PValue v = a.get(QLatin1String(p));
    if (v.isNull())
        return QVariant();
    if (v.kind == PValue::Time && v.time.isDateLike())
        return storeTime(toKind(v.time, TimeKind::TimestampTz, m_srv.timeZoneOffset()));
    if (v.kind == PValue::Text) {
        const OraTime t = oraToDate(v.text, QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR"), TimeKind::TimestampTz,
                                    m_srv.timeZoneOffset(), m_srv.nowMicros());
        return storeTime(t);
    }
    throwOra(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call"));
}

QVariant Scheduler::interval(const PValue& v, const QString& attr)
{
    if (v.isNull())
        return QVariant();
    if (v.kind == PValue::Time && v.time.kind == TimeKind::Interval)
        return storeTime(v.time);
    if (v.kind == PValue::Text) {
        const OraTime t = classifyTime(v.text);
        if (t.kind == TimeKind::Interval)
            return v.text;
    }
    throwOra(27465, QStringLiteral("invalid value %1 for attribute %2").arg(valueText(v), attr));
}

QString Scheduler::valueText(const PValue& v)
{
    switch (v.kind) {
    case PValue::Text:
        return v.text;
    case PValue::Number:
        return oraNumberText(v.number);
    case PValue::Bool:
        return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case PValue::Time:
        return oraToChar(v.time, QString());
    case PValue::Null:
        break;
    }
    return QStringLiteral("NULL");
}

void Scheduler::insert(const char* table, const Row& row)
{
    QStringList cols, marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
        values << it.value();
    }
    m_srv.storageExec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QLatin1String(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      values);
}

void Scheduler::update(const char* table, const char* nameCol, const ObjName& n, const Row& row)
{
    QStringList sets;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        sets << QLatin1Char('"') + it.key() + QStringLiteral("\" = ?");
        values << it.value();
    }
    values << n.owner << n.name;
    m_srv.storageExec(QStringLiteral("UPDATE %1 SET %2 WHERE OWNER = ? AND %3 = ?")
                          .arg(QLatin1String(table), sets.join(QStringLiteral(", ")), QLatin1String(nameCol)),
                      values);
}

Row Scheduler::job(const ObjName& n)
{
    return row(QStringLiteral("SELECT * FROM SB_JOBS WHERE OWNER = ? AND JOB_NAME = ?"), {n.owner, n.name});
}

Row Scheduler::program(const ObjName& n)
{
    return row(QStringLiteral("SELECT * FROM SB_PROGRAMS WHERE OWNER = ? AND PROGRAM_NAME = ?"), {n.owner, n.name});
}

Row Scheduler::schedule(const ObjName& n)
{
    return row(QStringLiteral("SELECT * FROM SB_SCHEDULES WHERE OWNER = ? AND SCHEDULE_NAME = ?"), {n.owner, n.name});
}

Row Scheduler::row(const QString& sql, const QVariantList& values)
{
    loadColumnNames(sql);
    const auto rows = m_srv.storageQuery(sql, values);
    Row r;
    if (rows.isEmpty())
        return r;
    for (int i = 0; i < m_columns.size() && i < rows[0].size(); ++i)
        r.insert(m_columns[i], rows[0][i]);
    return r;
}

void Scheduler::loadColumnNames(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("FROM (\\w+)"));
    const QString table = re.match(sql).captured(1);
    m_columns.clear();
    for (const auto& r : m_srv.storageQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        m_columns << r[0].toString();
}

Row Scheduler::jobDefaults(const ObjName& n)
{
    return {{"OWNER", n.owner},
            {"JOB_NAME", n.name},
            {"JOB_STYLE", QStringLiteral("REGULAR")},
            {"JOB_CREATOR", m_user},
            {"NUMBER_OF_ARGUMENTS", 0},
            {"JOB_CLASS", QStringLiteral("DEFAULT_JOB_CLASS")},
            {"ENABLED", QStringLiteral("FALSE")},
            {"AUTO_DROP", QStringLiteral("TRUE")},
            {"RESTARTABLE", QStringLiteral("FALSE")},
            {"STATE", QStringLiteral("DISABLED")},
            {"JOB_PRIORITY", 3},
            {"RUN_COUNT", 0},
            {"FAILURE_COUNT", 0},
            {"RETRY_COUNT", 0},
            {"LOGGING_LEVEL", QStringLiteral("RUNS")},
            {"STOP_ON_WINDOW_CLOSE", QStringLiteral("FALSE")},
            {"INSTANCE_STICKINESS", QStringLiteral("TRUE")},
            {"SYSTEM", QStringLiteral("FALSE")},
            {"JOB_WEIGHT", 1},
            {"NLS_ENV", nlsEnv()},
            {"DEFERRED_DROP", QStringLiteral("FALSE")}};
}

QString Scheduler::nlsEnv()
{
    return QStringLiteral("NLS_LANGUAGE='AMERICAN' NLS_TERRITORY='AMERICA' NLS_CURRENCY='$' "
                          "NLS_ISO_CURRENCY='AMERICA' NLS_NUMERIC_CHARACTERS='. ' NLS_CALENDAR='GREGORIAN' "
                          "NLS_DATE_FORMAT='DD-MON-RR' NLS_DATE_LANGUAGE='AMERICAN' NLS_SORT='BINARY' "
                          "NLS_TIME_FORMAT='HH.MI.SSXFF AM' NLS_TIMESTAMP_FORMAT='DD-MON-RR HH.MI.SSXFF AM' "
                          "NLS_TIME_TZ_FORMAT='HH.MI.SSXFF AM TZR' "
                          "NLS_TIMESTAMP_TZ_FORMAT='DD-MON-RR HH.MI.SSXFF AM TZR' NLS_DUAL_CURRENCY='$' "
                          "NLS_COMP='BINARY' NLS_LENGTH_SEMANTICS='BYTE' NLS_NCHAR_CONV_EXCP='FALSE'");
}

QString Scheduler::scheduleTypeOf(const QString& repeatInterval, bool hasStart)
{
    if (repeatInterval.isEmpty())
        return hasStart ? QStringLiteral("ONCE") : QStringLiteral("IMMEDIATE");
    if (repeatInterval.trimmed().startsWith(QLatin1String("FREQ"), Qt::CaseInsensitive) ||
        isScheduleList(repeatInterval))
        return QStringLiteral("CALENDAR");
    return QStringLiteral("PLSQL");
}

QString Scheduler::jobType(const QString& t)
{
    QStringList valid = {QStringLiteral("PLSQL_BLOCK"), QStringLiteral("STORED_PROCEDURE"),
                         QStringLiteral("EXECUTABLE"), QStringLiteral("CHAIN")};
    if (m_srv.version() >= 12)
        valid << QStringLiteral("SQL_SCRIPT") << QStringLiteral("EXTERNAL_SCRIPT") << QStringLiteral("BACKUP_SCRIPT");
    const QString u = t.trimmed().toUpper();
    if (!valid.contains(u))
        throwOra(27465, QStringLiteral("invalid value %1 for attribute JOB_TYPE").arg(t));
    if (u == QLatin1String("EXECUTABLE") && !has("CREATE EXTERNAL JOB"))
        throwOra(27486, QStringLiteral("insufficient privileges"));
    return u;
}

QString Scheduler::programType(const QString& t)
{
    const QStringList valid = {QStringLiteral("PLSQL_BLOCK"), QStringLiteral("STORED_PROCEDURE"),
                               QStringLiteral("EXECUTABLE")};
    const QString u = t.trimmed().toUpper();
    if (!valid.contains(u))
        throwOra(27465, QStringLiteral("invalid value %1 for attribute PROGRAM_TYPE").arg(t));
    return u;
}

qint64 Scheduler::argumentCount(qint64 n)
{
    if (n < 0 || n > 255)
        throwOra(27465, QStringLiteral("invalid value %1 for attribute NUMBER_OF_ARGUMENTS").arg(n));
    return n;
}

QString Scheduler::jobClass(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("DEFAULT_JOB_CLASS");
    const ObjName c = resolve(text, QStringLiteral("SYS"));
    if (c.owner != QLatin1String("SYS") ||
        m_srv.storageQuery(QStringLiteral("SELECT 1 FROM SB_JOB_CLASSES WHERE JOB_CLASS_NAME = ?"), {c.name}).isEmpty())
        throwOra(27476, QStringLiteral("%1 does not exist").arg(c.quoted()));
    const bool granted =
        !m_srv
             .storageQuery(QStringLiteral("SELECT 1 FROM SB_OBJ_GRANTS WHERE OWNER = 'SYS' AND NAME = ? AND "
                                          "GRANTEE IN (?, 'PUBLIC')"),
                           {c.name, m_user})
             .isEmpty();
    if (!granted && !has("EXECUTE ANY CLASS"))
        throwOra(27486, QStringLiteral("insufficient privileges"));
    return c.name;
}

ObjName Scheduler::usableProgram(const QString& text)
{
    const ObjName p = resolve(text);
    const bool exists = !program(p).isEmpty();
    const bool visible = p.owner == m_user || has("EXECUTE ANY PROGRAM") || has("CREATE ANY JOB") ||
                         !m_srv
                              .storageQuery(QStringLiteral("SELECT 1 FROM SB_OBJ_GRANTS WHERE OWNER = ? AND NAME = ? "
                                                           "AND GRANTEE IN (?, 'PUBLIC')"),
                                            {p.owner, p.name, m_user})
                              .isEmpty();
    if (!exists || !visible)
        throwOra(27476, QStringLiteral("%1 does not exist").arg(p.quoted()));
    return p;
}

ObjName Scheduler::usableSchedule(const QString& text)
{
    const ObjName s = resolve(text);
    if (schedule(s).isEmpty())
        throwOra(27476, QStringLiteral("%1 does not exist").arg(s.quoted()));
    return s;
}

void Scheduler::checkEndDate(const ObjName& n, const QVariant& start, const QVariant& end)
{
    if (start.isNull() || end.isNull())
        return;
    const OraTime s = classifyTime(start.toString()), e = classifyTime(end.toString());
    if (e.utcMicros() < s.utcMicros())
        throwOra(27483, QStringLiteral("%1 has an invalid END_DATE").arg(n.quoted()));
}

Scheduler::Plan Scheduler::planOf(const Row& j)
{
    Plan p;
    p.type = j.value("SCHEDULE_TYPE").toString();
    QVariant start = j.value("START_DATE"), end = j.value("END_DATE");
    p.interval = j.value("REPEAT_INTERVAL").toString();
    p.owner = j.value("OWNER").toString();
    if (p.type == QLatin1String("NAMED")) {
        p.owner = j.value("SCHEDULE_OWNER").toString();
        const Row s = schedule({j.value("SCHEDULE_OWNER").toString(), j.value("SCHEDULE_NAME").toString()});
        start = s.value("START_DATE");
        end = s.value("END_DATE");
        p.interval = s.value("REPEAT_INTERVAL").toString();
        p.type = s.value("SCHEDULE_TYPE").toString();
    }
    p.start = classifyTime(start.toString());
    p.end = classifyTime(end.toString());
    return p;
}

qint64 Scheduler::nowUtc() const
{
    return m_srv.nowMicros() - qint64(m_srv.timeZoneOffset()) * 60000000;
}

void Scheduler::checkRepeatInterval(const QString& repeat)
{
    if (repeat.trimmed().isEmpty())
        return;
    if (calendar::isPlsqlDateExpression(repeat) && !isScheduleList(repeat)) {
        plsqlNextUtc(repeat);
        return;
    }
    // Parses and evaluates once: an invalid or never matching calendar fails here with Oracle's error.
    const qint64 now = m_srv.nowMicros();
    calendarNext(repeat, m_user, now, now);
}

calendar::ScheduleLookup Scheduler::scheduleLookup()
{
    return [this](const QString& owner, const QString& name) -> std::optional<QString> {
        const auto rows = m_srv.storageQuery(
            QStringLiteral("SELECT REPEAT_INTERVAL FROM SB_SCHEDULES WHERE OWNER = ? AND SCHEDULE_NAME = ?"),
            {owner, name});
        if (rows.isEmpty())
            return std::nullopt;
        return rows[0][0].toString();
    };
}

bool Scheduler::isScheduleList(const QString& text)
{
    if (!calendar::isPlsqlDateExpression(text) || !calendar::namesSchedules(text))
        return false;
    try {
        calendar::Calendar::parse(text, scheduleLookup(), m_user);
        return true;
    } catch (const calendar::CalendarError&) {
        return false;
    }
}

std::optional<qint64> Scheduler::calendarNext(const QString& expression, const QString& owner, qint64 startMicros,
                                              qint64 afterMicros)
{
    if (!calendar::namesSchedules(expression) || !m_srv.nextRunFunction())
        return m_srv.nextRunFunction()(expression, startMicros, afterMicros);
    try {
        return calendar::Calendar::parse(expression, scheduleLookup(), owner).nextWallMicros(startMicros, afterMicros);
    } catch (const calendar::CalendarError& e) {
        throw OraError{e.code(), e.message()};
    }
}

qint64 Scheduler::plsqlNextUtc(const QString& expression)
{
    // Oracle evaluates the expression when a run starts; the sandbox evaluates it on its clock with its own SQL,
    // so what its SQL cannot say fails here, when the job or schedule is created, not at the first run.
    QString text;
    try {
        const Translation tr =
            translateSelect(QStringLiteral("select to_char(%1, 'YYYYMMDDHH24MISS') from dual").arg(expression));
        m_srv.checkReadable(tr.tables, m_user);
        // One row of DUAL: the statement as written, which fails where the expression does.
        const auto rows = m_srv.storageQuery(tr.asWritten.isEmpty() ? tr.sql : tr.asWritten);
        text = rows.isEmpty() ? QString() : rows[0][0].toString();
    } catch (const OraError& e) {
        if (e.code == 3001)
            throwOra(3001, QStringLiteral("unimplemented feature: the sandbox cannot evaluate the PL/SQL date "
                                          "expression %1 (%2)")
                               .arg(expression, e.text));
        throwOra(27465, QStringLiteral("invalid value %1 for attribute REPEAT_INTERVAL").arg(expression));
    } catch (const EDatabaseError&) {
        throwOra(27465, QStringLiteral("invalid value %1 for attribute REPEAT_INTERVAL").arg(expression));
    }
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid())
        throwOra(27465, QStringLiteral("invalid value %1 for attribute REPEAT_INTERVAL").arg(expression));
    TimeFields f;
    f.year = t.date().year();
    f.month = t.date().month();
    f.day = t.date().day();
    f.hour = t.time().hour();
    f.minute = t.time().minute();
    f.second = t.time().second();
    return *microsOf(f) - qint64(m_srv.timeZoneOffset()) * 60000000;
}

std::optional<qint64> Scheduler::nextRunUtc(const Row& j, qint64 afterUtc, bool fresh)
{
    const Plan p = planOf(j);
    const qint64 now = nowUtc();
    std::optional<qint64> next;
    // A job without start date and interval (IMMEDIATE) gets no next run and is not started by the clock:
    // it runs when asked with run_job.
    if (p.type == QLatin1String("ONCE")) {
        // A start in the past runs at once, as on Oracle.
        if (fresh && p.start.kind != TimeKind::None)
            next = p.start.utcMicros();
    } else if (p.type == QLatin1String("CALENDAR")) {
        if (p.start.kind == TimeKind::None)
            return std::nullopt;
        // After a change the start itself, or now, counts when the calendar matches it.
        const qint64 after = fresh ? std::max(afterUtc, p.start.utcMicros()) - 1 : afterUtc;
        if (p.start.region) {
            // A region's calendar steps in its wall time, so that a run keeps its local hour when the clocks change.
            const qint64 afterWall = makeRegionTime(after, p.start.region).micros;
            if (auto r = calendarNext(p.interval, p.owner, p.start.micros, afterWall))
                next = regionUtcOfWallLenient(*r, p.start.region, after);
        } else {
            const qint64 shift = qint64(p.start.tzMinutes) * 60000000;
            if (auto r = calendarNext(p.interval, p.owner, p.start.micros, after + shift))
                next = *r - shift;
        }
    } else if (p.type == QLatin1String("PLSQL")) {
        if (fresh && p.start.kind != TimeKind::None &&
            (p.start.utcMicros() > now || j.value("RUN_COUNT").toLongLong() == 0))
            next = p.start.utcMicros();
        else
            next = plsqlNextUtc(p.interval);
    }
    if (next && p.end.kind != TimeKind::None && *next > p.end.utcMicros())
        return std::nullopt;
    return next;
}

QVariant Scheduler::storeUtc(const std::optional<qint64>& utc, const Row& j)
{
    if (!utc)
        return QVariant();
    const Plan p = planOf(j);
    if (p.start.kind == TimeKind::TimestampTz)
        return storeTime(inZoneOf(*utc, p.start));
    const int tz = m_srv.timeZoneOffset();
    return storeTime(makeTimestampTz(*utc + qint64(tz) * 60000000, tz));
}

QVariant Scheduler::runStartText(qint64 wall, const Row& j)
{
    const Plan p = planOf(j);
    if (!p.start.region)
        return m_srv.storeWall(wall, true);
    return storeTime(makeRegionTime(wall - qint64(m_srv.timeZoneOffset()) * 60000000, p.start.region));
}

void Scheduler::refreshNextRun(const ObjName& n)
{
    const Row j = job(n);
    QVariant next;
    if (j.value("ENABLED").toString() == QLatin1String("TRUE") &&
        j.value("STATE").toString() != QLatin1String("RUNNING"))
        next = storeUtc(nextRunUtc(j, nowUtc(), true), j);
    else if (j.value("STATE").toString() == QLatin1String("RUNNING"))
        next = j.value("NEXT_RUN_DATE");
    update("SB_JOBS", "JOB_NAME", n, {{"NEXT_RUN_DATE", next}});
}

} // namespace sandbox::sched

namespace sandbox {
const QHash<QString, QStringList>& schedulerSignatures()
{
    static const QHash<QString, QStringList> s = {
        {QStringLiteral("CREATE_JOB"),
         {"JOB_NAME", "JOB_TYPE", "JOB_ACTION", "NUMBER_OF_ARGUMENTS", "START_DATE", "REPEAT_INTERVAL", "END_DATE",
          "JOB_CLASS", "ENABLED", "AUTO_DROP", "COMMENTS", "CREDENTIAL_NAME", "DESTINATION_NAME", "PROGRAM_NAME",
          "SCHEDULE_NAME", "EVENT_CONDITION", "QUEUE_SPEC", "JOB_STYLE"}},
        {QStringLiteral("CREATE_PROGRAM"),
         {"PROGRAM_NAME", "PROGRAM_TYPE", "PROGRAM_ACTION", "NUMBER_OF_ARGUMENTS", "ENABLED", "COMMENTS"}},
        {QStringLiteral("DEFINE_PROGRAM_ARGUMENT"),
         {"PROGRAM_NAME", "ARGUMENT_POSITION", "ARGUMENT_NAME", "ARGUMENT_TYPE", "DEFAULT_VALUE", "OUT_ARGUMENT"}},
        {QStringLiteral("DROP_PROGRAM_ARGUMENT"), {"PROGRAM_NAME", "ARGUMENT_POSITION", "ARGUMENT_NAME"}},
        {QStringLiteral("CREATE_SCHEDULE"), {"SCHEDULE_NAME", "START_DATE", "REPEAT_INTERVAL", "END_DATE", "COMMENTS"}},
        {QStringLiteral("CREATE_EVENT_SCHEDULE"),
         {"SCHEDULE_NAME", "START_DATE", "EVENT_CONDITION", "QUEUE_SPEC", "END_DATE", "COMMENTS"}},
        {QStringLiteral("SET_ATTRIBUTE"), {"NAME", "ATTRIBUTE", "VALUE", "VALUE2"}},
        {QStringLiteral("SET_ATTRIBUTE_NULL"), {"NAME", "ATTRIBUTE"}},
        {QStringLiteral("ENABLE"), {"NAME", "COMMIT_SEMANTICS"}},
        {QStringLiteral("DISABLE"), {"NAME", "FORCE", "COMMIT_SEMANTICS"}},
        {QStringLiteral("DROP_JOB"), {"JOB_NAME", "FORCE", "DEFER", "COMMIT_SEMANTICS"}},
        {QStringLiteral("DROP_PROGRAM"), {"PROGRAM_NAME", "FORCE"}},
        {QStringLiteral("DROP_SCHEDULE"), {"SCHEDULE_NAME", "FORCE"}},
        {QStringLiteral("RUN_JOB"), {"JOB_NAME", "USE_CURRENT_SESSION"}},
        {QStringLiteral("STOP_JOB"), {"JOB_NAME", "FORCE", "COMMIT_SEMANTICS"}},
        {QStringLiteral("SET_JOB_ARGUMENT_VALUE"),
         {"JOB_NAME", "ARGUMENT_POSITION", "ARGUMENT_VALUE", "ARGUMENT_NAME"}},
        {QStringLiteral("RESET_JOB_ARGUMENT_VALUE"), {"JOB_NAME", "ARGUMENT_POSITION", "ARGUMENT_NAME"}},
        {QStringLiteral("PURGE_LOG"), {"LOG_HISTORY", "WHICH_LOG", "JOB_NAME"}},
        {QStringLiteral("EVALUATE_CALENDAR_STRING"),
         {"CALENDAR_STRING", "START_DATE", "RETURN_DATE_AFTER", "NEXT_RUN_DATE"}},
    };
    return s;
}

void callScheduler(Session& session, const QString& procedure, CallArgs& args)
{
    sched::Scheduler s(session);
    s.settle();
    const QString& p = procedure;
    if (p == QLatin1String("CREATE_JOB"))
        s.createJob(args);
    else if (p == QLatin1String("CREATE_PROGRAM"))
        s.createProgram(args);
    else if (p == QLatin1String("DEFINE_PROGRAM_ARGUMENT"))
        s.defineProgramArgument(args);
    else if (p == QLatin1String("DROP_PROGRAM_ARGUMENT"))
        s.dropProgramArgument(args);
    else if (p == QLatin1String("CREATE_SCHEDULE"))
        s.createSchedule(args);
    else if (p == QLatin1String("CREATE_EVENT_SCHEDULE"))
        s.createEventSchedule(args);
    else if (p == QLatin1String("SET_ATTRIBUTE"))
        s.setAttribute(args, false);
    else if (p == QLatin1String("SET_ATTRIBUTE_NULL"))
        s.setAttribute(args, true);
    else if (p == QLatin1String("ENABLE"))
        s.enable(args);
    else if (p == QLatin1String("DISABLE"))
        s.disable(args);
    else if (p == QLatin1String("DROP_JOB"))
        s.dropJob(args);
    else if (p == QLatin1String("DROP_PROGRAM"))
        s.dropDependent("PROGRAM", "SB_PROGRAMS", "PROGRAM_NAME", "PROGRAM_OWNER", "PROGRAM_NAME", args,
                        "PROGRAM_NAME");
    else if (p == QLatin1String("DROP_SCHEDULE"))
        s.dropDependent("SCHEDULE", "SB_SCHEDULES", "SCHEDULE_NAME", "SCHEDULE_OWNER", "SCHEDULE_NAME", args,
                        "SCHEDULE_NAME");
    else if (p == QLatin1String("RUN_JOB"))
        s.runJob(args);
    else if (p == QLatin1String("STOP_JOB"))
        s.stopJob(args);
    else if (p == QLatin1String("SET_JOB_ARGUMENT_VALUE"))
        s.setJobArgumentValue(args);
    else if (p == QLatin1String("RESET_JOB_ARGUMENT_VALUE"))
        s.resetJobArgumentValue(args);
    else if (p == QLatin1String("PURGE_LOG"))
        s.purgeLog(args);
    else if (p == QLatin1String("EVALUATE_CALENDAR_STRING"))
        s.evaluateCalendarString(args);
    else
        throwOra(3001, QStringLiteral("unimplemented feature"));
}

void settleRuns(Session& session)
{
    Server& server = session.server();
    if (!server.catchUpMayBeDue())
        return;
    try {
        StorageTransaction tx(server);
        sched::Scheduler s(session);
        s.settle();
        tx.commit();
        // Only a committed state is remembered: a rollback of an enclosing transaction would bring back what
        // was due.
        if (sqlite3_get_autocommit(server.db()))
            s.noteCaughtUp();
    } catch (const EDatabaseError& e) {
        // Runs that fall due while the storage cannot take them (full, read-only) are not recorded, as a
        // server's coordinator fails in the background: what the session asked for still runs, and a write
        // of its own reports the storage's failure itself. They are caught up once the storage takes them.
        if (!IsStorageFailure(e.OraCode()))
            throw;
    }
}

} // namespace sandbox
