#include "SchedulerImpl.h"

#include "SqlFunctions.h"

#include <QRegularExpression>

#include <cmath>

namespace sandbox::sched {

void Scheduler::createJob(CallArgs& a)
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
            checkRepeatInterval(repeat);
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

void Scheduler::createProgram(CallArgs& a)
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

void Scheduler::createSchedule(CallArgs& a)
{
    const ObjName n = resolve(text(a, "SCHEDULE_NAME"));
    checkCreate(n);
    // Without a repeat interval the schedule names one run, at its start date.
    const QString repeat = text(a, "REPEAT_INTERVAL");
    checkRepeatInterval(repeat);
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
                            {"REPEAT_INTERVAL", repeat.isEmpty() ? QVariant() : QVariant(repeat)},
                            {"END_DATE", end},
                            {"COMMENTS", comments.isEmpty() ? QVariant() : QVariant(comments)}});
}

void Scheduler::defineProgramArgument(CallArgs& a)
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
        QStringLiteral("DELETE FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ? AND ARGUMENT_POSITION = ?"),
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

void Scheduler::dropProgramArgument(CallArgs& a)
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
    m_srv.storageExec(QStringLiteral("DELETE FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ? AND ") + where,
                      {p.owner, p.name, key});
    // A program whose arguments are no longer complete is disabled.
    enforceProgramArguments(p);
}

void Scheduler::enforceProgramArguments(const ObjName& p)
{
    const Row pr = program(p);
    const auto defined = m_srv.storageQuery(
        QStringLiteral("SELECT count(*) FROM SB_PROGRAM_ARGS WHERE OWNER = ? AND PROGRAM_NAME = ?"), {p.owner, p.name});
    if (defined[0][0].toLongLong() < pr.value("NUMBER_OF_ARGUMENTS").toLongLong())
        update("SB_PROGRAMS", "PROGRAM_NAME", p, {{"ENABLED", QStringLiteral("FALSE")}});
}

void Scheduler::enableProgram(const ObjName& p)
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

void Scheduler::checkRunnable(const ObjName& n, const Row& j)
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

void Scheduler::enableJob(const ObjName& n)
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

QStringList Scheduler::nameList(const QString& list)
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

void Scheduler::enable(CallArgs& a)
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

bool Scheduler::running(const ObjName& n)
{
    return !m_srv
                .storageQuery(QStringLiteral("SELECT 1 FROM SB_RUNNING WHERE OWNER = ? AND JOB_NAME = ?"),
                              {n.owner, n.name})
                .isEmpty();
}

QVector<ObjName> Scheduler::dependentJobs(const char* ownerCol, const char* nameCol, const ObjName& n)
{
    QVector<ObjName> out;
    for (const auto& r :
         m_srv.storageQuery(QStringLiteral("SELECT OWNER, JOB_NAME FROM SB_JOBS WHERE %1 = ? AND %2 = ?")
                                .arg(QLatin1String(ownerCol), QLatin1String(nameCol)),
                            {n.owner, n.name}))
        out << ObjName{r[0].toString(), r[1].toString()};
    return out;
}

void Scheduler::disableJob(const ObjName& n, bool force)
{
    if (running(n)) {
        if (!force)
            throwOra(27478, QStringLiteral("job %1 is running").arg(n.quoted()));
        // The run goes on to its end; the job stays RUNNING until then.
        update("SB_JOBS", "JOB_NAME", n, {{"ENABLED", QStringLiteral("FALSE")}, {"NEXT_RUN_DATE", QVariant()}});
        return;
    }
    update(
        "SB_JOBS", "JOB_NAME", n,
        {{"ENABLED", QStringLiteral("FALSE")}, {"STATE", QStringLiteral("DISABLED")}, {"NEXT_RUN_DATE", QVariant()}});
}

void Scheduler::disable(CallArgs& a)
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
                throwOra(27479, QStringLiteral("Cannot disable %1 because other objects depend on it").arg(n.quoted()));
            update("SB_PROGRAMS", "PROGRAM_NAME", n, {{"ENABLED", QStringLiteral("FALSE")}});
            break;
        }
        default:
            throwOra(27475, QStringLiteral("%1 must be a job or program").arg(n.quoted()));
        }
    }
}

void Scheduler::dropJob(CallArgs& a)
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
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOBS WHERE OWNER = ? AND JOB_NAME = ?"), {n.owner, n.name});
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOB_ARGS WHERE OWNER = ? AND JOB_NAME = ?"),
                          {n.owner, n.name});
    }
}

