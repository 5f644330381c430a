/*
 * Simulates and records runs of scheduler jobs in the sandbox, whose actions never execute:
 * simulate reads the sleep calls and the first raised application error out of a job's action text
 * to get a run's length and outcome. Runs requested through runJob either end at once in the
 * caller's session or are parked in SB_RUNNING. settle, guarded against reentry, finishes parked
 * runs whose end has passed, catches up jobs whose next run date lies behind the clock, and purges
 * old log entries once a day. recordRun has to come before afterRun, because afterRun reads the
 * run and failure counts that recordRun has just raised when it picks a retry, a broken job,
 * completion or the next regular run. Log and run-detail rows are written in pairs whose ids
 * differ by one, and purgeEntries relies on that pairing.
 */
#include "SchedulerImpl.h"

#include "SqlFunctions.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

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
    // A sleep of years is a run that never ends while anyone watches; far beyond that, the run's end would
    // no longer be a time.
    constexpr double kLongestRunSeconds = 1e9;
    // Without any sleep call the Outcome keeps the seconds it started with.
    if (slept)
        o.seconds = std::min(total, kLongestRunSeconds);
    const auto m = fail.match(action);
    if (m.hasMatch()) {
        // The pattern admits only 20000 to 20999, so a raised error is never 0, and callers test
        // o.error for failure.
        o.error = m.captured(1).toInt();
        o.message = QStringLiteral("ORA-%1: %2")
                        .arg(o.error)
                        .arg(m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")));
    }
    return o;
}

// A job that names a program runs that program's action, looked up by the program's owner and
// name; JOB_ACTION is read only when PROGRAM_NAME is null.
QString Scheduler::actionOf(const Row& j)
{
    if (!j.value("PROGRAM_NAME").isNull())
        return program({j.value("PROGRAM_OWNER").toString(), j.value("PROGRAM_NAME").toString()})
            .value("PROGRAM_ACTION")
            .toString();
    return j.value("JOB_ACTION").toString();
}

// Takes one past the largest LOG_ID of both log tables, so ids never repeat across SB_JOB_LOG and
// SB_JOB_RUN_DETAILS; the result is 1 when both are empty.
qint64 Scheduler::nextLogId()
{
    const auto r = m_srv.storageQuery(QStringLiteral("SELECT max(coalesce((SELECT max(LOG_ID) FROM SB_JOB_LOG), 0), "
                                                     "coalesce((SELECT max(LOG_ID) FROM SB_JOB_RUN_DETAILS), 0)) + 1"));
    return r[0][0].toLongLong();
}

// A logId or at of 0 means the next free id or the current time. Empty class, status or info are
// stored as null, and RUN entries carry no user name.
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

// Any level text not listed here ranks as OFF.
int Scheduler::loggingRank(const QString& level)
{
    if (level == QLatin1String("FAILED RUNS"))
        return 1;
    if (level == QLatin1String("RUNS"))
        return 2;
    if (level == QLatin1String("FULL"))
        return 3;
    return 0; // OFF
}

int Scheduler::loggingLevel(const Row& j)
{
    // The job class's level applies when it logs more than the job's own.
    const auto cls = m_srv.storageQuery(QStringLiteral("SELECT LOGGING_LEVEL FROM SB_JOB_CLASSES WHERE "
                                                       "JOB_CLASS_NAME = ?"),
                                        {j.value("JOB_CLASS").toString()});
    // A job with no level of its own logs runs (rank 2), and a class that is missing or has no
    // level adds nothing. For example, a job at RUNS (2) in a class at FULL (3) logs at 3.
    const int own = j.value("LOGGING_LEVEL").isNull() ? 2 : loggingRank(j.value("LOGGING_LEVEL").toString());
    return std::max(own, cls.isEmpty() || cls[0][0].isNull() ? 0 : loggingRank(cls[0][0].toString()));
}

