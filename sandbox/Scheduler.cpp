#include "PlSql.h"
#include "Server.h"
#include "SqlFunctions.h"

#include <QRegularExpression>

#include <cmath>

// DBMS_SCHEDULER as the sandbox emulates it: names resolved the Oracle way, Oracle's checks and
// error numbers, and the effects written to the dictionary's base tables.
namespace sandbox {

namespace {

using Row = QVariantMap;

struct ObjName
{
    QString owner, name;
    QString quoted() const { return QStringLiteral("\"%1\".\"%2\"").arg(owner, name); }
};

enum class Kind
{
    None,
    Job,
    Program,
    Schedule
};

class Scheduler
{
public:
    Scheduler(Session& s) : m_s(s), m_srv(s.server()), m_user(s.user()) {}

    // --- names ---

    ObjName resolve(const QString& text, const QString& defaultOwner = QString())
    {
        const QString invalid = QStringLiteral("\"%1\" is an invalid name for a database object.").arg(text);
        QStringList parts;
        QString cur;
        bool inQuote = false, quotedPart = false;
        QVector<bool> quoted;
        for (QChar c : text) {
            if (c == QLatin1Char('"')) {
                inQuote = !inQuote;
                quotedPart = true;
                continue;
            }
            if (c == QLatin1Char('.') && !inQuote) {
                parts << cur;
                quoted << quotedPart;
                cur.clear();
                quotedPart = false;
                continue;
            }
            cur += c;
        }
        if (inQuote)
            throwOra(27452, invalid);
        parts << cur;
        quoted << quotedPart;
        if (parts.size() > 2)
            throwOra(27452, invalid);
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
        for (int i = 0; i < parts.size(); ++i) {
            if (!quoted[i]) {
                parts[i] = parts[i].trimmed();
                if (!plain.match(parts[i]).hasMatch())
                    throwOra(27452, invalid);
                parts[i] = parts[i].toUpper();
            }
            if (parts[i].isEmpty() || parts[i].size() > 30)
                throwOra(27452, invalid);
        }
        if (parts.size() == 1)
            return {defaultOwner.isEmpty() ? m_user : defaultOwner, parts[0]};
        return {parts[0], parts[1]};
    }