void Scheduler::dropDependent(const char* what, const char* table, const char* nameCol, const char* depOwner,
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

void Scheduler::setAttribute(CallArgs& a, bool toNull)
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

void Scheduler::badValue(const PValue& v, const QString& attr)
{
    throwOra(27465, QStringLiteral("invalid value %1 for attribute %2").arg(valueText(v), attr));
}

QString Scheduler::boolAttr(const PValue& v, const QString& attr)
{
    if (v.kind == PValue::Bool)
        return boolWord(v.boolean);
    badValue(v, attr);
}

qint64 Scheduler::numberAttr(const PValue& v, const QString& attr, qint64 lo, qint64 hi)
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
    const auto i = roundedInt64(d);
    if (!i || *i < lo || *i > hi)
        badValue(v, attr);
    return *i;
}

QString Scheduler::textAttr(const PValue& v, const QString& attr)
{
    if (v.kind == PValue::Text)
        return v.text;
    if (v.kind == PValue::Number)
        return oraNumberText(v.number);
    badValue(v, attr);
}

QVariant Scheduler::timeAttr(const PValue& v, const QString& attr)
{
    if (v.kind == PValue::Time && v.time.isDateLike())
        return storeTime(toKind(v.time, TimeKind::TimestampTz, m_srv.timeZoneOffset()));
    badValue(v, attr);
}

void Scheduler::setJobAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull)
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
            r["SCHEDULE_TYPE"] = scheduleTypeOf(j.value("REPEAT_INTERVAL").toString(), !j.value("START_DATE").isNull());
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
        checkRepeatInterval(repeat);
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

QString Scheduler::raiseEvents(qint64 mask)
{
    static const QPair<int, const char*> names[] = {
        {0x1, "JOB_STARTED"},         {0x2, "JOB_SUCCEEDED"},     {0x4, "JOB_FAILED"},           {0x8, "JOB_BROKEN"},
        {0x10, "JOB_COMPLETED"},      {0x20, "JOB_STOPPED"},      {0x40, "JOB_SCH_LIM_REACHED"}, {0x80, "JOB_DISABLED"},
        {0x100, "JOB_CHAIN_STALLED"}, {0x200, "JOB_OVER_MAX_DUR"}};
    QStringList out;
    for (const auto& [bit, name] : names)
        if (mask & bit)
            out << QLatin1String(name);
    return out.join(QLatin1Char(','));
}

void Scheduler::setProgramAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull)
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

void Scheduler::setScheduleAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull)
{
    const Row s = schedule(n);
    Row r;
    if (attr == QLatin1String("REPEAT_INTERVAL")) {
        if (toNull)
            throwOra(27465, QStringLiteral("invalid value NULL for attribute %1").arg(attr));
        const QString repeat = textAttr(v, attr);
        checkRepeatInterval(repeat);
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

qint64 Scheduler::jobArgumentPosition(const Row& j, CallArgs& a, QString* argName)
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
            const QString key = given.startsWith(QLatin1Char('"')) ? given.mid(1, given.size() - 2) : given.toUpper();
            const auto r = m_srv.storageQuery(QStringLiteral("SELECT ARGUMENT_POSITION FROM SB_PROGRAM_ARGS WHERE "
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

void Scheduler::setJobArgumentValue(CallArgs& a)
{
    const ObjName n = resolve(text(a, "JOB_NAME"));
    existing(n, Kind::Job);
    const Row j = job(n);
    QString argName;
    const qint64 pos = jobArgumentPosition(j, a, &argName);
    QVariant type;
    // A program's argument lends the job's value its name, type and direction.
    QString out = QStringLiteral("FALSE");
    if (!j.value("PROGRAM_NAME").isNull()) {
        const auto r = m_srv.storageQuery(
            QStringLiteral("SELECT ARGUMENT_NAME, ARGUMENT_TYPE, OUT_ARGUMENT FROM SB_PROGRAM_ARGS WHERE "
                           "OWNER = ? AND PROGRAM_NAME = ? AND ARGUMENT_POSITION = ?"),
            {j.value("PROGRAM_OWNER"), j.value("PROGRAM_NAME"), pos});
        if (!r.isEmpty()) {
            argName = r[0][0].toString();
            type = r[0][1];
            if (r[0][2].toString() == QLatin1String("TRUE"))
                out = QStringLiteral("TRUE");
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
                           {"OUT_ARGUMENT", out}});
}

void Scheduler::resetJobArgumentValue(CallArgs& a)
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

} // namespace sandbox::sched