void Scheduler::recordRun(const ObjName& n, qint64 start, qint64 end, const QString& status, int error,
                          const QString& info, const QString& operation)
{
    const qint64 dur = end - start;
    Row j = job(n);
    const int level = loggingLevel(j);
    // At FAILED RUNS every run that did not succeed is logged, STOPPED runs included.
    if (level >= 2 || (level == 1 && status != QLatin1String("SUCCEEDED"))) {
        // The detail row takes this id and its job log row takes id + 1, the pairing purgeEntries
        // follows. RUN_DURATION is cut to whole seconds (2.5 s is stored as 2 s), and CPU_USED is
        // the duration capped at 10000 of the same units.
        const qint64 id = nextLogId();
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
        writeJobLog(n, operation, status, info, id + 1, end);
    }
    // The counters rise for every run, logged or not. Only FAILED counts as a failure, so a
    // STOPPED run raises RUN_COUNT alone; LAST_RUN_DURATION keeps the full length.
    Row r{{"RUN_COUNT", j.value("RUN_COUNT").toLongLong() + 1},
          {"LAST_START_DATE", runStartText(start, j)},
          {"LAST_RUN_DURATION", storeTime(makeInterval(dur))}};
    if (status == QLatin1String("FAILED"))
        r["FAILURE_COUNT"] = j.value("FAILURE_COUNT").toLongLong() + 1;
    update("SB_JOBS", "JOB_NAME", n, r);
}

void Scheduler::runJob(CallArgs& a)
{
    // USE_CURRENT_SESSION defaults to true.
    const bool current = boolean(a, "USE_CURRENT_SESSION", true);
    // Names run in list order. An error for one name ends the call, and the runs of the names
    // before it stay recorded.
    for (const QString& item : nameList(text(a, "JOB_NAME"))) {
        const ObjName n = resolve(item);
        existing(n, Kind::Job);
        const Row j = job(n);
        checkRunnable(n, j);
        // A job already parked in SB_RUNNING cannot be started a second time.
        if (running(n))
            throwOra(27478, QStringLiteral("job %1 is running").arg(n.quoted()));
        const Outcome o = simulate(actionOf(j));
        const qint64 start = m_srv.nowMicros();
        // The simulated length in microseconds, e.g. 2.5 s gives 2500000. No time passes: the end
        // is only a computed instant.
        const qint64 dur = qint64(std::llround(o.seconds * 1e6));
        // In the current session the run is recorded as over at once. Otherwise it is parked until
        // settleRunning sees its end pass or stopJob ends it.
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
            // The row carries the calling session's id, so finishRun later returns the job to its
            // state instead of rescheduling it.
            insert("SB_RUNNING", {{"OWNER", n.owner},
                                  {"JOB_NAME", n.name},
                                  {"STARTED", m_srv.storeWall(start, true)},
                                  {"UNTIL_MICROS", start + dur},
                                  {"ERROR", o.error},
                                  {"MESSAGE", o.message},
                                  {"SESSION_ID", m_s.id()}});
            update("SB_JOBS", "JOB_NAME", n,
                   {{"STATE", QStringLiteral("RUNNING")}, {"LAST_START_DATE", runStartText(start, j)}});
        }
    }
}

void Scheduler::finishRun(const ObjName& n, const QString& status, int error, const QString& info, bool stopped)
{
    const auto r = m_srv.storageQuery(
        QStringLiteral("SELECT STARTED, UNTIL_MICROS, SESSION_ID FROM SB_RUNNING WHERE OWNER = ? AND JOB_NAME = ?"),
        {n.owner, n.name});
    // A job that is not parked as running has nothing to finish.
    if (r.isEmpty())
        return;
    const qint64 start = classifyTime(r[0][0].toString()).micros;
    // A stopped run ends now. A run that went its course ends at its planned end, however late it
    // is settled.
    const qint64 end = stopped ? m_srv.nowMicros() : r[0][1].toLongLong();
    m_srv.storageExec(QStringLiteral("DELETE FROM SB_RUNNING WHERE OWNER = ? AND JOB_NAME = ?"), {n.owner, n.name});
    // Runs started by the catch-up carry kScheduledSession, and these go through afterRun to get
    // their next run, retry or completion.
    if (r[0][2].toInt() == kScheduledSession) {
        // A RETRY_COUNT above 0 marks the run as a retry.
        const QString retry =
            job(n).value("RETRY_COUNT").toLongLong() > 0 ? QStringLiteral("RETRY_RUN") : QStringLiteral("RUN");
        recordRun(n, start, end, status, error, info, retry);
        afterRun(n, start, end, status);
        return;
    }
    recordRun(n, start, end, status, error, info);
    const Row j = job(n);
    // A run started through runJob leaves the schedule as it was: the state goes back to
    // SCHEDULED, or to DISABLED if the job was disabled meanwhile.
    update("SB_JOBS", "JOB_NAME", n,
           {{"STATE", j.value("ENABLED").toString() == QLatin1String("TRUE") ? QStringLiteral("SCHEDULED")
                                                                             : QStringLiteral("DISABLED")}});
}

