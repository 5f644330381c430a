#include "SchedulerImpl.h"

#include "SqlFunctions.h"

#include <QRegularExpression>

#include <cmath>

namespace sandbox::sched {

Scheduler::Outcome Scheduler::simulate(const QString& action)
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

QString Scheduler::actionOf(const Row& j)
{
    if (!j.value("PROGRAM_NAME").isNull())
        return program({j.value("PROGRAM_OWNER").toString(), j.value("PROGRAM_NAME").toString()})
            .value("PROGRAM_ACTION")
            .toString();
    return j.value("JOB_ACTION").toString();
}

qint64 Scheduler::nextLogId()
{
    const auto r = m_srv.storageQuery(QStringLiteral("SELECT max(coalesce((SELECT max(LOG_ID) FROM SB_JOB_LOG), 0), "
                                                     "coalesce((SELECT max(LOG_ID) FROM SB_JOB_RUN_DETAILS), 0)) + 1"));
    return r[0][0].toLongLong();
}

void Scheduler::writeJobLog(const ObjName& n, const QString& operation, const QString& status, const QString& info,
                            qint64 logId, qint64 at)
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

void Scheduler::recordRun(const ObjName& n, qint64 start, qint64 end, const QString& status, int error,
                          const QString& info)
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

void Scheduler::runJob(CallArgs& a)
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
            recordRun(n, start, start + dur, o.error ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED"), o.error,
                      o.message);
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

void Scheduler::finishRun(const ObjName& n, const QString& status, int error, const QString& info, bool stopped)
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

void Scheduler::settle()
{
    const auto due = m_srv.storageQuery(
        QStringLiteral("SELECT OWNER, JOB_NAME, ERROR, MESSAGE FROM SB_RUNNING WHERE UNTIL_MICROS <= ?"),
        {m_srv.nowMicros()});
    for (const auto& r : due)
        finishRun({r[0].toString(), r[1].toString()},
                  r[2].toInt() ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED"), r[2].toInt(), r[3].toString(),
                  false);
}

void Scheduler::stopJob(CallArgs& a)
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

void Scheduler::purgeLog(CallArgs& a)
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

void Scheduler::evaluateCalendarString(CallArgs& a)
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

} // namespace sandbox::sched
