#pragma once

#include "PlSql.h"
#include "Server.h"
#include "sandbox/calendar/CalendarEvaluator.h"

#include <QVariantMap>

#include <optional>

// The DBMS_SCHEDULER emulation's working object, shared by the files that implement its procedures:
// names, argument values and storage in Scheduler.cpp, the objects and their attributes in
// SchedulerObjects.cpp, runs and logs in SchedulerRuns.cpp.
namespace sandbox::sched {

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
    explicit Scheduler(Session& s) : m_s(s), m_srv(s.server()), m_user(s.user()) {}

    // --- names ---
    ObjName resolve(const QString& text, const QString& defaultOwner = QString());
    Kind kindOf(const ObjName& n);
    static QString kindWord(Kind k);
    bool has(const char* priv) { return m_srv.hasPrivilege(m_user, QLatin1String(priv)); }
    void checkCreate(const ObjName& n);
    // An existing object the user may change.
    Kind existing(const ObjName& n, Kind expected = Kind::None);

    // --- values ---
    QString text(const CallArgs& a, const char* p);
    bool boolean(const CallArgs& a, const char* p, bool def);
    std::optional<qint64> integer(const CallArgs& a, const char* p);
    // A time stamp argument as stored (with the session's zone when it has none).
    QVariant timestamp(const CallArgs& a, const char* p);
    QVariant interval(const PValue& v, const QString& attr);
    static QString valueText(const PValue& v);
    static QString boolWord(bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

    // --- storage ---
    void insert(const char* table, const Row& row);
    void update(const char* table, const char* nameCol, const ObjName& n, const Row& row);
    Row job(const ObjName& n);
    Row program(const ObjName& n);
    Row schedule(const ObjName& n);
    Row row(const QString& sql, const QVariantList& values);
    // Column names of a SELECT * on a base table, from the table definition.
    void loadColumnNames(const QString& sql);
    Row jobDefaults(const ObjName& n);
    static QString nlsEnv();
    QString scheduleTypeOf(const QString& repeatInterval, bool hasStart);
    QString jobType(const QString& t);
    QString programType(const QString& t);
    qint64 argumentCount(qint64 n);
    QString jobClass(const QString& text);
    ObjName usableProgram(const QString& text);
    ObjName usableSchedule(const QString& text);
    void checkEndDate(const ObjName& n, const QVariant& start, const QVariant& end);
    // The schedule a job follows, its own or its named schedule's.
    struct Plan
    {
        QString type; // IMMEDIATE, ONCE, CALENDAR, PLSQL, EVENT
        OraTime start, end;
        QString interval;
        QString owner; // whose schedules the interval's unqualified schedule names are
    };
    Plan planOf(const Row& j);
    // The next run of a calendaring expression through the server's evaluator; expressions that name stored
    // schedules are evaluated here, with owner's schedules resolved as they are stored now.
    // True for a schedule list (names of stored schedules, the combining clauses after them) that evaluates:
    // such a text is a calendar, though it does not begin with a clause.
    bool isScheduleList(const QString& text);
    calendar::ScheduleLookup scheduleLookup();
    std::optional<qint64> calendarNext(const QString& expression, const QString& owner, qint64 startMicros,
                                       qint64 afterMicros);
    qint64 nowUtc() const;
    // Fails as Oracle does for an interval that cannot be evaluated.
    void checkRepeatInterval(const QString& repeat);
    qint64 plsqlNextUtc(const QString& expression);
    // The job's next run strictly after afterUtc, within its end date. fresh: the job has just been enabled or
    // changed, so a start date counts as a run and a one-off job still has its run ahead.
    std::optional<qint64> nextRunUtc(const Row& j, qint64 afterUtc, bool fresh);
    QVariant storeUtc(const std::optional<qint64>& utc, const Row& j);
    // A run's start (a wall time in the server's zone) as LAST_START_DATE shows it: in the region of a job that
    // follows one, else in the server's zone.
    QVariant runStartText(qint64 wall, const Row& j);
    // NEXT_RUN_DATE after the job has been enabled or changed, from the calendar evaluator of the server.
    void refreshNextRun(const ObjName& n);

    // --- procedures ---
    void createJob(CallArgs& a);
    void createProgram(CallArgs& a);
    void createSchedule(CallArgs& a);
    void defineProgramArgument(CallArgs& a);
    void dropProgramArgument(CallArgs& a);
    void enforceProgramArguments(const ObjName& p);
    void enableProgram(const ObjName& p);
    // Checks what running the job needs: its program enabled, every argument with a value.
    void checkRunnable(const ObjName& n, const Row& j);
    void enableJob(const ObjName& n);
    QStringList nameList(const QString& list);
    void enable(CallArgs& a);
    bool running(const ObjName& n);
    QVector<ObjName> dependentJobs(const char* ownerCol, const char* nameCol, const ObjName& n);
    void disableJob(const ObjName& n, bool force);
    void disable(CallArgs& a);
    void dropJob(CallArgs& a);
    void dropDependent(const char* what, const char* table, const char* nameCol, const char* depOwner,
                       const char* depName, CallArgs& a, const char* param);

    // --- attributes ---
    void setAttribute(CallArgs& a, bool toNull);
    [[noreturn]] void badValue(const PValue& v, const QString& attr);
    QString boolAttr(const PValue& v, const QString& attr);
    qint64 numberAttr(const PValue& v, const QString& attr, qint64 lo, qint64 hi);
    QString textAttr(const PValue& v, const QString& attr);
    QVariant timeAttr(const PValue& v, const QString& attr);
    void setJobAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull);
    static QString raiseEvents(qint64 mask);
    void setProgramAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull);
    void setScheduleAttribute(const ObjName& n, const QString& attr, const PValue& v, bool toNull);

    // --- job arguments ---
    qint64 jobArgumentPosition(const Row& j, CallArgs& a, QString* argName);
    void setJobArgumentValue(CallArgs& a);
    void resetJobArgumentValue(CallArgs& a);

    // --- runs ---
    struct Outcome
    {
        double seconds = 0.05;
        int error = 0;
        QString message;
    };
    // The sandbox runs nothing: it only reads the duration and the failure an action asks for.
    static Outcome simulate(const QString& action);
    QString actionOf(const Row& j);
    qint64 nextLogId();
    void writeJobLog(const ObjName& n, const QString& operation, const QString& status, const QString& info,
                     qint64 logId = 0, qint64 at = 0);
    static int loggingRank(const QString& level);
    // The level that applies to the job's runs: its own or its class's, whichever logs more (0 OFF .. 3 FULL).
    int loggingLevel(const Row& j);
    // Counts a finished run and logs it as the logging level asks.
    void recordRun(const ObjName& n, qint64 start, qint64 end, const QString& status, int error, const QString& info,
                   const QString& operation = QStringLiteral("RUN"));
    void runJob(CallArgs& a);
    void finishRun(const ObjName& n, const QString& status, int error, const QString& info, bool stopped);
    // Brings the jobs up to the sandbox clock: background runs that have ended, then the scheduled runs that
    // are due, at most kMaxCatchUpRuns per job and request.
    void settle();
    // Tells the server when anything can next fall due, once a settle that found nothing to run has committed.
    void noteCaughtUp();
    void settleRunning();
    void runDueJobs();
    void runDue(const ObjName& n);
    // State, counters and next run after a scheduled run.
    void afterRun(const ObjName& n, qint64 start, qint64 end, const QString& status);
    // A job without further runs: dropped with auto_drop, else disabled.
    void complete(const ObjName& n, const Row& j);
    static constexpr int kMaxCatchUpRuns = 20;
    static constexpr int kMaxRetries = 6;
    static constexpr int kScheduledSession = 0; // SB_RUNNING.SESSION_ID of a run the scheduler started
    void stopJob(CallArgs& a);
    // Removes the job log rows matching where (and their run details), keeping the last days when days > 0.
    void purgeEntries(const QString& where, const QVariantList& values, qint64 days);
    void purgeLog(CallArgs& a);
    void purgeByClassHistory();
    void evaluateCalendarString(CallArgs& a);

private:
    Session& m_s;
    Server& m_srv;
    QString m_user;
    QStringList m_columns;
    // Set when runDueJobs found nothing due: the earliest next run of any job (UTC).
    std::optional<qint64> m_nextDue;
    // What settle leaves for noteCaughtUp.
    struct Settled
    {
        Server::StorageVersion version;
        qint64 runningEnd; // wall time
        qint64 nextDue;    // UTC
    };
    std::optional<Settled> m_settled;
};

} // namespace sandbox::sched