void Scheduler::settle()
{
    // Runs write through the same calls that may evaluate SQL; one pass at a time.
    static thread_local bool busy = false;
    // Nested calls made while a pass is under way return at once, and so does any call when the
    // server reports that no catch-up may be due.
    if (busy || !m_srv.catchUpMayBeDue())
        return;
    busy = true;
    try {
        // Ended runs are finished first, so that their jobs are back in a schedulable state before
        // runDueJobs looks for due ones.
        settleRunning();
        runDueJobs();
        purgeByClassHistory();
        if (m_nextDue) {
            // Inside the write transaction no other process commits: the version is the one these times hold for.
            const auto running = m_srv.storageQuery(QStringLiteral("SELECT min(UNTIL_MICROS) FROM SB_RUNNING"));
            // With no parked run, the earliest end is the largest qint64.
            const qint64 runningEnd =
                running[0][0].isNull() ? std::numeric_limits<qint64>::max() : running[0][0].toLongLong();
            // noteCaughtUp hands these three values to the server.
            m_settled = Settled{m_srv.storageVersion(), runningEnd, *m_nextDue};
        }
    } catch (...) {
        // The guard is reset on any exception so that later requests can settle again.
        busy = false;
        throw;
    }
    busy = false;
}

void Scheduler::noteCaughtUp()
{
    // Does nothing until a settle pass has recorded a snapshot.
    if (m_settled)
        m_srv.noteCaughtUp(m_settled->version, m_settled->runningEnd, m_settled->nextDue);
}

void Scheduler::settleRunning()
{
    // UNTIL_MICROS and the bound are both on the nowMicros clock. A nonzero ERROR makes the run
    // FAILED.
    const auto due = m_srv.storageQuery(
        QStringLiteral("SELECT OWNER, JOB_NAME, ERROR, MESSAGE FROM SB_RUNNING WHERE UNTIL_MICROS <= ?"),
        {m_srv.nowMicros()});
    for (const auto& r : due)
        finishRun({r[0].toString(), r[1].toString()},
                  r[2].toInt() ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED"), r[2].toInt(), r[3].toString(),
                  false);
}