    Kind kindOf(const ObjName& n)
    {
        if (!m_srv
                 .storageQuery(QStringLiteral("SELECT 1 FROM SB_JOBS WHERE OWNER = ? AND JOB_NAME = ?"),
                               {n.owner, n.name})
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

    static QString kindWord(Kind k)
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

    bool has(const char* priv) { return m_srv.hasPrivilege(m_user, QLatin1String(priv)); }

    void checkCreate(const ObjName& n)
    {
        const bool ok = n.owner == m_user ? has("CREATE JOB") || has("CREATE ANY JOB") : has("CREATE ANY JOB");
        if (!ok)
            throwOra(27486, QStringLiteral("insufficient privileges"));
        if (kindOf(n) != Kind::None)
            throwOra(27477, QStringLiteral("%1 already exists").arg(n.quoted()));
    }

    // An existing object the user may change.
    Kind existing(const ObjName& n, Kind expected = Kind::None)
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

    // --- values ---

    QString text(const CallArgs& a, const char* p)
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

    bool boolean(const CallArgs& a, const char* p, bool def)
    {
        const PValue v = a.get(QLatin1String(p));
        if (v.isNull())
            return def;
        if (v.kind == PValue::Bool)
            return v.boolean;
        throwOra(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call"));
    }

    std::optional<qint64> integer(const CallArgs& a, const char* p)
    {
        const PValue v = a.get(QLatin1String(p));
        if (v.isNull())
            return std::nullopt;
        if (v.kind == PValue::Number)
            return qint64(std::llround(v.number));
        if (v.kind == PValue::Text) {
            bool ok = false;
            const double d = v.text.trimmed().toDouble(&ok);
            if (ok)
                return qint64(std::llround(d));
            throwOra(6502, QStringLiteral("PL/SQL: numeric or value error: character to number conversion error"));
        }
        throwOra(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call"));
    }

    // A time stamp argument as stored (with the session's zone when it has none).
    QVariant timestamp(const CallArgs& a, const char* p)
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

    QVariant interval(const PValue& v, const QString& attr)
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

    static QString valueText(const PValue& v)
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

    static QString boolWord(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

    // --- storage ---

    void insert(const char* table, const Row& row)
    {
        QStringList cols, marks;
        QVariantList values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            cols << QLatin1Char('"') + it.key() + QLatin1Char('"');
            marks << QStringLiteral("?");
            values << it.value();
        }
        m_srv.storageExec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QLatin1String(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
    }

    void update(const char* table, const char* nameCol, const ObjName& n, const Row& row)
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

    Row job(const ObjName& n)
    {
        return row(QStringLiteral("SELECT * FROM SB_JOBS WHERE OWNER = ? AND JOB_NAME = ?"), {n.owner, n.name});
    }
    Row program(const ObjName& n)
    {
        return row(QStringLiteral("SELECT * FROM SB_PROGRAMS WHERE OWNER = ? AND PROGRAM_NAME = ?"), {n.owner, n.name});
    }
    Row schedule(const ObjName& n)
    {
        return row(QStringLiteral("SELECT * FROM SB_SCHEDULES WHERE OWNER = ? AND SCHEDULE_NAME = ?"),
                   {n.owner, n.name});
    }

    Row row(const QString& sql, const QVariantList& values)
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

    // Column names of a SELECT * on a base table, from the table definition.
    void loadColumnNames(const QString& sql)
    {
        static const QRegularExpression re(QStringLiteral("FROM (\\w+)"));
        const QString table = re.match(sql).captured(1);
        m_columns.clear();
        for (const auto& r : m_srv.storageQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
            m_columns << r[0].toString();
    }

    Row jobDefaults(const ObjName& n)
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

    static QString nlsEnv()
    {
        return QStringLiteral("NLS_LANGUAGE='AMERICAN' NLS_TERRITORY='AMERICA' NLS_CURRENCY='$' "
                              "NLS_ISO_CURRENCY='AMERICA' NLS_NUMERIC_CHARACTERS='. ' NLS_CALENDAR='GREGORIAN' "
                              "NLS_DATE_FORMAT='DD-MON-RR' NLS_DATE_LANGUAGE='AMERICAN' NLS_SORT='BINARY' "
                              "NLS_TIME_FORMAT='HH.MI.SSXFF AM' NLS_TIMESTAMP_FORMAT='DD-MON-RR HH.MI.SSXFF AM' "
                              "NLS_TIME_TZ_FORMAT='HH.MI.SSXFF AM TZR' "
                              "NLS_TIMESTAMP_TZ_FORMAT='DD-MON-RR HH.MI.SSXFF AM TZR' NLS_DUAL_CURRENCY='$' "
                              "NLS_COMP='BINARY' NLS_LENGTH_SEMANTICS='BYTE' NLS_NCHAR_CONV_EXCP='FALSE'");
    }

    static QString scheduleTypeOf(const QString& repeatInterval, bool hasStart)
    {
        if (repeatInterval.isEmpty())
            return hasStart ? QStringLiteral("ONCE") : QStringLiteral("IMMEDIATE");
        if (repeatInterval.trimmed().startsWith(QLatin1String("FREQ"), Qt::CaseInsensitive))
            return QStringLiteral("CALENDAR");
        return QStringLiteral("PLSQL");
    }

    QString jobType(const QString& t)
    {
        QStringList valid = {QStringLiteral("PLSQL_BLOCK"), QStringLiteral("STORED_PROCEDURE"),
                             QStringLiteral("EXECUTABLE"), QStringLiteral("CHAIN")};
        if (m_srv.version() >= 12)
            valid << QStringLiteral("SQL_SCRIPT") << QStringLiteral("EXTERNAL_SCRIPT")
                  << QStringLiteral("BACKUP_SCRIPT");
        const QString u = t.trimmed().toUpper();
        if (!valid.contains(u))
            throwOra(27465, QStringLiteral("invalid value %1 for attribute JOB_TYPE").arg(t));
        if (u == QLatin1String("EXECUTABLE") && !has("CREATE EXTERNAL JOB"))
            throwOra(27486, QStringLiteral("insufficient privileges"));
        return u;
    }

    QString programType(const QString& t)
    {
        const QStringList valid = {QStringLiteral("PLSQL_BLOCK"), QStringLiteral("STORED_PROCEDURE"),
                                   QStringLiteral("EXECUTABLE")};
        const QString u = t.trimmed().toUpper();
        if (!valid.contains(u))
            throwOra(27465, QStringLiteral("invalid value %1 for attribute PROGRAM_TYPE").arg(t));
        return u;
    }

    qint64 argumentCount(qint64 n)
    {
        if (n < 0 || n > 255)
            throwOra(27465, QStringLiteral("invalid value %1 for attribute NUMBER_OF_ARGUMENTS").arg(n));
        return n;
    }

    QString jobClass(const QString& text)
    {
        if (text.isEmpty())
            return QStringLiteral("DEFAULT_JOB_CLASS");
        const ObjName c = resolve(text, QStringLiteral("SYS"));
        if (c.owner != QLatin1String("SYS") ||
            m_srv.storageQuery(QStringLiteral("SELECT 1 FROM SB_JOB_CLASSES WHERE JOB_CLASS_NAME = ?"), {c.name})
                .isEmpty())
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

    ObjName usableProgram(const QString& text)
    {
        const ObjName p = resolve(text);
        const bool exists = !program(p).isEmpty();
        const bool visible =
            p.owner == m_user || has("EXECUTE ANY PROGRAM") || has("CREATE ANY JOB") ||
            !m_srv
                 .storageQuery(QStringLiteral("SELECT 1 FROM SB_OBJ_GRANTS WHERE OWNER = ? AND NAME = ? "
                                              "AND GRANTEE IN (?, 'PUBLIC')"),
                               {p.owner, p.name, m_user})
                 .isEmpty();
        if (!exists || !visible)
            throwOra(27476, QStringLiteral("%1 does not exist").arg(p.quoted()));
        return p;
    }

    ObjName usableSchedule(const QString& text)
    {
        const ObjName s = resolve(text);
        if (schedule(s).isEmpty())
            throwOra(27476, QStringLiteral("%1 does not exist").arg(s.quoted()));
        return s;
    }

    void checkEndDate(const ObjName& n, const QVariant& start, const QVariant& end)
    {
        if (start.isNull() || end.isNull())
            return;
        const OraTime s = classifyTime(start.toString()), e = classifyTime(end.toString());
        if (e.utcMicros() < s.utcMicros())
            throwOra(27483, QStringLiteral("%1 has an invalid END_DATE").arg(n.quoted()));
    }

    // Next run date where it follows from the schedule without a calendar; the evaluator plugs in
    // through the server's next-run function.
    void refreshNextRun(const ObjName& n)
    {
        const Row j = job(n);
        QVariant next;
        if (j.value("ENABLED").toString() == QLatin1String("TRUE")) {
            QString type = j.value("SCHEDULE_TYPE").toString();
            QVariant start = j.value("START_DATE");
            QString interval = j.value("REPEAT_INTERVAL").toString();
            if (type == QLatin1String("NAMED")) {
                const Row s = schedule({j.value("SCHEDULE_OWNER").toString(), j.value("SCHEDULE_NAME").toString()});
                start = s.value("START_DATE");
                interval = s.value("REPEAT_INTERVAL").toString();
                type = s.value("SCHEDULE_TYPE").toString();
            }
            const qint64 now = m_srv.nowMicros();
            const OraTime st = classifyTime(start.toString());
            if (type == QLatin1String("ONCE") && st.kind != TimeKind::None && st.micros > now)
                next = start;
            else if (type == QLatin1String("CALENDAR") && m_srv.nextRunFunction() && st.kind != TimeKind::None) {
                if (auto r = m_srv.nextRunFunction()(interval, st.micros, std::max(now, st.micros - 1)))
                    next = storeTime(makeTimestampTz(*r, st.tzMinutes));
            }
        }
        update("SB_JOBS", "JOB_NAME", n, {{"NEXT_RUN_DATE", next}});
    }

    // --- procedures ---

    void createJob(CallArgs& a)
    {
        const ObjName n = resolve(text(a, "JOB_NAME"));
        checkCreate(n);
        Row r = jobDefaults(n);
        const QString programName = text(a, "PROGRAM_NAME");
        const QString scheduleName = text(a, "SCHEDULE_NAME");
        if (!programName.isEmpty()) {
            if (a.has("JOB_TYPE") || a.has("JOB_ACTION"))
                throwOra(27361, QStringLiteral("scheduler API invoked with illegal or inconsistent arguments"));
            const ObjName p = usableProgram(programName);
            const Row pr = program(p);
            r["PROGRAM_OWNER"] = p.owner;
            r["PROGRAM_NAME"] = p.name;
            r["NUMBER_OF_ARGUMENTS"] = pr.value("NUMBER_OF_ARGUMENTS");
        } else {
            if (!a.has("JOB_TYPE") || !a.has("JOB_ACTION"))
                throwOra(27361, QStringLiteral("scheduler API invoked with illegal or inconsistent arguments"));
            r["JOB_TYPE"] = jobType(text(a, "JOB_TYPE"));
            r["JOB_ACTION"] = text(a, "JOB_ACTION");
            r["NUMBER_OF_ARGUMENTS"] = argumentCount(integer(a, "NUMBER_OF_ARGUMENTS").value_or(0));
        }
        if (!scheduleName.isEmpty()) {
            if (a.has("START_DATE") || a.has("REPEAT_INTERVAL") || a.has("END_DATE"))
                throwOra(27361, QStringLiteral("scheduler API invoked with illegal or inconsistent arguments"));
            const ObjName s = usableSchedule(scheduleName);
            r["SCHEDULE_OWNER"] = s.owner;
            r["SCHEDULE_NAME"] = s.name;
            r["SCHEDULE_TYPE"] = QStringLiteral("NAMED");
        } else {
            const QString repeat = text(a, "REPEAT_INTERVAL");
            QVariant start = timestamp(a, "START_DATE");
            const QVariant end = timestamp(a, "END_DATE");
            const QString eventCondition = text(a, "EVENT_CONDITION");
            if (!eventCondition.isEmpty()) {
                r["SCHEDULE_TYPE"] = QStringLiteral("EVENT");
                r["EVENT_CONDITION"] = eventCondition;
                const QStringList q = text(a, "QUEUE_SPEC").split(QLatin1Char(','));
                const ObjName queue = resolve(q.value(0));
                r["EVENT_QUEUE_OWNER"] = queue.owner;
                r["EVENT_QUEUE_NAME"] = queue.name;
                if (q.size() > 1)
                    r["EVENT_QUEUE_AGENT"] = q[1].trimmed().toUpper();
            } else {
                r["SCHEDULE_TYPE"] = scheduleTypeOf(repeat, !start.isNull());
            }
            // A repeating job without a start date starts from its creation.
            if (start.isNull() && !repeat.isEmpty())
                start = m_srv.storeWall(m_srv.nowMicros(), true);
            checkEndDate(n, start, end);
            r["START_DATE"] = start;
            r["REPEAT_INTERVAL"] = repeat.isEmpty() ? QVariant() : QVariant(repeat);
            r["END_DATE"] = end;
        }
        r["JOB_CLASS"] = jobClass(text(a, "JOB_CLASS"));
        r["AUTO_DROP"] = boolWord(boolean(a, "AUTO_DROP", true));
        const QString comments = text(a, "COMMENTS");
        r["COMMENTS"] = comments.isEmpty() ? QVariant() : QVariant(comments);
        if (a.has("JOB_STYLE"))
            r["JOB_STYLE"] = text(a, "JOB_STYLE").toUpper();
        insert("SB_JOBS", r);
        if (boolean(a, "ENABLED", false))
            enableJob(n);
        refreshNextRun(n);
    }

    void createProgram(CallArgs& a)
    {
        const ObjName n = resolve(text(a, "PROGRAM_NAME"));
        checkCreate(n);
        Row r{{"OWNER", n.owner},
              {"PROGRAM_NAME", n.name},
              {"PROGRAM_TYPE", programType(text(a, "PROGRAM_TYPE"))},
              {"PROGRAM_ACTION", text(a, "PROGRAM_ACTION")},
              {"NUMBER_OF_ARGUMENTS", argumentCount(integer(a, "NUMBER_OF_ARGUMENTS").value_or(0))},
              {"ENABLED", QStringLiteral("FALSE")},
              {"DETACHED", QStringLiteral("FALSE")},
              {"PRIORITY", 3},
              {"WEIGHT", 1},
              {"NLS_ENV", nlsEnv()}};
        const QString comments = text(a, "COMMENTS");
        if (!comments.isEmpty())
            r["COMMENTS"] = comments;
        if (r.value("PROGRAM_TYPE").toString() == QLatin1String("EXECUTABLE") && !has("CREATE EXTERNAL JOB"))
            throwOra(27486, QStringLiteral("insufficient privileges"));
        insert("SB_PROGRAMS", r);
        if (boolean(a, "ENABLED", false))
            enableProgram(n);
    }

    void createSchedule(CallArgs& a)
    {
        const ObjName n = resolve(text(a, "SCHEDULE_NAME"));
        checkCreate(n);
        const QString repeat = text(a, "REPEAT_INTERVAL");
        if (repeat.isEmpty())
            throwOra(27481, QStringLiteral("%1 has an invalid schedule").arg(n.quoted()));
        QVariant start = timestamp(a, "START_DATE");
        if (start.isNull())
            start = m_srv.storeWall(m_srv.nowMicros(), true);
        const QVariant end = timestamp(a, "END_DATE");
        checkEndDate(n, start, end);
        const QString comments = text(a, "COMMENTS");
        insert("SB_SCHEDULES", {{"OWNER", n.owner},
                                {"SCHEDULE_NAME", n.name},
                                {"SCHEDULE_TYPE", scheduleTypeOf(repeat, true)},
                                {"START_DATE", start},
                                {"REPEAT_INTERVAL", repeat},
                                {"END_DATE", end},
                                {"COMMENTS", comments.isEmpty() ? QVariant() : QVariant(comments)}});
    }

    void defineProgramArgument(CallArgs& a)
    {
        const ObjName p = resolve(text(a, "PROGRAM_NAME"));
        existing(p, Kind::Program);
        const qint64 pos = integer(a, "ARGUMENT_POSITION").value_or(0);
        const Row pr = program(p);
        if (pos < 1 || pos > pr.value("NUMBER_OF_ARGUMENTS").toLongLong())
            throwOra(27459, QStringLiteral("number of arguments of program %1 is less than the argument position %2")
                                .arg(p.quoted())
                                .arg(pos));
        QString argName = text(a, "ARGUMENT_NAME");
        if (!argName.isEmpty()) {
            const QString given = argName;
            if (argName.startsWith(QLatin1Char('"')) && argName.endsWith(QLatin1Char('"')) && argName.size() > 2)
                argName = argName.mid(1, argName.size() - 2);
            else if (QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$")).match(argName).hasMatch())
                argName = argName.toUpper();
            else
                throwOra(27453, QStringLiteral("\"%1\" is an invalid job or program argument name.").arg(given));
            const auto clash = m_srv.storageQuery(
                QStringLiteral("SELECT ARGUMENT_POSITION FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ? AND "
                               "ARGUMENT_NAME = ? AND ARGUMENT_POSITION <> ?"),
                {p.owner, p.name, argName, pos});
            if (!clash.isEmpty())
                throwOra(27485, QStringLiteral("argument \"%1\" already exists at a different position").arg(argName));
        }
        if (boolean(a, "OUT_ARGUMENT", false))
            throwOra(27361, QStringLiteral("scheduler API invoked with illegal or inconsistent arguments"));
        const QString type = text(a, "ARGUMENT_TYPE").toUpper();
        if (type.isEmpty())
            throwOra(27465, QStringLiteral("invalid value NULL for attribute ARGUMENT_TYPE"));
        m_srv.storageExec(
            QStringLiteral(
                "DELETE FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ? AND ARGUMENT_POSITION = ?"),
            {p.owner, p.name, pos});
        const QString def = text(a, "DEFAULT_VALUE");
        insert("SB_PROGRAM_ARGS", {{"OWNER", p.owner},
                                   {"PROGRAM_NAME", p.name},
                                   {"ARGUMENT_NAME", argName.isEmpty() ? QVariant() : QVariant(argName)},
                                   {"ARGUMENT_POSITION", pos},
                                   {"ARGUMENT_TYPE", type},
                                   {"DEFAULT_VALUE", def.isEmpty() ? QVariant() : QVariant(def)},
                                   {"OUT_ARGUMENT", QStringLiteral("FALSE")}});
    }

    void dropProgramArgument(CallArgs& a)
    {
        const ObjName p = resolve(text(a, "PROGRAM_NAME"));
        existing(p, Kind::Program);
        QString where;
        QVariant key;
        QString shown;
        const PValue pos = a.get(QStringLiteral("ARGUMENT_POSITION"));
        if (a.has("ARGUMENT_NAME") || pos.kind == PValue::Text) {
            shown = a.has("ARGUMENT_NAME") ? text(a, "ARGUMENT_NAME") : pos.text;
            where = QStringLiteral("ARGUMENT_NAME = ?");
            key = shown.startsWith(QLatin1Char('"')) ? shown.mid(1, shown.size() - 2) : shown.toUpper();
        } else {
            const qint64 n = integer(a, "ARGUMENT_POSITION").value_or(0);
            shown = QString::number(n);
            where = QStringLiteral("ARGUMENT_POSITION = ?");
            key = n;
        }
        const auto found = m_srv.storageQuery(
            QStringLiteral("SELECT 1 FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ? AND ") + where,
            {p.owner, p.name, key});
        if (found.isEmpty())
            throwOra(27473, QStringLiteral("argument %1 does not exist").arg(shown));
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ? AND ") +
                              where,
                          {p.owner, p.name, key});
        // A program whose arguments are no longer complete is disabled.
        enforceProgramArguments(p);
    }

    void enforceProgramArguments(const ObjName& p)
    {
        const Row pr = program(p);
        const auto defined = m_srv.storageQuery(
            QStringLiteral("SELECT count(*) FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ?"),
            {p.owner, p.name});
        if (defined[0][0].toLongLong() < pr.value("NUMBER_OF_ARGUMENTS").toLongLong())
            update("SB_PROGRAMS", "PROGRAM_NAME", p, {{"ENABLED", QStringLiteral("FALSE")}});
    }

    void enableProgram(const ObjName& p)
    {
        const Row pr = program(p);
        const auto defined = m_srv.storageQuery(
            QStringLiteral("SELECT count(*) FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ? AND "
                           "ARGUMENT_POSITION <= ?"),
            {p.owner, p.name, pr.value("NUMBER_OF_ARGUMENTS")});
        if (defined[0][0].toLongLong() < pr.value("NUMBER_OF_ARGUMENTS").toLongLong())
            throwOra(27456, QStringLiteral("not all arguments of program %1 have been defined").arg(p.quoted()));
        update("SB_PROGRAMS", "PROGRAM_NAME", p, {{"ENABLED", QStringLiteral("TRUE")}});
    }

    // Checks what running the job needs: its program enabled, every argument with a value.
    void checkRunnable(const ObjName& n, const Row& j)
    {
        const qint64 count = j.value("NUMBER_OF_ARGUMENTS").toLongLong();
        QHash<qint64, bool> hasDefault;
        if (!j.value("PROGRAM_NAME").isNull()) {
            const ObjName p{j.value("PROGRAM_OWNER").toString(), j.value("PROGRAM_NAME").toString()};
            const Row pr = program(p);
            if (pr.isEmpty())
                throwOra(27476, QStringLiteral("%1 does not exist").arg(p.quoted()));
            if (pr.value("ENABLED").toString() != QLatin1String("TRUE"))
                throwOra(27367, QStringLiteral("program %1 associated with this job is disabled").arg(p.quoted()));
            for (const auto& r : m_srv.storageQuery(QStringLiteral("SELECT ARGUMENT_POSITION FROM SB_PROGRAM_ARGS "
                                                                   "WHERE OWNER = ? AND PROGRAM_NAME = ? AND "
                                                                   "DEFAULT_VALUE IS NOT NULL"),
                                                    {p.owner, p.name}))
                hasDefault.insert(r[0].toLongLong(), true);
        }
        QHash<qint64, bool> hasValue;
        for (const auto& r : m_srv.storageQuery(
                 QStringLiteral("SELECT ARGUMENT_POSITION FROM SB_JOB_ARGS WHERE OWNER = ? AND JOB_NAME = ?"),
                 {n.owner, n.name}))
            hasValue.insert(r[0].toLongLong(), true);
        for (qint64 i = 1; i <= count; ++i)
            if (!hasValue.contains(i) && !hasDefault.contains(i))
                throwOra(27457, QStringLiteral("argument %1 of job %2 has no value").arg(i).arg(n.quoted()));
    }

    void enableJob(const ObjName& n)
    {
        const Row j = job(n);
        checkRunnable(n, j);
        if (j.value("JOB_TYPE").toString() == QLatin1String("EXECUTABLE") && !has("CREATE EXTERNAL JOB"))
            throwOra(27486, QStringLiteral("insufficient privileges"));
        const QString state = j.value("STATE").toString();
        Row r{{"ENABLED", QStringLiteral("TRUE")}};
        if (state == QLatin1String("DISABLED") || state == QLatin1String("BROKEN"))
            r["STATE"] = QStringLiteral("SCHEDULED");
        if (state == QLatin1String("BROKEN"))
            r["FAILURE_COUNT"] = 0;
        update("SB_JOBS", "JOB_NAME", n, r);
        refreshNextRun(n);
    }

    QStringList nameList(const QString& list)
    {
        QStringList out;
        QString cur;
        bool inQuote = false;
        for (QChar c : list) {
            if (c == QLatin1Char('"'))
                inQuote = !inQuote;
            if (c == QLatin1Char(',') && !inQuote) {
                out << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        out << cur;
        return out;
    }

    void enable(CallArgs& a)
    {
        for (const QString& item : nameList(text(a, "NAME"))) {
            const ObjName n = resolve(item);
            switch (existing(n)) {
            case Kind::Job:
                enableJob(n);
                break;
            case Kind::Program:
                enableProgram(n);
                break;
            default:
                throwOra(27475, QStringLiteral("%1 must be a job or program").arg(n.quoted()));
            }
        }
    }

    bool running(const ObjName& n)
    {
        return !m_srv
                    .storageQuery(QStringLiteral("SELECT 1 FROM SB_RUNNING WHERE OWNER = ? AND JOB_NAME = ?"),
                                  {n.owner, n.name})
                    .isEmpty();
    }

    QVector<ObjName> dependentJobs(const char* ownerCol, const char* nameCol, const ObjName& n)
    {
        QVector<ObjName> out;
        for (const auto& r :
             m_srv.storageQuery(QStringLiteral("SELECT OWNER, JOB_NAME FROM SB_JOBS WHERE %1 = ? AND %2 = ?")
                                    .arg(QLatin1String(ownerCol), QLatin1String(nameCol)),
                                {n.owner, n.name}))
            out << ObjName{r[0].toString(), r[1].toString()};
        return out;
    }

    void disableJob(const ObjName& n, bool force)
    {
        if (running(n)) {
            if (!force)
                throwOra(27478, QStringLiteral("job %1 is running").arg(n.quoted()));
            // The run goes on to its end; the job stays RUNNING until then.
            update("SB_JOBS", "JOB_NAME", n, {{"ENABLED", QStringLiteral("FALSE")}, {"NEXT_RUN_DATE", QVariant()}});
            return;
        }
        update("SB_JOBS", "JOB_NAME", n,
               {{"ENABLED", QStringLiteral("FALSE")},
                {"STATE", QStringLiteral("DISABLED")},
                {"NEXT_RUN_DATE", QVariant()}});
    }

    void disable(CallArgs& a)
    {
        const bool force = boolean(a, "FORCE", false);
        for (const QString& item : nameList(text(a, "NAME"))) {
            const ObjName n = resolve(item);
            switch (existing(n)) {
            case Kind::Job:
                disableJob(n, force);
                break;
            case Kind::Program: {
                const auto deps = dependentJobs("PROGRAM_OWNER", "PROGRAM_NAME", n);
                bool enabledDeps = false;
                for (const ObjName& d : deps)
                    enabledDeps |= job(d).value("ENABLED").toString() == QLatin1String("TRUE");
                if (enabledDeps && !force)
                    throwOra(27479,
                             QStringLiteral("Cannot disable %1 because other objects depend on it").arg(n.quoted()));
                update("SB_PROGRAMS", "PROGRAM_NAME", n, {{"ENABLED", QStringLiteral("FALSE")}});
                break;
            }
            default:
                throwOra(27475, QStringLiteral("%1 must be a job or program").arg(n.quoted()));
            }
        }
    }

    void dropJob(CallArgs& a)
    {
        const bool force = boolean(a, "FORCE", false);
        for (const QString& item : nameList(text(a, "JOB_NAME"))) {
            const ObjName n = resolve(item);
            existing(n, Kind::Job);
            if (running(n)) {
                if (!force)
                    throwOra(27478, QStringLiteral("job %1 is running").arg(n.quoted()));
                finishRun(n, QStringLiteral("STOPPED"), 0, QString(), true);
            }
            // Operations other than runs are logged only at the full logging level.
            if (job(n).value("LOGGING_LEVEL").toString() == QLatin1String("FULL"))
                writeJobLog(n, QStringLiteral("DROP"), QString(), QString());
            m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOBS WHERE OWNER = ? AND JOB_NAME = ?"),
                              {n.owner, n.name});
            m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOB_ARGS WHERE OWNER = ? AND JOB_NAME = ?"),
                              {n.owner, n.name});
        }
    }

    void dropDependent(const char* what, const char* table, const char* nameCol, const char* depOwner,
                       const char* depName, CallArgs& a, const char* param)
    {
        const bool force = boolean(a, "FORCE", false);
        for (const QString& item : nameList(text(a, param))) {
            const ObjName n = resolve(item);
            existing(n, QLatin1String(table) == QLatin1String("SB_PROGRAMS") ? Kind::Program : Kind::Schedule);
            const auto deps = dependentJobs(depOwner, depName, n);
            if (!deps.isEmpty() && !force)
                throwOra(27479, QStringLiteral("Cannot drop %1 because other objects depend on it").arg(n.quoted()));
            for (const ObjName& d : deps)
                update("SB_JOBS", "JOB_NAME", d,
                       {{"ENABLED", QStringLiteral("FALSE")},
                        {"STATE", QStringLiteral("DISABLED")},
                        {"NEXT_RUN_DATE", QVariant()}});
            m_srv.storageExec(QStringLiteral("DELETE FROM %1 WHERE OWNER = ? AND %2 = ?")
                                  .arg(QLatin1String(table), QLatin1String(nameCol)),
                              {n.owner, n.name});
            if (QLatin1String(what) == QLatin1String("PROGRAM"))
                m_srv.storageExec(QStringLiteral("DELETE FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ?"),
                                  {n.owner, n.name});
        }
    }

    // --- attributes ---

    void setAttribute(CallArgs& a, bool toNull)
    {
        const ObjName n = resolve(text(a, "NAME"));
        const Kind k = existing(n);
        const QString attr = text(a, "ATTRIBUTE").trimmed().toUpper();
        const PValue v = toNull ? PValue() : a.get(QStringLiteral("VALUE"));
        switch (k) {
        case Kind::Job:
            setJobAttribute(n, attr, v, toNull);
            break;
        case Kind::Program:
            setProgramAttribute(n, attr, v, toNull);
            break;
        case Kind::Schedule:
            setScheduleAttribute(n, attr, v, toNull);
            break;
        case Kind::None:
            break;
        }
    }

    [[noreturn]] void badValue(const PValue& v, const QString& attr)
    {
        throwOra(27465, QStringLiteral("invalid value %1 for attribute %2").arg(valueText(v), attr));
    }

    QString boolAttr(const PValue& v, const QString& attr)
    {
        if (v.kind == PValue::Bool)
            return boolWord(v.boolean);
        badValue(v, attr);
    }

    qint64 numberAttr(const PValue& v, const QString& attr, qint64 lo, qint64 hi)
    {
        double d = 0;
        if (v.kind == PValue::Number)
            d = v.number;
        else if (v.kind == PValue::Text) {
            bool ok = false;
            d = v.text.trimmed().toDouble(&ok);
            if (!ok)
                badValue(v, attr);
        } else
            badValue(v, attr);
        const qint64 i = qint64(std::llround(d));
        if (i < lo || i > hi)
            badValue(v, attr);
        return i;
    }

    QString textAttr(const PValue& v, const QString& attr)
    {
        if (v.kind == PValue::Text)
            return v.text;
        if (v.kind == PValue::Number)
            return oraNumberText(v.number);
        badValue(v, attr);
    }

    QVariant timeAttr(const PValue& v, const QString& attr)
    {
        if (v.kind == PValue::Time && v.time.isDateLike())
            return storeTime(toKind(v.time, TimeKind::TimestampTz, m_srv.timeZoneOffset()));
        badValue(v, attr);
    }

    void setJobAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull)
    {
        Row j = job(n);
        Row r;
        const bool enabled = j.value("ENABLED").toString() == QLatin1String("TRUE");
        auto invalidAttr = [&] { throwOra(27469, QStringLiteral("%1 is not a valid job attribute").arg(attr)); };
        static const QHash<QString, QString> levels = {{QStringLiteral("32"), QStringLiteral("OFF")},
                                                       {QStringLiteral("64"), QStringLiteral("RUNS")},
                                                       {QStringLiteral("128"), QStringLiteral("FAILED RUNS")},
                                                       {QStringLiteral("256"), QStringLiteral("FULL")}};
        if (toNull) {
            // Attributes without a meaningful null keep Oracle's refusal.
            static const QStringList nullable = {
                QStringLiteral("COMMENTS"),        QStringLiteral("END_DATE"),         QStringLiteral("START_DATE"),
                QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("MAX_RUNS"),         QStringLiteral("MAX_FAILURES"),
                QStringLiteral("SCHEDULE_LIMIT"),  QStringLiteral("MAX_RUN_DURATION"), QStringLiteral("RAISE_EVENTS"),
                QStringLiteral("SCHEDULE_NAME"),   QStringLiteral("INSTANCE_ID"),      QStringLiteral("JOB_CLASS"),
                QStringLiteral("CREDENTIAL_NAME"), QStringLiteral("DESTINATION"),      QStringLiteral("EVENT_SPEC")};
            static const QStringList known = {QStringLiteral("JOB_TYPE"),
                                              QStringLiteral("JOB_ACTION"),
                                              QStringLiteral("NUMBER_OF_ARGUMENTS"),
                                              QStringLiteral("PROGRAM_NAME"),
                                              QStringLiteral("AUTO_DROP"),
                                              QStringLiteral("RESTARTABLE"),
                                              QStringLiteral("JOB_PRIORITY"),
                                              QStringLiteral("LOGGING_LEVEL"),
                                              QStringLiteral("STOP_ON_WINDOW_CLOSE"),
                                              QStringLiteral("JOB_WEIGHT"),
                                              QStringLiteral("INSTANCE_STICKINESS"),
                                              QStringLiteral("FOLLOW_DEFAULT_TIMEZONE")};
            if (!nullable.contains(attr)) {
                if (known.contains(attr))
                    throwOra(27465, QStringLiteral("invalid value NULL for attribute %1").arg(attr));
                invalidAttr();
            }
        }
        if (attr == QLatin1String("JOB_TYPE")) {
            r["JOB_TYPE"] = jobType(textAttr(v, attr));
            r["PROGRAM_OWNER"] = QVariant();
            r["PROGRAM_NAME"] = QVariant();
        } else if (attr == QLatin1String("JOB_ACTION")) {
            r["JOB_ACTION"] = textAttr(v, attr);
            r["PROGRAM_OWNER"] = QVariant();
            r["PROGRAM_NAME"] = QVariant();
        } else if (attr == QLatin1String("NUMBER_OF_ARGUMENTS")) {
            r["NUMBER_OF_ARGUMENTS"] = numberAttr(v, attr, 0, 255);
        } else if (attr == QLatin1String("PROGRAM_NAME")) {
            const ObjName p = usableProgram(textAttr(v, attr));
            r["PROGRAM_OWNER"] = p.owner;
            r["PROGRAM_NAME"] = p.name;
            r["JOB_TYPE"] = QVariant();
            r["JOB_ACTION"] = QVariant();
            r["NUMBER_OF_ARGUMENTS"] = program(p).value("NUMBER_OF_ARGUMENTS");
        } else if (attr == QLatin1String("SCHEDULE_NAME")) {
            if (toNull) {
                r["SCHEDULE_OWNER"] = QVariant();
                r["SCHEDULE_NAME"] = QVariant();
                r["SCHEDULE_TYPE"] =
                    scheduleTypeOf(j.value("REPEAT_INTERVAL").toString(), !j.value("START_DATE").isNull());
            } else {
                const ObjName s = usableSchedule(textAttr(v, attr));
                r["SCHEDULE_OWNER"] = s.owner;
                r["SCHEDULE_NAME"] = s.name;
                r["SCHEDULE_TYPE"] = QStringLiteral("NAMED");
                r["REPEAT_INTERVAL"] = QVariant();
                r["START_DATE"] = QVariant();
                r["END_DATE"] = QVariant();
            }
        } else if (attr == QLatin1String("REPEAT_INTERVAL")) {
            const QString repeat = toNull ? QString() : textAttr(v, attr);
            r["REPEAT_INTERVAL"] = repeat.isEmpty() ? QVariant() : QVariant(repeat);
            r["SCHEDULE_OWNER"] = QVariant();
            r["SCHEDULE_NAME"] = QVariant();
            QVariant start =
                j.value("SCHEDULE_TYPE").toString() == QLatin1String("NAMED") ? QVariant() : j.value("START_DATE");
            if (start.isNull() && !repeat.isEmpty()) {
                start = m_srv.storeWall(m_srv.nowMicros(), true);
                r["START_DATE"] = start;
            }
            r["SCHEDULE_TYPE"] = scheduleTypeOf(repeat, !start.isNull());
        } else if (attr == QLatin1String("START_DATE") || attr == QLatin1String("END_DATE")) {
            const QVariant t = toNull ? QVariant() : timeAttr(v, attr);
            r[attr] = t;
            const QVariant start = attr == QLatin1String("START_DATE") ? t : j.value("START_DATE");
            const QVariant end = attr == QLatin1String("END_DATE") ? t : j.value("END_DATE");
            checkEndDate(n, start, end);
            if (j.value("SCHEDULE_TYPE").toString() != QLatin1String("NAMED") &&
                j.value("SCHEDULE_TYPE").toString() != QLatin1String("EVENT"))
                r["SCHEDULE_TYPE"] = scheduleTypeOf(j.value("REPEAT_INTERVAL").toString(), !start.isNull());
        } else if (attr == QLatin1String("JOB_CLASS")) {
            r["JOB_CLASS"] = toNull ? QStringLiteral("DEFAULT_JOB_CLASS") : jobClass(textAttr(v, attr));
        } else if (attr == QLatin1String("COMMENTS")) {
            r["COMMENTS"] = toNull ? QVariant() : QVariant(textAttr(v, attr));
        } else if (attr == QLatin1String("AUTO_DROP") || attr == QLatin1String("RESTARTABLE") ||
                   attr == QLatin1String("STOP_ON_WINDOW_CLOSE") || attr == QLatin1String("INSTANCE_STICKINESS")) {
            r[attr] = boolAttr(v, attr);
        } else if (attr == QLatin1String("FOLLOW_DEFAULT_TIMEZONE") || attr == QLatin1String("PARALLEL_INSTANCES") ||
                   attr == QLatin1String("ALLOW_RUNS_IN_RESTRICTED_MODE") || attr == QLatin1String("STORE_OUTPUT")) {
            boolAttr(v, attr); // accepted; the emulated views do not show these
        } else if (attr == QLatin1String("JOB_PRIORITY")) {
            r["JOB_PRIORITY"] = numberAttr(v, attr, 1, 5);
        } else if (attr == QLatin1String("JOB_WEIGHT")) {
            r["JOB_WEIGHT"] = numberAttr(v, attr, 1, 100);
        } else if (attr == QLatin1String("MAX_RUNS") || attr == QLatin1String("MAX_FAILURES")) {
            r[attr] = toNull ? QVariant() : QVariant(numberAttr(v, attr, 1, 1000000));
        } else if (attr == QLatin1String("INSTANCE_ID")) {
            r[attr] = toNull ? QVariant() : QVariant(numberAttr(v, attr, 1, 1000));
        } else if (attr == QLatin1String("RAISE_EVENTS")) {
            r[attr] = toNull ? QVariant() : QVariant(raiseEvents(numberAttr(v, attr, 0, 0x7fffffff)));
        } else if (attr == QLatin1String("SCHEDULE_LIMIT") || attr == QLatin1String("MAX_RUN_DURATION")) {
            r[attr] = toNull ? QVariant() : interval(v, attr);
        } else if (attr == QLatin1String("LOGGING_LEVEL")) {
            const QString key = v.kind == PValue::Number ? oraNumberText(v.number) : QString();
            if (!levels.contains(key))
                badValue(v, attr);
            r["LOGGING_LEVEL"] = levels.value(key);
        } else if (attr == QLatin1String("JOB_STYLE") && m_srv.version() >= 11) {
            throwOra(27465, QStringLiteral("invalid value %1 for attribute %2").arg(valueText(v), attr));
        } else if (attr == QLatin1String("CREDENTIAL_NAME") && m_srv.version() >= 11) {
            if (toNull) {
                r["CREDENTIAL_OWNER"] = QVariant();
                r["CREDENTIAL_NAME"] = QVariant();
            } else {
                const ObjName c = resolve(textAttr(v, attr));
                r["CREDENTIAL_OWNER"] = c.owner;
                r["CREDENTIAL_NAME"] = c.name;
            }
        } else if (attr == QLatin1String("DESTINATION") && m_srv.version() >= 11) {
            r["DESTINATION"] = toNull ? QVariant() : QVariant(textAttr(v, attr));
        } else if (attr == QLatin1String("EVENT_SPEC")) {
            r["EVENT_CONDITION"] = toNull ? QVariant() : QVariant(textAttr(v, attr));
            r["SCHEDULE_TYPE"] =
                toNull ? scheduleTypeOf(j.value("REPEAT_INTERVAL").toString(), !j.value("START_DATE").isNull())
                       : QStringLiteral("EVENT");
        } else {
            invalidAttr();
        }
        update("SB_JOBS", "JOB_NAME", n, r);
        // Oracle re-validates an enabled job after a change and disables it when it no longer holds.
        if (enabled) {
            try {
                checkRunnable(n, job(n));
            } catch (const OraError&) {
                update("SB_JOBS", "JOB_NAME", n,
                       {{"ENABLED", QStringLiteral("FALSE")}, {"STATE", QStringLiteral("DISABLED")}});
            }
        }
        refreshNextRun(n);
    }

    static QString raiseEvents(qint64 mask)
    {
        static const QPair<int, const char*> names[] = {{0x1, "JOB_STARTED"},          {0x2, "JOB_SUCCEEDED"},
                                                        {0x4, "JOB_FAILED"},           {0x8, "JOB_BROKEN"},
                                                        {0x10, "JOB_COMPLETED"},       {0x20, "JOB_STOPPED"},
                                                        {0x40, "JOB_SCH_LIM_REACHED"}, {0x80, "JOB_DISABLED"},
                                                        {0x100, "JOB_CHAIN_STALLED"},  {0x200, "JOB_OVER_MAX_DUR"}};
        QStringList out;
        for (const auto& [bit, name] : names)
            if (mask & bit)
                out << QLatin1String(name);
        return out.join(QLatin1Char(','));
    }

    void setProgramAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull)
    {
        Row r;
        if (toNull && attr != QLatin1String("COMMENTS") && attr != QLatin1String("MAX_RUNS") &&
            attr != QLatin1String("MAX_FAILURES") && attr != QLatin1String("MAX_RUN_DURATION") &&
            attr != QLatin1String("SCHEDULE_LIMIT")) {
            static const QStringList known = {
                QStringLiteral("PROGRAM_TYPE"), QStringLiteral("PROGRAM_ACTION"), QStringLiteral("NUMBER_OF_ARGUMENTS"),
                QStringLiteral("PRIORITY"),     QStringLiteral("WEIGHT"),         QStringLiteral("DETACHED")};
            if (known.contains(attr))
                throwOra(27465, QStringLiteral("invalid value NULL for attribute %1").arg(attr));
            throwOra(27469, QStringLiteral("%1 is not a valid program attribute").arg(attr));
        }
        if (attr == QLatin1String("PROGRAM_TYPE"))
            r[attr] = programType(textAttr(v, attr));
        else if (attr == QLatin1String("PROGRAM_ACTION"))
            r[attr] = textAttr(v, attr);
        else if (attr == QLatin1String("NUMBER_OF_ARGUMENTS"))
            r[attr] = numberAttr(v, attr, 0, 255);
        else if (attr == QLatin1String("COMMENTS"))
            r[attr] = toNull ? QVariant() : QVariant(textAttr(v, attr));
        else if (attr == QLatin1String("PRIORITY"))
            r[attr] = numberAttr(v, attr, 1, 5);
        else if (attr == QLatin1String("WEIGHT"))
            r[attr] = numberAttr(v, attr, 1, 100);
        else if (attr == QLatin1String("MAX_RUNS") || attr == QLatin1String("MAX_FAILURES"))
            r[attr] = toNull ? QVariant() : QVariant(numberAttr(v, attr, 1, 1000000));
        else if (attr == QLatin1String("MAX_RUN_DURATION") || attr == QLatin1String("SCHEDULE_LIMIT"))
            r[attr] = toNull ? QVariant() : interval(v, attr);
        else if (attr == QLatin1String("DETACHED") && m_srv.version() >= 11)
            r[attr] = boolAttr(v, attr);
        else
            throwOra(27469, QStringLiteral("%1 is not a valid program attribute").arg(attr));
        update("SB_PROGRAMS", "PROGRAM_NAME", n, r);
        if (attr == QLatin1String("NUMBER_OF_ARGUMENTS") || attr == QLatin1String("PROGRAM_TYPE")) {
            // Changing the action's shape disables the program until it is enabled again.
            if (attr == QLatin1String("NUMBER_OF_ARGUMENTS")) {
                m_srv.storageExec(QStringLiteral("DELETE FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ? AND "
                                                 "ARGUMENT_POSITION > ?"),
                                  {n.owner, n.name, r.value(attr)});
                m_srv.storageExec(QStringLiteral("UPDATE SB_JOBS SET NUMBER_OF_ARGUMENTS = ? WHERE PROGRAM_OWNER = ? "
                                                 "AND PROGRAM_NAME = ?"),
                                  {r.value(attr), n.owner, n.name});
            }
            enforceProgramArguments(n);
        }
    }

    void setScheduleAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull)
    {
        const Row s = schedule(n);
        Row r;
        if (attr == QLatin1String("REPEAT_INTERVAL")) {
            if (toNull)
                throwOra(27465, QStringLiteral("invalid value NULL for attribute %1").arg(attr));
            const QString repeat = textAttr(v, attr);
            r[attr] = repeat;
            r["SCHEDULE_TYPE"] = scheduleTypeOf(repeat, true);
        } else if (attr == QLatin1String("START_DATE") || attr == QLatin1String("END_DATE")) {
            const QVariant t = toNull ? QVariant() : timeAttr(v, attr);
            r[attr] = t;
            checkEndDate(n, attr == QLatin1String("START_DATE") ? t : s.value("START_DATE"),
                         attr == QLatin1String("END_DATE") ? t : s.value("END_DATE"));
        } else if (attr == QLatin1String("COMMENTS")) {
            r[attr] = toNull ? QVariant() : QVariant(textAttr(v, attr));
        } else if (attr == QLatin1String("EVENT_SPEC")) {
            r["EVENT_CONDITION"] = toNull ? QVariant() : QVariant(textAttr(v, attr));
        } else {
            throwOra(27469, QStringLiteral("%1 is not a valid schedule attribute").arg(attr));
        }
        update("SB_SCHEDULES", "SCHEDULE_NAME", n, r);
        for (const ObjName& d : dependentJobs("SCHEDULE_OWNER", "SCHEDULE_NAME", n))
            refreshNextRun(d);
    }

    // --- job arguments ---

    qint64 jobArgumentPosition(const Row& j, CallArgs& a, QString* argName)
    {
        const PValue pos = a.get(QStringLiteral("ARGUMENT_POSITION"));
        const qint64 count = j.value("NUMBER_OF_ARGUMENTS").toLongLong();
        if (a.has("ARGUMENT_NAME") || pos.kind == PValue::Text) {
            const QString given = a.has("ARGUMENT_NAME") ? text(a, "ARGUMENT_NAME") : pos.text;
            bool numeric = false;
            const qint64 asNumber = given.trimmed().toLongLong(&numeric);
            if (!numeric) {
                if (j.value("PROGRAM_NAME").isNull())
                    throwOra(27484, QStringLiteral("Argument names are not supported for jobs without a program."));
                const QString key =
                    given.startsWith(QLatin1Char('"')) ? given.mid(1, given.size() - 2) : given.toUpper();
                const auto r =
                    m_srv.storageQuery(QStringLiteral("SELECT ARGUMENT_POSITION FROM SB_PROGRAM_ARGS WHERE "
                                                      "OWNER = ? AND PROGRAM_NAME = ? AND ARGUMENT_NAME = ?"),
                                       {j.value("PROGRAM_OWNER"), j.value("PROGRAM_NAME"), key});
                if (r.isEmpty())
                    throwOra(27473, QStringLiteral("argument %1 does not exist").arg(given));
                *argName = key;
                return r[0][0].toLongLong();
            }
            if (asNumber < 1 || asNumber > count)
                throwOra(27473, QStringLiteral("argument %1 does not exist").arg(asNumber));
            return asNumber;
        }
        const qint64 p = integer(a, "ARGUMENT_POSITION").value_or(0);
        if (p < 1 || p > count)
            throwOra(27473, QStringLiteral("argument %1 does not exist").arg(p));
        return p;
    }

    void setJobArgumentValue(CallArgs& a)
    {
        const ObjName n = resolve(text(a, "JOB_NAME"));
        existing(n, Kind::Job);
        const Row j = job(n);
        QString argName;
        const qint64 pos = jobArgumentPosition(j, a, &argName);
        QVariant type;
        if (!j.value("PROGRAM_NAME").isNull()) {
            const auto r =
                m_srv.storageQuery(QStringLiteral("SELECT ARGUMENT_NAME, ARGUMENT_TYPE FROM SB_PROGRAM_ARGS WHERE "
                                                  "OWNER = ? AND PROGRAM_NAME = ? AND ARGUMENT_POSITION = ?"),
                                   {j.value("PROGRAM_OWNER"), j.value("PROGRAM_NAME"), pos});
            if (!r.isEmpty()) {
                argName = r[0][0].toString();
                type = r[0][1];
            }
        }
        m_srv.storageExec(
            QStringLiteral("DELETE FROM SB_JOB_ARGS WHERE OWNER = ? AND JOB_NAME = ? AND ARGUMENT_POSITION = ?"),
            {n.owner, n.name, pos});
        const QString value = text(a, "ARGUMENT_VALUE");
        insert("SB_JOB_ARGS", {{"OWNER", n.owner},
                               {"JOB_NAME", n.name},
                               {"ARGUMENT_NAME", argName.isEmpty() ? QVariant() : QVariant(argName)},
                               {"ARGUMENT_POSITION", pos},
                               {"ARGUMENT_TYPE", type},
                               {"VALUE", value.isEmpty() ? QVariant() : QVariant(value)},
                               {"OUT_ARGUMENT", QStringLiteral("FALSE")}});
    }

    void resetJobArgumentValue(CallArgs& a)
    {
        const ObjName n = resolve(text(a, "JOB_NAME"));
        existing(n, Kind::Job);
        const Row j = job(n);
        QString argName;
        const qint64 pos = jobArgumentPosition(j, a, &argName);
        m_srv.storageExec(
            QStringLiteral("DELETE FROM SB_JOB_ARGS WHERE OWNER = ? AND JOB_NAME = ? AND ARGUMENT_POSITION = ?"),
            {n.owner, n.name, pos});
        // A job that now misses a value can no longer run.
        if (j.value("ENABLED").toString() == QLatin1String("TRUE")) {
            try {
                checkRunnable(n, job(n));
            } catch (const OraError&) {
                update("SB_JOBS", "JOB_NAME", n,
                       {{"ENABLED", QStringLiteral("FALSE")}, {"STATE", QStringLiteral("DISABLED")}});
            }
        }
    }

    // --- runs ---

    struct Outcome
    {
        double seconds = 0.05;
        int error = 0;
        QString message;
    };

    // The sandbox runs nothing: it only reads the duration and the failure an action asks for.
    static Outcome simulate(const QString& action)
    {
        Outcome o;
        static const QRegularExpression sleep(
            QStringLiteral("dbms_(?:session|lock)\\s*\\.\\s*sleep\\s*\\(\\s*([0-9.]+)\\s*\\)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression fail(
            QStringLiteral("raise_application_error\\s*\\(\\s*-\\s*(20\\d\\d\\d)\\s*,\\s*'((?:[^']|'')*)'"),
            QRegularExpression::CaseInsensitiveOption);
        auto it = sleep.globalMatch(action);
        double total = 0;
        bool slept = false;
        while (it.hasNext()) {
            total += it.next().captured(1).toDouble();
            slept = true;
        }
        if (slept)
            o.seconds = total;
        const auto m = fail.match(action);
        if (m.hasMatch()) {
            o.error = m.captured(1).toInt();
            o.message = QStringLiteral("ORA-%1: %2")
                            .arg(o.error)
                            .arg(m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")));
        }
        return o;
    }

    QString actionOf(const Row& j)
    {
        if (!j.value("PROGRAM_NAME").isNull())
            return program({j.value("PROGRAM_OWNER").toString(), j.value("PROGRAM_NAME").toString()})
                .value("PROGRAM_ACTION")
                .toString();
        return j.value("JOB_ACTION").toString();
    }

    qint64 nextLogId()
    {
        const auto r =
            m_srv.storageQuery(QStringLiteral("SELECT max(coalesce((SELECT max(LOG_ID) FROM SB_JOB_LOG), 0), "
                                              "coalesce((SELECT max(LOG_ID) FROM SB_JOB_RUN_DETAILS), 0)) + 1"));
        return r[0][0].toLongLong();
    }

    void writeJobLog(const ObjName& n, const QString& operation, const QString& status, const QString& info,
                     qint64 logId = 0, qint64 at = 0)
    {
        const QString cls = job(n).value("JOB_CLASS").toString();
        insert("SB_JOB_LOG", {{"LOG_ID", logId ? logId : nextLogId()},
                              {"LOG_DATE", m_srv.storeWall(at ? at : m_srv.nowMicros(), true)},
                              {"OWNER", n.owner},
                              {"JOB_NAME", n.name},
                              {"JOB_CLASS", cls.isEmpty() ? QVariant() : QVariant(cls)},
                              {"OPERATION", operation},
                              {"STATUS", status.isEmpty() ? QVariant() : QVariant(status)},
                              {"USER_NAME", operation == QLatin1String("RUN") ? QVariant() : QVariant(m_user)},
                              {"ADDITIONAL_INFO", info.isEmpty() ? QVariant() : QVariant(info)}});
    }

    void recordRun(const ObjName& n, qint64 start, qint64 end, const QString& status, int error, const QString& info)
    {
        const qint64 id = nextLogId();
        const qint64 dur = end - start;
        insert("SB_JOB_RUN_DETAILS", {{"LOG_ID", id},
                                      {"LOG_DATE", m_srv.storeWall(end, true)},
                                      {"OWNER", n.owner},
                                      {"JOB_NAME", n.name},
                                      {"STATUS", status},
                                      {"ERROR#", error},
                                      {"REQ_START_DATE", m_srv.storeWall(start, true)},
                                      {"ACTUAL_START_DATE", m_srv.storeWall(start, true)},
                                      {"RUN_DURATION", storeTime(makeInterval((dur / 1000000) * 1000000))},
                                      {"INSTANCE_ID", 1},
                                      {"SESSION_ID", QStringLiteral("%1,%2").arg(100 + m_s.id()).arg(7)},
                                      {"SLAVE_PID", QStringLiteral("%1").arg(4000 + m_s.id())},
                                      {"CPU_USED", storeTime(makeInterval(std::min<qint64>(dur, 10000)))},
                                      {"ADDITIONAL_INFO", info.isEmpty() ? QVariant() : QVariant(info)}});
        writeJobLog(n, QStringLiteral("RUN"), status, info, id + 1, end);
        Row j = job(n);
        Row r{{"RUN_COUNT", j.value("RUN_COUNT").toLongLong() + 1},
              {"LAST_START_DATE", m_srv.storeWall(start, true)},
              {"LAST_RUN_DURATION", storeTime(makeInterval(dur))}};
        if (status == QLatin1String("FAILED"))
            r["FAILURE_COUNT"] = j.value("FAILURE_COUNT").toLongLong() + 1;
        update("SB_JOBS", "JOB_NAME", n, r);
    }

    void runJob(CallArgs& a)
    {
        const bool current = boolean(a, "USE_CURRENT_SESSION", true);
        for (const QString& item : nameList(text(a, "JOB_NAME"))) {
            const ObjName n = resolve(item);
            existing(n, Kind::Job);
            const Row j = job(n);
            checkRunnable(n, j);
            if (running(n))
                throwOra(27478, QStringLiteral("job %1 is running").arg(n.quoted()));
            const Outcome o = simulate(actionOf(j));
            const qint64 start = m_srv.nowMicros();
            const qint64 dur = qint64(std::llround(o.seconds * 1e6));
            if (current) {
                recordRun(n, start, start + dur, o.error ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED"),
                          o.error, o.message);
                if (o.error) {
                    // The failure reaches the caller after it has been logged.
                    m_srv.execStorage(QStringLiteral("RELEASE sb_call"));
                    m_srv.execStorage(QStringLiteral("SAVEPOINT sb_call"));
                    throw OraError{o.error, o.message + QStringLiteral("\nORA-06512: at line 1")};
                }
            } else {
                insert("SB_RUNNING", {{"OWNER", n.owner},
                                      {"JOB_NAME", n.name},
                                      {"STARTED", m_srv.storeWall(start, true)},
                                      {"UNTIL_MICROS", start + dur},
                                      {"ERROR", o.error},
                                      {"MESSAGE", o.message},
                                      {"SESSION_ID", m_s.id()}});
                update("SB_JOBS", "JOB_NAME", n,
                       {{"STATE", QStringLiteral("RUNNING")}, {"LAST_START_DATE", m_srv.storeWall(start, true)}});
            }
        }
    }

    void finishRun(const ObjName& n, const QString& status, int error, const QString& info, bool stopped)
    {
        const auto r = m_srv.storageQuery(
            QStringLiteral("SELECT STARTED, UNTIL_MICROS FROM SB_RUNNING WHERE OWNER = ? AND JOB_NAME = ?"),
            {n.owner, n.name});
        if (r.isEmpty())
            return;
        const qint64 start = classifyTime(r[0][0].toString()).micros;
        const qint64 end = stopped ? m_srv.nowMicros() : r[0][1].toLongLong();
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_RUNNING WHERE OWNER = ? AND JOB_NAME = ?"), {n.owner, n.name});
        recordRun(n, start, end, status, error, info);
        const Row j = job(n);
        update("SB_JOBS", "JOB_NAME", n,
               {{"STATE", j.value("ENABLED").toString() == QLatin1String("TRUE") ? QStringLiteral("SCHEDULED")
                                                                                 : QStringLiteral("DISABLED")}});
    }

    void settle()
    {
        const auto due = m_srv.storageQuery(
            QStringLiteral("SELECT OWNER, JOB_NAME, ERROR, MESSAGE FROM SB_RUNNING WHERE UNTIL_MICROS <= ?"),
            {m_srv.nowMicros()});
        for (const auto& r : due)
            finishRun({r[0].toString(), r[1].toString()},
                      r[2].toInt() ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED"), r[2].toInt(),
                      r[3].toString(), false);
    }

    void stopJob(CallArgs& a)
    {
        for (const QString& item : nameList(text(a, "JOB_NAME"))) {
            const ObjName n = resolve(item);
            existing(n, Kind::Job);
            if (!running(n))
                throwOra(27366, QStringLiteral("job %1 is not running").arg(n.quoted()));
            finishRun(n, QStringLiteral("STOPPED"), 0,
                      QStringLiteral("REASON=\"Stop job called by user: username = %1\"").arg(m_user), true);
        }
    }

    void purgeLog(CallArgs& a)
    {
        const qint64 days = integer(a, "LOG_HISTORY").value_or(0);
        if (days < 0 || days > 1000000)
            throwOra(27465, QStringLiteral("invalid value %1 for attribute LOG_HISTORY").arg(days));
        const QString which = text(a, "WHICH_LOG").toUpper();
        if (!which.isEmpty() && which != QLatin1String("JOB_LOG") && which != QLatin1String("WINDOW_LOG") &&
            which != QLatin1String("JOB_AND_WINDOW_LOG"))
            throwOra(27465, QStringLiteral("invalid value %1 for attribute WHICH_LOG").arg(which));
        if (which == QLatin1String("WINDOW_LOG"))
            return;
        if (!has("MANAGE SCHEDULER") && !has("CREATE ANY JOB") && !text(a, "JOB_NAME").isEmpty()) {
            const ObjName n = resolve(text(a, "JOB_NAME"));
            if (n.owner != m_user)
                throwOra(27486, QStringLiteral("insufficient privileges"));
        } else if (!has("MANAGE SCHEDULER") && text(a, "JOB_NAME").isEmpty()) {
            throwOra(27486, QStringLiteral("insufficient privileges"));
        }
        const QString cutoff = m_srv.storeWall(m_srv.nowMicros() - days * kMicrosPerDay, true);
        QString where = QStringLiteral("LOG_DATE < ?");
        QVariantList values{cutoff};
        if (days == 0) {
            where = QStringLiteral("1");
            values.clear();
        }
        if (!text(a, "JOB_NAME").isEmpty()) {
            const ObjName n = resolve(text(a, "JOB_NAME"));
            where += QStringLiteral(" AND OWNER = ? AND JOB_NAME = ?");
            values << n.owner << n.name;
        }
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOB_LOG WHERE ") + where, values);
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOB_RUN_DETAILS WHERE ") + where, values);
    }

    void evaluateCalendarString(CallArgs& a)
    {
        const auto& next = m_srv.nextRunFunction();
        if (!next)
            throwOra(3001, QStringLiteral("unimplemented feature"));
        const QString expr = text(a, "CALENDAR_STRING");
        const PValue start = a.get(QStringLiteral("START_DATE"));
        const PValue after = a.get(QStringLiteral("RETURN_DATE_AFTER"));
        const qint64 s = start.kind == PValue::Time ? start.time.micros : m_srv.nowMicros();
        const qint64 af = after.kind == PValue::Time ? after.time.micros : s;
        const auto r = next(expr, s, af);
        a.values.insert(QStringLiteral("NEXT_RUN_DATE"), r ? PValue::ofTime(makeTimestamp(*r)) : PValue());
    }

private:
    Session& m_s;
    Server& m_srv;
    QString m_user;
    QStringList m_columns;
};

} // namespace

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
    Scheduler s(session);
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
    Scheduler s(session);
    s.settle();
}

} // namespace sandbox