void Scheduler::runDueJobs()
{
    const qint64 now = nowUtc();
    // Stored times begin with their wall time, which sorts as text: no zone is more than 14 hours ahead of UTC.
    const QString latest = storeTime(makeTimestamp(now + 15 * 3600000000LL));
    const auto candidates = m_srv.storageQuery(
        QStringLiteral("SELECT OWNER, JOB_NAME, NEXT_RUN_DATE FROM SB_JOBS WHERE ENABLED = 'TRUE' AND "
                       "NEXT_RUN_DATE < ? AND STATE IN ('SCHEDULED', 'RETRY SCHEDULED')"),
        {latest});
    QVector<QPair<qint64, ObjName>> dueAt;
    // The jobs not read here run an hour from now at the earliest.
    qint64 nextDue = now + 3600000000LL;
    // For example, a wall time of now+15h in a +14:00 zone is now+1h in UTC. A row is due once its
    // UTC instant is behind now; a future row that has a time can only lower nextDue.
    for (const auto& r : candidates) {
        const OraTime next = classifyTime(r[2].toString());
        if (next.utcMicros() < now)
            dueAt.push_back({next.utcMicros(), {r[0].toString(), r[1].toString()}});
        else if (next.kind != TimeKind::None)
            nextDue = std::min(nextDue, next.utcMicros());
    }
    // The job due first runs first, whatever the zones of the next run dates.
    std::stable_sort(dueAt.begin(), dueAt.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QVector<ObjName> due;
    for (const auto& d : std::as_const(dueAt))
        due.push_back(d.second);
    // When nothing is due, the earliest future run found becomes m_nextDue for settle's snapshot.
    if (due.isEmpty()) {
        m_nextDue = nextDue;
        return;
    }
    // All catch-up runs of one request commit together.
    m_srv.execStorage(QStringLiteral("SAVEPOINT sb_runs"));
    try {
        for (const ObjName& n : due) {
            // A savepoint for each job lets one failing job be undone alone, while the jobs before
            // it keep their runs.
            m_srv.execStorage(QStringLiteral("SAVEPOINT sb_job"));
            try {
                runDue(n);
            } catch (const OraError&) {
                // A schedule that can no longer be evaluated must not fail every later request: the job stops.
                m_srv.execStorage(QStringLiteral("ROLLBACK TO sb_job"));
                update("SB_JOBS", "JOB_NAME", n,
                       {{"ENABLED", QStringLiteral("FALSE")},
                        {"STATE", QStringLiteral("BROKEN")},
                        {"NEXT_RUN_DATE", QVariant()}});
            }
            m_srv.execStorage(QStringLiteral("RELEASE sb_job"));
        }
        m_srv.execStorage(QStringLiteral("RELEASE sb_runs"));
    } catch (...) {
        // Any error that is not an OraError undoes every catch-up run of this pass and goes on to
        // the caller.
        m_srv.rollbackToSavepoint("sb_runs");
        throw;
    }
}

void Scheduler::runDue(const ObjName& n)
{
    // The session offset in minutes, turned into microseconds: +60 gives 3600000000.
    const qint64 tz = qint64(m_srv.timeZoneOffset()) * 60000000;
    // Each pass runs the job once at its due time, and afterRun sets the next date, so a job that
    // missed several runs catches them up one by one, up to kMaxCatchUpRuns.
    for (int k = 0; k < kMaxCatchUpRuns; ++k) {
        // The job is read again on each pass because afterRun has changed it. The loop stops once
        // the job is disabled, completed, broken or parked as running.
        const Row j = job(n);
        const QString state = j.value("STATE").toString();
        if (j.value("ENABLED").toString() != QLatin1String("TRUE") ||
            (state != QLatin1String("SCHEDULED") && state != QLatin1String("RETRY SCHEDULED")))
            return;
        const OraTime next = classifyTime(j.value("NEXT_RUN_DATE").toString());
        // Due once the clock has passed it: a frozen clock starts nothing.
        if (next.kind == TimeKind::None || next.utcMicros() >= nowUtc())
            return;
        // The due instant, moved into the session's wall time that nowMicros and SB_RUNNING use.
        const qint64 start = next.utcMicros() + tz;
        const Outcome o = simulate(actionOf(j));
        const qint64 end = start + qint64(std::llround(o.seconds * 1e6));
        if (end > m_srv.nowMicros()) {
            // Still running on the sandbox clock: it ends when a later request sees its end pass.
            insert("SB_RUNNING", {{"OWNER", n.owner},
                                  {"JOB_NAME", n.name},
                                  {"STARTED", m_srv.storeWall(start, true)},
                                  {"UNTIL_MICROS", end},
                                  {"ERROR", o.error},
                                  {"MESSAGE", o.message},
                                  {"SESSION_ID", kScheduledSession}});
            update("SB_JOBS", "JOB_NAME", n,
                   {{"STATE", QStringLiteral("RUNNING")}, {"LAST_START_DATE", runStartText(start, j)}});
            return;
        }
        const QString status = o.error ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED");
        recordRun(n, start, end, status, o.error, o.message,
                  state == QLatin1String("RETRY SCHEDULED") ? QStringLiteral("RETRY_RUN") : QStringLiteral("RUN"));
        // afterRun reads the counts that recordRun has just raised.
        afterRun(n, start, end, status);
    }
    // The runs missed beyond the catch-up bound are skipped, as Oracle skips the runs a stopped server
    // missed: the next run is the first one after now.
    const Row j = job(n);
    const OraTime next = classifyTime(j.value("NEXT_RUN_DATE").toString());
    // Only a plainly SCHEDULED job is moved past now; a pending retry keeps its date.
    if (j.value("ENABLED").toString() == QLatin1String("TRUE") &&
        j.value("STATE").toString() == QLatin1String("SCHEDULED") && next.kind != TimeKind::None &&
        next.utcMicros() < nowUtc()) {
        // When no run falls after now, the schedule is used up and the job completes.
        const auto after = nextRunUtc(j, nowUtc(), false);
        if (after)
            update("SB_JOBS", "JOB_NAME", n, {{"NEXT_RUN_DATE", storeUtc(after, j)}});
        else
            complete(n, j);
    }
}

void Scheduler::complete(const ObjName& n, const Row& j)
{
    // A plan with an interval repeats; a plan without one runs once.
    const bool repeating = !planOf(j).interval.isEmpty();
    if (loggingLevel(j) >= 3 && repeating)
        writeJobLog(n, QStringLiteral("COMPLETED"), QString(), QString());
    // An auto-dropped job loses its row and its arguments and gets no final state.
    if (j.value("AUTO_DROP").toString() == QLatin1String("TRUE")) {
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOBS WHERE OWNER = ? AND JOB_NAME = ?"), {n.owner, n.name});
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOB_ARGS WHERE OWNER = ? AND JOB_NAME = ?"),
                          {n.owner, n.name});
        return;
    }
    // A one-off job ends in the state of its run; a repeating one as COMPLETED.
    QString state = QStringLiteral("COMPLETED");
    // For example, RUN_COUNT 1 with FAILURE_COUNT 1 gives FAILED, and RUN_COUNT 2 with
    // FAILURE_COUNT 1 gives SUCCEEDED.
    if (!repeating)
        state = j.value("FAILURE_COUNT").toLongLong() > 0 && j.value("RUN_COUNT") == j.value("FAILURE_COUNT")
                    ? QStringLiteral("FAILED")
                    : QStringLiteral("SUCCEEDED");
    update("SB_JOBS", "JOB_NAME", n,
           {{"ENABLED", QStringLiteral("FALSE")}, {"STATE", state}, {"NEXT_RUN_DATE", QVariant()}});
}

void Scheduler::afterRun(const ObjName& n, qint64 start, qint64 end, const QString& status)
{
    // Read after recordRun, so the counts already include this run.
    const Row j = job(n);
    if (j.value("ENABLED").toString() != QLatin1String("TRUE")) {
        // Disabled with force while it ran.
        update("SB_JOBS", "JOB_NAME", n, {{"STATE", QStringLiteral("DISABLED")}, {"NEXT_RUN_DATE", QVariant()}});
        return;
    }
    const qint64 tz = qint64(m_srv.timeZoneOffset()) * 60000000;
    const bool failed = status == QLatin1String("FAILED");
    const qint64 retries = j.value("RETRY_COUNT").toLongLong();
    // A run never overlaps the one before: the next is the first run after this one has ended.
    const auto regular = nextRunUtc(j, std::max(start, end) - tz, false);
    // A retry is chosen before the failure limit is checked, as long as retries stay below
    // kMaxRetries.
    if (failed && j.value("RESTARTABLE").toString() == QLatin1String("TRUE") && retries < kMaxRetries) {
        // Retries come after 1, 10, 100, ... seconds, never later than the next regular run.
        qint64 delay = 1000000;
        for (qint64 i = 0; i < retries; ++i)
            delay *= 10;
        qint64 at = end - tz + delay;
        if (regular && *regular < at)
            at = *regular;
        update("SB_JOBS", "JOB_NAME", n,
               {{"STATE", QStringLiteral("RETRY SCHEDULED")},
                {"RETRY_COUNT", retries + 1},
                {"NEXT_RUN_DATE", storeUtc(at, j)}});
        return;
    }
    // A MAX_FAILURES of 0 sets no limit. With 3, the job breaks once FAILURE_COUNT reaches 3 and
    // no retry was chosen.
    const qint64 maxFailures = j.value("MAX_FAILURES").toLongLong();
    if (failed && maxFailures > 0 && j.value("FAILURE_COUNT").toLongLong() >= maxFailures) {
        if (loggingLevel(j) >= 3)
            writeJobLog(n, QStringLiteral("BROKEN"), QString(), QString(), 0, end);
        update("SB_JOBS", "JOB_NAME", n,
               {{"ENABLED", QStringLiteral("FALSE")},
                {"STATE", QStringLiteral("BROKEN")},
                {"NEXT_RUN_DATE", QVariant()},
                {"RETRY_COUNT", 0}});
        return;
    }
    // A MAX_RUNS of 0 sets no limit. With 3, the job completes after its third run, since
    // RUN_COUNT already counts it.
    const qint64 maxRuns = j.value("MAX_RUNS").toLongLong();
    if (!regular || (maxRuns > 0 && j.value("RUN_COUNT").toLongLong() >= maxRuns)) {
        complete(n, j);
        return;
    }
    // A regular next run resets RETRY_COUNT.
    update("SB_JOBS", "JOB_NAME", n,
           {{"STATE", QStringLiteral("SCHEDULED")}, {"RETRY_COUNT", 0}, {"NEXT_RUN_DATE", storeUtc(regular, j)}});
}

void Scheduler::stopJob(CallArgs& a)
{
    // Each listed job has to be running. An error for one name ends the call, and the jobs before
    // it stay stopped.
    for (const QString& item : nameList(text(a, "JOB_NAME"))) {
        const ObjName n = resolve(item);
        existing(n, Kind::Job);
        if (!running(n))
            throwOra(27366, QStringLiteral("job %1 is not running").arg(n.quoted()));
        // stopped=true makes the run end now. STOPPED does not count as a failure.
        finishRun(n, QStringLiteral("STOPPED"), 0,
                  QStringLiteral("REASON=\"Stop job called by user: username = %1\"").arg(m_user), true);
    }
}

void Scheduler::purgeEntries(const QString& where, const QVariantList& values, qint64 days)
{
    // With days 7, only entries logged more than seven days before now match. With days 0 there is
    // no age limit, so every matching entry goes.
    QString cond = where;
    QVariantList v = values;
    if (days > 0) {
        cond += QStringLiteral(" AND LOG_DATE < ?");
        v << m_srv.storeWall(m_srv.nowMicros() - days * kMicrosPerDay, true);
    }
    // A run's detail row goes with its log row (the log row's id follows the detail's).
    m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOB_RUN_DETAILS WHERE LOG_ID + 1 IN (SELECT LOG_ID FROM "
                                     "SB_JOB_LOG WHERE %1)")
                          .arg(cond),
                      v);
    m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOB_LOG WHERE ") + cond, v);
    // recordRun writes no JOB_CLASS into SB_JOB_RUN_DETAILS, so a class purge reaches details only
    // through their log rows. Other conditions also catch details that have no log row.
    if (!where.contains(QLatin1String("JOB_CLASS")))
        m_srv.storageExec(QStringLiteral("DELETE FROM SB_JOB_RUN_DETAILS WHERE ") + cond, v);
}

void Scheduler::purgeLog(CallArgs& a)
{
    // A missing LOG_HISTORY is 0, meaning no age limit.
    const qint64 days = integer(a, "LOG_HISTORY").value_or(0);
    if (days < 0 || days > 1000000)
        throwOra(27465, QStringLiteral("invalid value %1 for attribute LOG_HISTORY").arg(days));
    const QString which = text(a, "WHICH_LOG").toUpper();
    // An empty WHICH_LOG is accepted.
    if (!which.isEmpty() && which != QLatin1String("JOB_LOG") && which != QLatin1String("WINDOW_LOG") &&
        which != QLatin1String("JOB_AND_WINDOW_LOG"))
        throwOra(27465, QStringLiteral("invalid value %1 for attribute WHICH_LOG").arg(which));
    const QString names = text(a, "JOB_NAME");
    // Naming jobs or classes implies the job log; the sandbox keeps no window log.
    if (which == QLatin1String("WINDOW_LOG") && names.isEmpty())
        return;
    const bool manager = has("MANAGE SCHEDULER");
    if (names.isEmpty()) {
        if (!manager)
            throwOra(27486, QStringLiteral("insufficient privileges"));
        // The condition "1" matches every row.
        purgeEntries(QStringLiteral("1"), {}, days);
        return;
    }
    // A comma-separated list of jobs and job classes.
    for (const QString& item : nameList(names)) {
        const ObjName n = resolve(item);
        // The item is resolved a second time with SYS as the default owner, to test it as a job
        // class.
        const ObjName cls = resolve(item, QStringLiteral("SYS"));
        // A job of that name takes precedence; the item is a class only when no such job exists.
        const bool isClass =
            cls.owner == QLatin1String("SYS") && job(n).isEmpty() &&
            !m_srv.storageQuery(QStringLiteral("SELECT 1 FROM SB_JOB_CLASSES WHERE JOB_CLASS_NAME = ?"), {cls.name})
                 .isEmpty();
        if (isClass) {
            if (!manager)
                throwOra(27486, QStringLiteral("insufficient privileges"));
            purgeEntries(QStringLiteral("JOB_CLASS = ?"), {cls.name}, days);
            continue;
        }
        // A user may purge their own jobs without privileges. A name with no job deletes nothing
        // and raises no error.
        if (n.owner != m_user && !manager && !has("CREATE ANY JOB"))
            throwOra(27486, QStringLiteral("insufficient privileges"));
        purgeEntries(QStringLiteral("OWNER = ? AND JOB_NAME = ?"), {n.owner, n.name}, days);
    }
}

void Scheduler::purgeByClassHistory()
{
    // The daily automatic purge: entries of a class with a LOG_HISTORY are kept that many days. Classes without
    // one keep everything here; the sandbox has no database-wide log history.
    const qint64 day = m_srv.nowMicros() / kMicrosPerDay;
    if (m_srv.lastLogPurgeDay == day)
        return;
    m_srv.lastLogPurgeDay = day;
    const auto classes = m_srv.storageQuery(
        QStringLiteral("SELECT JOB_CLASS_NAME, LOG_HISTORY FROM SB_JOB_CLASSES WHERE LOG_HISTORY IS NOT NULL"));
    for (const auto& c : classes)
        purgeEntries(QStringLiteral("JOB_CLASS = ?"), {c[0].toString()}, c[1].toLongLong());
}

void Scheduler::evaluateCalendarString(CallArgs& a)
{
    const auto& next = m_srv.nextRunFunction();
    // Calendar strings cannot be evaluated without the server's next-run function.
    if (!next)
        throwOra(3001, QStringLiteral("unimplemented feature"));
    const QString expr = text(a, "CALENDAR_STRING");
    const PValue start = a.get(QStringLiteral("START_DATE"));
    const PValue after = a.get(QStringLiteral("RETURN_DATE_AFTER"));
    // Both dates are time stamps with a zone to the procedure: one without a zone is in the session's. The
    // calendar steps in the wall time of the start's zone; the date after which the next run is sought is
    // an instant, whatever zone it is given in (now, when it is missing).
    const qint64 sessionShift = qint64(m_srv.timeZoneOffset()) * 60000000;
    const bool zonedStart = start.kind == PValue::Time && start.time.kind == TimeKind::TimestampTz;
    const int region = zonedStart ? start.time.region : 0;
    const qint64 startShift = zonedStart ? qint64(start.time.tzMinutes) * 60000000 : sessionShift;
    qint64 afterUtc = nowUtc();
    if (after.kind == PValue::Time && after.time.isDateLike())
        afterUtc = after.time.kind == TimeKind::TimestampTz ? after.time.utcMicros() : after.time.micros - sessionShift;
    // The start's wall time, or now's wall time in the start's zone when no start date is given.
    const qint64 s = start.kind == PValue::Time && start.time.isDateLike() ? start.time.micros : nowUtc() + startShift;
    if (region) {
        // A region's run is a moment in that region, its local hour kept across a change of the clocks, and
        // always after the given instant, also in the hour the clocks pass twice.
        const auto r = calendarNext(expr, m_user, s, makeRegionTime(afterUtc, region).micros);
        a.values.insert(QStringLiteral("NEXT_RUN_DATE"),
                        r ? PValue::ofTime(makeRegionTime(regionUtcOfWallLenient(*r, region, afterUtc), region))
                          : PValue());
        return;
    }
    // The after instant is passed as a wall time in the start's zone. The resulting wall time is
    // tagged with that offset in minutes, and no next run gives null.
    const auto r = calendarNext(expr, m_user, s, afterUtc + startShift);
    a.values.insert(QStringLiteral("NEXT_RUN_DATE"),
                    r ? PValue::ofTime(makeTimestampTz(*r, int(startShift / 60000000))) : PValue());
}

} // namespace sandbox::sched
