#include "OraValue.h"
#include "Server.h"

#include <QTimeZone>

#include <cmath>
#include <limits>
#include <tuple>

// The seeding API and the demo schema of a new sandbox file.
namespace sandbox {

namespace {

QVariant stored(const Server& s, const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime d = v.toDateTime();
        const TimeFields f{d.date().year(),   d.date().month(),  d.date().day(),        d.time().hour(),
                           d.time().minute(), d.time().second(), d.time().msec() * 1000};
        // A date-time in a region of the time-zone database ("Europe/Prague") is stored in that region, at its
        // own moment; UTC and fixed offsets keep meaning a wall time in the server's zone.
        if (d.timeSpec() == Qt::TimeZone && d.timeZone().id().contains('/'))
            if (const int region = regionId(QString::fromLatin1(d.timeZone().id()))) {
                const qint64 utc = microsOf(f).value_or(0) - qint64(d.offsetFromUtc()) * 1000000;
                return storeTime(makeRegionTime(utc, region));
            }
        return s.storeWall(microsOf(f).value_or(0), true);
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    return v;
}

void insertRow(Server& s, const QString& table, const QVariantMap& row)
{
    QStringList cols, marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << QLatin1Char('"') + it.key() + QLatin1Char('"');
        marks << QStringLiteral("?");
        values << stored(s, it.value());
    }
    s.storageExec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values);
}

QVariantMap merged(QVariantMap base, const QVariantMap& over)
{
    for (auto it = over.begin(); it != over.end(); ++it)
        base.insert(it.key().toUpper(), it.value());
    return base;
}

qint64 micros(const QDateTime& d)
{
    const TimeFields f{d.date().year(),   d.date().month(),  d.date().day(),        d.time().hour(),
                       d.time().minute(), d.time().second(), d.time().msec() * 1000};
    return microsOf(f).value_or(0);
}

} // namespace

void Server::addJob(const QString& owner, const QString& name, const QVariantMap& columns)
{
    const QVariantMap defaults{{"OWNER", owner},
                               {"JOB_NAME", name},
                               {"JOB_STYLE", QStringLiteral("REGULAR")},
                               {"JOB_CREATOR", owner},
                               {"JOB_TYPE", QStringLiteral("PLSQL_BLOCK")},
                               {"JOB_ACTION", QStringLiteral("begin null; end;")},
                               {"NUMBER_OF_ARGUMENTS", 0},
                               {"SCHEDULE_TYPE", QStringLiteral("IMMEDIATE")},
                               {"JOB_CLASS", QStringLiteral("DEFAULT_JOB_CLASS")},
                               {"ENABLED", QStringLiteral("FALSE")},
                               {"AUTO_DROP", QStringLiteral("FALSE")},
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
                               {"DEFERRED_DROP", QStringLiteral("FALSE")}};
    insertRow(*this, QStringLiteral("SB_JOBS"), merged(defaults, columns));
}

void Server::addProgram(const QString& owner, const QString& name, const QVariantMap& columns)
{
    const QVariantMap defaults{{"OWNER", owner},
                               {"PROGRAM_NAME", name},
                               {"PROGRAM_TYPE", QStringLiteral("PLSQL_BLOCK")},
                               {"PROGRAM_ACTION", QStringLiteral("begin null; end;")},
                               {"NUMBER_OF_ARGUMENTS", 0},
                               {"ENABLED", QStringLiteral("TRUE")},
                               {"DETACHED", QStringLiteral("FALSE")},
                               {"PRIORITY", 3},
                               {"WEIGHT", 1}};
    insertRow(*this, QStringLiteral("SB_PROGRAMS"), merged(defaults, columns));
}

void Server::addProgramArgument(const QString& owner, const QString& program, int position, const QVariantMap& columns)
{
    const QVariantMap defaults{{"OWNER", owner},
                               {"PROGRAM_NAME", program},
                               {"ARGUMENT_POSITION", position},
                               {"ARGUMENT_TYPE", QStringLiteral("VARCHAR2")},
                               {"OUT_ARGUMENT", QStringLiteral("FALSE")}};
    insertRow(*this, QStringLiteral("SB_PROGRAM_ARGS"), merged(defaults, columns));
}

void Server::addSchedule(const QString& owner, const QString& name, const QVariantMap& columns)
{
    const QVariantMap defaults{{"OWNER", owner},
                               {"SCHEDULE_NAME", name},
                               {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                               {"START_DATE", storeWall(nowMicros(), true)},
                               {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY")}};
    insertRow(*this, QStringLiteral("SB_SCHEDULES"), merged(defaults, columns));
}

void Server::addEventSchedule(const QString& owner, const QString& name, const QString& queueOwner,
                              const QString& queueName, const QString& condition)
{
    insertRow(*this, QStringLiteral("SB_SCHEDULES"),
              {{"OWNER", owner},
               {"SCHEDULE_NAME", name},
               {"SCHEDULE_TYPE", QStringLiteral("EVENT")},
               {"START_DATE", storeWall(nowMicros(), true)},
               {"EVENT_QUEUE_OWNER", queueOwner},
               {"EVENT_QUEUE_NAME", queueName},
               {"EVENT_CONDITION", condition}});
}

void Server::addJobClass(const QString& name, bool publicAccess, const QVariantMap& columns)
{
    const QVariantMap defaults{
        {"OWNER", QStringLiteral("SYS")}, {"JOB_CLASS_NAME", name}, {"LOGGING_LEVEL", QStringLiteral("RUNS")}};
    insertRow(*this, QStringLiteral("SB_JOB_CLASSES"), merged(defaults, columns));
    if (publicAccess)
        grantObject(QStringLiteral("SYS"), name, QStringLiteral("PUBLIC"));
}

void Server::addRun(const RunSeed& run)
{
    const auto ids = storageQuery(QStringLiteral("SELECT max(coalesce((SELECT max(LOG_ID) FROM SB_JOB_LOG), 0), "
                                                 "coalesce((SELECT max(LOG_ID) FROM SB_JOB_RUN_DETAILS), 0)) + 1"));
    const qint64 id = ids[0][0].toLongLong();
    const qint64 start = micros(run.start);
    const qint64 dur = qint64(std::llround(run.durationSeconds * 1e6));
    const qint64 end = start + dur;
    // The log names the class the job belongs to now.
    const auto cls = storageQuery(QStringLiteral("SELECT JOB_CLASS FROM SB_JOBS WHERE OWNER = ? AND JOB_NAME = ?"),
                                  {run.owner, run.jobName});
    const QString jobClass =
        cls.isEmpty() || cls[0][0].isNull() ? QStringLiteral("DEFAULT_JOB_CLASS") : cls[0][0].toString();
    insertRow(*this, QStringLiteral("SB_JOB_RUN_DETAILS"),
              {{"LOG_ID", id},
               {"LOG_DATE", storeWall(end, true)},
               {"OWNER", run.owner},
               {"JOB_NAME", run.jobName},
               {"STATUS", run.status},
               {"ERROR#", run.error},
               {"REQ_START_DATE", storeWall(start, true)},
               {"ACTUAL_START_DATE", storeWall(start, true)},
               {"RUN_DURATION", storeTime(makeInterval((dur / 1000000) * 1000000))},
               {"INSTANCE_ID", 1},
               {"SESSION_ID", QStringLiteral("101,7")},
               {"SLAVE_PID", QStringLiteral("4001")},
               {"CPU_USED", storeTime(makeInterval(qint64(std::llround(run.cpuSeconds * 1e6))))},
               {"ADDITIONAL_INFO", run.additionalInfo.isEmpty() ? QVariant() : QVariant(run.additionalInfo)}});
    insertRow(*this, QStringLiteral("SB_JOB_LOG"),
              {{"LOG_ID", id + 1},
               {"LOG_DATE", storeWall(end, true)},
               {"OWNER", run.owner},
               {"JOB_NAME", run.jobName},
               {"JOB_CLASS", jobClass},
               {"OPERATION", QStringLiteral("RUN")},
               {"STATUS", run.status},
               {"ADDITIONAL_INFO", run.additionalInfo.isEmpty() ? QVariant() : QVariant(run.additionalInfo)}});
}

void Server::addProcedure(const QString& owner, const QString& packageName, const QString& procedureName,
                          const QVector<ProcedureArgumentSeed>& arguments)
{
    const QString created = storeWall(nowMicros(), false);
    const QString objectName = packageName.isEmpty() ? procedureName : packageName;
    const QString objectType = packageName.isEmpty() ? QStringLiteral("PROCEDURE") : QStringLiteral("PACKAGE");
    auto existing =
        storageQuery(QStringLiteral("SELECT OBJECT_ID FROM SB_OBJECTS WHERE OWNER = ? AND OBJECT_NAME = ? AND "
                                    "OBJECT_TYPE = ?"),
                     {owner, objectName, objectType});
    qint64 objectId;
    if (existing.isEmpty()) {
        objectId = storageQuery(QStringLiteral("SELECT coalesce(max(OBJECT_ID), 70000) + 1 FROM SB_OBJECTS"))[0][0]
                       .toLongLong();
        insertRow(*this, QStringLiteral("SB_OBJECTS"),
                  {{"OWNER", owner},
                   {"OBJECT_NAME", objectName},
                   {"OBJECT_ID", objectId},
                   {"OBJECT_TYPE", objectType},
                   {"CREATED", created},
                   {"LAST_DDL_TIME", created},
                   {"TIMESTAMP", created.left(10) + QStringLiteral(":") + created.mid(11)},
                   {"STATUS", QStringLiteral("VALID")},
                   {"TEMPORARY", QStringLiteral("N")},
                   {"GENERATED", QStringLiteral("N")},
                   {"SECONDARY", QStringLiteral("N")}});
        if (!packageName.isEmpty()) {
            insertRow(*this, QStringLiteral("SB_OBJECTS"),
                      {{"OWNER", owner},
                       {"OBJECT_NAME", objectName},
                       {"OBJECT_ID", objectId + 1},
                       {"OBJECT_TYPE", QStringLiteral("PACKAGE BODY")},
                       {"CREATED", created},
                       {"LAST_DDL_TIME", created},
                       {"STATUS", QStringLiteral("VALID")},
                       {"TEMPORARY", QStringLiteral("N")},
                       {"GENERATED", QStringLiteral("N")},
                       {"SECONDARY", QStringLiteral("N")}});
            // The package itself has a row without a procedure name.
            insertRow(*this, QStringLiteral("SB_PROCEDURES"),
                      {{"OWNER", owner},
                       {"OBJECT_NAME", objectName},
                       {"OBJECT_ID", objectId},
                       {"SUBPROGRAM_ID", 0},
                       {"OBJECT_TYPE", objectType},
                       {"AGGREGATE", QStringLiteral("NO")},
                       {"PIPELINED", QStringLiteral("NO")},
                       {"PARALLEL", QStringLiteral("NO")},
                       {"INTERFACE", QStringLiteral("NO")},
                       {"DETERMINISTIC", QStringLiteral("NO")},
                       {"AUTHID", QStringLiteral("DEFINER")}});
        }
    } else {
        objectId = existing[0][0].toLongLong();
    }
    const qint64 subId =
        storageQuery(
            QStringLiteral("SELECT coalesce(max(SUBPROGRAM_ID), 0) + 1 FROM SB_PROCEDURES WHERE OBJECT_ID = ?"),
            {objectId})[0][0]
            .toLongLong();
    const auto overloads = storageQuery(QStringLiteral("SELECT count(*) FROM SB_PROCEDURES WHERE OBJECT_ID = ? AND "
                                                       "PROCEDURE_NAME = ?"),
                                        {objectId, procedureName})[0][0]
                               .toLongLong();
    // Overloads are numbered 1, 2, ... in the order they appear; a subprogram that is not overloaded has
    // none. The first one is numbered when the second arrives.
    if (!packageName.isEmpty() && overloads == 1) {
        storageExec(QStringLiteral("UPDATE SB_PROCEDURES SET OVERLOAD = '1' WHERE OBJECT_ID = ? AND "
                                   "PROCEDURE_NAME = ?"),
                    {objectId, procedureName});
        storageExec(QStringLiteral("UPDATE SB_ARGUMENTS SET OVERLOAD = '1' WHERE OBJECT_ID = ? AND OBJECT_NAME = ?"),
                    {objectId, procedureName});
    }
    const QVariant overload =
        packageName.isEmpty() || overloads == 0 ? QVariant() : QVariant(QString::number(overloads + 1));
    insertRow(*this, QStringLiteral("SB_PROCEDURES"),
              {{"OWNER", owner},
               {"OBJECT_NAME", objectName},
               {"PROCEDURE_NAME", packageName.isEmpty() ? QVariant() : QVariant(procedureName)},
               {"OBJECT_ID", objectId},
               {"SUBPROGRAM_ID", packageName.isEmpty() ? 1 : subId},
               {"OVERLOAD", overload},
               {"OBJECT_TYPE", objectType},
               {"AGGREGATE", QStringLiteral("NO")},
               {"PIPELINED", QStringLiteral("NO")},
               {"PARALLEL", QStringLiteral("NO")},
               {"INTERFACE", QStringLiteral("NO")},
               {"DETERMINISTIC", QStringLiteral("NO")},
               {"AUTHID", QStringLiteral("DEFINER")}});
    // Positions count the top-level arguments; the members of a record are numbered within it.
    int pos = 0, memberPos = 0, sequence = 0;
    for (const ProcedureArgumentSeed& a : arguments) {
        int position;
        if (a.dataLevel == 0) {
            position = ++pos;
            memberPos = 0;
        } else {
            position = ++memberPos;
        }
        insertRow(*this, QStringLiteral("SB_ARGUMENTS"),
                  {{"OWNER", owner},
                   {"OBJECT_NAME", procedureName},
                   {"PACKAGE_NAME", packageName.isEmpty() ? QVariant() : QVariant(packageName)},
                   {"OBJECT_ID", objectId},
                   {"OVERLOAD", overload},
                   {"SUBPROGRAM_ID", packageName.isEmpty() ? 1 : subId},
                   {"ARGUMENT_NAME", a.name},
                   {"POSITION", position},
                   {"SEQUENCE", ++sequence},
                   {"DATA_LEVEL", a.dataLevel},
                   {"DATA_TYPE", a.dataType},
                   {"DEFAULTED", QStringLiteral("N")},
                   {"IN_OUT", a.inOut},
                   {"PLS_TYPE", a.dataType}});
    }
    // Releases before 12 describe a procedure without arguments by one nameless row.
    if (arguments.isEmpty() && m_version < 12)
        insertRow(*this, QStringLiteral("SB_ARGUMENTS"),
                  {{"OWNER", owner},
                   {"OBJECT_NAME", procedureName},
                   {"PACKAGE_NAME", packageName.isEmpty() ? QVariant() : QVariant(packageName)},
                   {"OBJECT_ID", objectId},
                   {"OVERLOAD", overload},
                   {"SUBPROGRAM_ID", packageName.isEmpty() ? 1 : subId},
                   {"POSITION", 1},
                   {"SEQUENCE", 0},
                   {"DATA_LEVEL", 0},
                   {"DEFAULTED", QStringLiteral("N")},
                   {"IN_OUT", QStringLiteral("IN")}});
}

void Server::seedDemo()
{
    // Inside the creation of a new file this joins its transaction.
    StorageTransaction tx(*this);
    {
        const QString scott = QStringLiteral("SCOTT"), hr = QStringLiteral("HR");
        addUser(scott, QString(), {false, false, true});
        addUser(hr, QString(), {false, false, true});
        addUser(QStringLiteral("SYSTEM"), QString(), {false, false, true});
        grantRole(QStringLiteral("SYSTEM"), QStringLiteral("DBA"));
        addRole(QStringLiteral("SCHEDULER_ADMIN"));
        grantSystemPrivilege(QStringLiteral("SCHEDULER_ADMIN"), QStringLiteral("CREATE JOB"));
        grantSystemPrivilege(QStringLiteral("SCHEDULER_ADMIN"), QStringLiteral("EXECUTE ANY PROGRAM"));
        grantSystemPrivilege(QStringLiteral("SCHEDULER_ADMIN"), QStringLiteral("MANAGE SCHEDULER"));
        grantRole(scott, QStringLiteral("SCHEDULER_ADMIN"));
        grantSystemPrivilege(scott, QStringLiteral("CREATE JOB"));
        grantSystemPrivilege(scott, QStringLiteral("CREATE EXTERNAL JOB"));
        grantSystemPrivilege(hr, QStringLiteral("CREATE JOB"));
        addJobClass(QStringLiteral("BATCH_CLASS"), true, {{"COMMENTS", QStringLiteral("Nightly batch work")}});
        addJobClass(QStringLiteral("ADMIN_CLASS"), false, {{"LOGGING_LEVEL", QStringLiteral("FULL")}});

        addProcedure(scott, QString(), QStringLiteral("REFRESH_STATS"), {});
        addProcedure(scott, QString(), QStringLiteral("ARCHIVE_ORDERS"),
                     {{QStringLiteral("P_DAYS"), QStringLiteral("NUMBER")},
                      {QStringLiteral("P_TARGET"), QStringLiteral("VARCHAR2")}});
        addProcedure(scott, QStringLiteral("PKG_REPORTS"), QStringLiteral("DAILY_REPORT"),
                     {{QStringLiteral("P_DATE"), QStringLiteral("DATE")}});
        addProcedure(scott, QStringLiteral("PKG_REPORTS"), QStringLiteral("SEND_MAIL"),
                     {{QStringLiteral("P_TO"), QStringLiteral("VARCHAR2")},
                      {QStringLiteral("P_SUBJECT"), QStringLiteral("VARCHAR2")}});
        // A standalone procedure beside a package procedure of the same name that is overloaded.
        addProcedure(scott, QString(), QStringLiteral("LOAD_ORDERS"),
                     {{QStringLiteral("P_BATCH"), QStringLiteral("NUMBER")}});
        addProcedure(scott, QStringLiteral("PKG_LOAD"), QStringLiteral("LOAD_ORDERS"),
                     {{QStringLiteral("P_DAY"), QStringLiteral("DATE")}});
        addProcedure(
            scott, QStringLiteral("PKG_LOAD"), QStringLiteral("LOAD_ORDERS"),
            {{QStringLiteral("P_FROM"), QStringLiteral("DATE")}, {QStringLiteral("P_TO"), QStringLiteral("DATE")}});
        addProcedure(hr, QString(), QStringLiteral("PAYROLL_RUN"),
                     {{QStringLiteral("P_MONTH"), QStringLiteral("NUMBER")}});
        addProcedure(hr, QStringLiteral("PKG_HR"), QStringLiteral("SYNC_EMPLOYEES"), {});
        grantObject(hr, QStringLiteral("PAYROLL_RUN"), scott);
        grantObject(hr, QStringLiteral("PKG_HR"), scott);

        const qint64 now = nowMicros();
        const QString today = storeWall((now / kMicrosPerDay) * kMicrosPerDay, true);
        const QString tomorrow = storeWall((now / kMicrosPerDay + 1) * kMicrosPerDay + 2 * 3600000000LL, true);
        addProgram(scott, QStringLiteral("P_CLEANUP"),
                   {{"PROGRAM_TYPE", QStringLiteral("PLSQL_BLOCK")},
                    {"PROGRAM_ACTION", QStringLiteral("begin dbms_session.sleep(2); end;")},
                    {"COMMENTS", QStringLiteral("Removes old rows")}});
        addProgram(scott, QStringLiteral("P_ARCHIVE"),
                   {{"PROGRAM_TYPE", QStringLiteral("STORED_PROCEDURE")},
                    {"PROGRAM_ACTION", QStringLiteral("SCOTT.ARCHIVE_ORDERS")},
                    {"NUMBER_OF_ARGUMENTS", 2},
                    {"COMMENTS", QStringLiteral("Archives orders")}});
        addProgramArgument(scott, QStringLiteral("P_ARCHIVE"), 1,
                           {{"ARGUMENT_NAME", QStringLiteral("P_DAYS")},
                            {"ARGUMENT_TYPE", QStringLiteral("NUMBER")},
                            {"DEFAULT_VALUE", QStringLiteral("30")}});
        addProgramArgument(
            scott, QStringLiteral("P_ARCHIVE"), 2,
            {{"ARGUMENT_NAME", QStringLiteral("P_TARGET")}, {"ARGUMENT_TYPE", QStringLiteral("VARCHAR2")}});
        addProgram(scott, QStringLiteral("P_BACKUP"),
                   {{"PROGRAM_TYPE", QStringLiteral("EXECUTABLE")},
                    {"PROGRAM_ACTION", QStringLiteral("/usr/local/bin/backup.sh")},
                    {"ENABLED", QStringLiteral("FALSE")},
                    {"COMMENTS", QStringLiteral("Backup script")}});
        addProgram(hr, QStringLiteral("P_PAYROLL"),
                   {{"PROGRAM_TYPE", QStringLiteral("STORED_PROCEDURE")},
                    {"PROGRAM_ACTION", QStringLiteral("HR.PAYROLL_RUN")},
                    {"NUMBER_OF_ARGUMENTS", 1}});
        addProgramArgument(hr, QStringLiteral("P_PAYROLL"), 1,
                           {{"ARGUMENT_NAME", QStringLiteral("P_MONTH")}, {"ARGUMENT_TYPE", QStringLiteral("NUMBER")}});
        grantObject(hr, QStringLiteral("P_PAYROLL"), scott);

        addSchedule(scott, QStringLiteral("S_NIGHTLY"),
                    {{"START_DATE", today},
                     {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0")},
                     {"COMMENTS", QStringLiteral("Every night at two")}});
        addSchedule(scott, QStringLiteral("S_WORKDAYS"),
                    {{"START_DATE", today},
                     {"REPEAT_INTERVAL", QStringLiteral("FREQ=WEEKLY;BYDAY=MON,TUE,WED,THU,FRI;BYHOUR=7")},
                     {"COMMENTS", QStringLiteral("Working days in the morning")}});
        addSchedule(
            scott, QStringLiteral("S_ONCE"),
            {{"SCHEDULE_TYPE", QStringLiteral("ONCE")}, {"START_DATE", tomorrow}, {"REPEAT_INTERVAL", QVariant()}});
        addEventSchedule(scott, QStringLiteral("S_ON_FILE"), scott, QStringLiteral("FILE_EVENTS_Q"),
                         QStringLiteral("tab.user_data.event_name = 'FILE_ARRIVED'"));
        addSchedule(
            hr, QStringLiteral("S_MONTH_END"),
            {{"START_DATE", today}, {"REPEAT_INTERVAL", QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=-1;BYHOUR=22")}});

        addJob(scott, QStringLiteral("J_CLEANUP"),
               {{"PROGRAM_OWNER", scott},
                {"PROGRAM_NAME", QStringLiteral("P_CLEANUP")},
                {"JOB_TYPE", QVariant()},
                {"JOB_ACTION", QVariant()},
                {"SCHEDULE_OWNER", scott},
                {"SCHEDULE_NAME", QStringLiteral("S_NIGHTLY")},
                {"SCHEDULE_TYPE", QStringLiteral("NAMED")},
                {"ENABLED", QStringLiteral("TRUE")},
                {"STATE", QStringLiteral("SCHEDULED")},
                {"RUN_COUNT", 3},
                {"LAST_START_DATE", storeWall(now - kMicrosPerDay, true)},
                {"LAST_RUN_DURATION", QStringLiteral("+000000000 00:00:02.000000")},
                {"NEXT_RUN_DATE", tomorrow},
                {"COMMENTS", QStringLiteral("Nightly clean-up")}});
        // An enabled calendar job has its next run, as the server would have worked it out.
        std::optional<qint64> statsNext;
        if (m_nextRun)
            statsNext = m_nextRun(QStringLiteral("FREQ=HOURLY;INTERVAL=4"), (now / kMicrosPerDay) * kMicrosPerDay, now);
        addJob(scott, QStringLiteral("J_STATS"),
               {{"JOB_TYPE", QStringLiteral("STORED_PROCEDURE")},
                {"JOB_ACTION", QStringLiteral("SCOTT.REFRESH_STATS")},
                {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                {"START_DATE", today},
                {"REPEAT_INTERVAL", QStringLiteral("FREQ=HOURLY;INTERVAL=4")},
                {"JOB_CLASS", QStringLiteral("BATCH_CLASS")},
                {"ENABLED", QStringLiteral("TRUE")},
                {"STATE", QStringLiteral("SCHEDULED")},
                {"NEXT_RUN_DATE", statsNext ? QVariant(storeWall(*statsNext, true)) : QVariant()},
                {"COMMENTS", QStringLiteral("Statistics every four hours")}});
        addJob(scott, QStringLiteral("J_ARCHIVE"),
               {{"PROGRAM_OWNER", scott},
                {"PROGRAM_NAME", QStringLiteral("P_ARCHIVE")},
                {"JOB_TYPE", QVariant()},
                {"JOB_ACTION", QVariant()},
                {"NUMBER_OF_ARGUMENTS", 2},
                {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                {"START_DATE", today},
                {"REPEAT_INTERVAL", QStringLiteral("FREQ=WEEKLY;BYDAY=SUN")},
                {"STATE", QStringLiteral("DISABLED")},
                {"COMMENTS", QStringLiteral("Weekly archive, waiting for its target")}});
        addJob(scott, QStringLiteral("J_ONCE"),
               {{"JOB_ACTION", QStringLiteral("begin dbms_lock.sleep(5); end;")},
                {"SCHEDULE_TYPE", QStringLiteral("ONCE")},
                {"START_DATE", tomorrow},
                {"ENABLED", QStringLiteral("TRUE")},
                {"STATE", QStringLiteral("SCHEDULED")},
                {"AUTO_DROP", QStringLiteral("TRUE")},
                {"NEXT_RUN_DATE", tomorrow}});
        addJob(scott, QStringLiteral("J_FAILING"),
               {{"JOB_ACTION", QStringLiteral("begin raise_application_error(-20001, 'Source table missing'); end;")},
                {"SCHEDULE_TYPE", QStringLiteral("PLSQL")},
                {"START_DATE", today},
                {"REPEAT_INTERVAL", QStringLiteral("SYSTIMESTAMP + 1")},
                {"STATE", QStringLiteral("BROKEN")},
                {"FAILURE_COUNT", 3},
                {"MAX_FAILURES", 3},
                {"RUN_COUNT", 3}});
        addJob(scott, QStringLiteral("J_ON_FILE"),
               {{"JOB_ACTION", QStringLiteral("begin null; end;")},
                {"SCHEDULE_OWNER", scott},
                {"SCHEDULE_NAME", QStringLiteral("S_ON_FILE")},
                {"SCHEDULE_TYPE", QStringLiteral("NAMED")},
                {"ENABLED", QStringLiteral("TRUE")},
                {"STATE", QStringLiteral("SCHEDULED")}});
        addJob(scott, QStringLiteral("J_BACKUP"),
               {{"JOB_TYPE", QStringLiteral("EXECUTABLE")},
                {"JOB_ACTION", QStringLiteral("/usr/local/bin/backup.sh")},
                {"SCHEDULE_OWNER", scott},
                {"SCHEDULE_NAME", QStringLiteral("S_WORKDAYS")},
                {"SCHEDULE_TYPE", QStringLiteral("NAMED")},
                {"COMMENTS", QStringLiteral("Disabled backup")}});
        addJob(scott, QStringLiteral("J_ADHOC"),
               {{"JOB_ACTION", QStringLiteral("begin dbms_session.sleep(1); end;")},
                {"SCHEDULE_TYPE", QStringLiteral("IMMEDIATE")},
                {"COMMENTS", QStringLiteral("Runs when enabled")}});
        addJob(scott, QStringLiteral("J_ON_ORDER"),
               {{"JOB_ACTION", QStringLiteral("begin null; end;")},
                {"SCHEDULE_TYPE", QStringLiteral("EVENT")},
                {"START_DATE", today},
                {"EVENT_QUEUE_OWNER", scott},
                {"EVENT_QUEUE_NAME", QStringLiteral("ORDER_EVENTS_Q")},
                {"EVENT_CONDITION", QStringLiteral("tab.user_data.event_name = 'NEW_ORDER'")},
                {"ENABLED", QStringLiteral("TRUE")},
                {"STATE", QStringLiteral("SCHEDULED")}});
        addJob(hr, QStringLiteral("J_PAYROLL"),
               {{"PROGRAM_OWNER", hr},
                {"PROGRAM_NAME", QStringLiteral("P_PAYROLL")},
                {"JOB_TYPE", QVariant()},
                {"JOB_ACTION", QVariant()},
                {"NUMBER_OF_ARGUMENTS", 1},
                {"SCHEDULE_OWNER", hr},
                {"SCHEDULE_NAME", QStringLiteral("S_MONTH_END")},
                {"SCHEDULE_TYPE", QStringLiteral("NAMED")},
                {"ENABLED", QStringLiteral("TRUE")},
                {"STATE", QStringLiteral("SCHEDULED")}});
        // Three jobs on one program, and one that runs another owner's program of the same name.
        for (const auto& [name, interval, comments] :
             {std::tuple{"J_PURGE_TEMP", "FREQ=DAILY;BYHOUR=3", "Purges the temporary tables"},
              std::tuple{"J_PURGE_AUDIT", "FREQ=MONTHLY;BYMONTHDAY=1", "Purges the audit trail"}})
            addJob(scott, QString::fromLatin1(name),
                   {{"PROGRAM_OWNER", scott},
                    {"PROGRAM_NAME", QStringLiteral("P_CLEANUP")},
                    {"JOB_TYPE", QVariant()},
                    {"JOB_ACTION", QVariant()},
                    {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                    {"START_DATE", today},
                    {"REPEAT_INTERVAL", QString::fromLatin1(interval)},
                    {"STATE", QStringLiteral("DISABLED")},
                    {"COMMENTS", QString::fromLatin1(comments)}});
        addProgram(hr, QStringLiteral("P_CLEANUP"),
                   {{"PROGRAM_TYPE", QStringLiteral("PLSQL_BLOCK")},
                    {"PROGRAM_ACTION", QStringLiteral("begin null; end;")},
                    {"COMMENTS", QStringLiteral("Removes old personnel rows")}});
        addJob(scott, QStringLiteral("J_HR_CLEANUP"),
               {{"PROGRAM_OWNER", hr},
                {"PROGRAM_NAME", QStringLiteral("P_CLEANUP")},
                {"JOB_TYPE", QVariant()},
                {"JOB_ACTION", QVariant()},
                {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                {"START_DATE", today},
                {"REPEAT_INTERVAL", QStringLiteral("FREQ=WEEKLY;BYDAY=SAT")},
                {"STATE", QStringLiteral("DISABLED")},
                {"COMMENTS", QStringLiteral("Runs the personnel clean-up")}});
        // A schedule and a job in time-zone regions: they keep eight in the morning local time all year.
        const auto morningIn = [&](const char* name) {
            const int region = regionId(QString::fromLatin1(name));
            const qint64 nowUtc = now - qint64(m_tzMinutes) * 60000000;
            const qint64 localDay = makeRegionTime(nowUtc, region).micros / kMicrosPerDay;
            const qint64 wall = localDay * kMicrosPerDay + 8 * 3600000000LL;
            return makeRegionTime(regionUtcOfWallLenient(wall, region, std::numeric_limits<qint64>::min()), region);
        };
        const QString morning = QStringLiteral("FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0");
        addSchedule(scott, QStringLiteral("S_PRAGUE_MORNING"),
                    {{"START_DATE", storeTime(morningIn("Europe/Prague"))},
                     {"REPEAT_INTERVAL", morning},
                     {"COMMENTS", QStringLiteral("Every morning at eight in Prague")}});
        const OraTime newYork = morningIn("America/New_York");
        QVariant newYorkNext;
        if (m_nextRun) {
            const qint64 nowUtc = now - qint64(m_tzMinutes) * 60000000;
            const qint64 afterWall = makeRegionTime(nowUtc, newYork.region).micros;
            if (const auto next = m_nextRun(morning, newYork.micros, afterWall))
                newYorkNext =
                    storeTime(makeRegionTime(regionUtcOfWallLenient(*next, newYork.region, nowUtc), newYork.region));
        }
        addJob(scott, QStringLiteral("J_NY_MORNING"),
               {{"JOB_ACTION", QStringLiteral("begin null; end;")},
                {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                {"START_DATE", storeTime(newYork)},
                {"REPEAT_INTERVAL", morning},
                {"ENABLED", QStringLiteral("TRUE")},
                {"STATE", QStringLiteral("SCHEDULED")},
                {"NEXT_RUN_DATE", newYorkNext},
                {"COMMENTS", QStringLiteral("Opening report for New York")}});
        storageExec(QStringLiteral("INSERT INTO SB_JOB_ARGS VALUES ('HR', 'J_PAYROLL', 'P_MONTH', 1, 'NUMBER', '12', "
                                   "'FALSE')"));
        grantObject(hr, QStringLiteral("J_PAYROLL"), scott, QStringLiteral("ALTER"));

        const TimeFields f = fieldsOf(now);
        const QDateTime nowDt(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second));
        for (int d = 3; d >= 1; --d) {
            addRun({scott, QStringLiteral("J_CLEANUP"), nowDt.addDays(-d).addSecs(-3600 * 2), 2.0 + d, 0.4,
                    QStringLiteral("SUCCEEDED"), 0, QString()});
            addRun({scott, QStringLiteral("J_FAILING"), nowDt.addDays(-d), 0.3, 0.1, QStringLiteral("FAILED"), 20001,
                    QStringLiteral("ORA-20001: Source table missing")});
        }
        // A run longer than a day.
        addRun({hr, QStringLiteral("J_PAYROLL"), nowDt.addDays(-30), 26 * 3600.0, 4000.0, QStringLiteral("SUCCEEDED"),
                0, QString()});
        seedLoadHistory(nowDt);
    }
    tx.commit();
}

// A nightly load with four weeks of history for the statistics and the log: durations that vary, a few
// failures and one run of many hours (the run of more than a day is the payroll's).
void Server::seedLoadHistory(const QDateTime& now)
{
    const QString scott = QStringLiteral("SCOTT");
    const QString interval = QStringLiteral("FREQ=DAILY;BYHOUR=1;BYMINUTE=0;BYSECOND=0");
    const QDateTime start(now.date().addDays(-28), QTime(0, 0));
    int runs = 0, failures = 0;
    QDateTime lastStart;
    double lastDuration = 0;
    for (int d = 28; d >= 1; --d) {
        const QDateTime at(now.date().addDays(-d), QTime(1, 0));
        const bool failed = d == 25 || d == 17 || d == 16 || d == 4;
        double seconds = 600 + 37 * ((d * 7) % 11) + 12 * (d % 5);
        if (d == 10)
            seconds = 9 * 3600 + 1260;
        if (failed)
            seconds = 45 + d;
        addRun({scott, QStringLiteral("J_LOAD"), at, seconds, seconds * 0.6,
                failed ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED"), failed ? 20002 : 0,
                failed ? QStringLiteral("ORA-20002: Staging area full") : QString()});
        ++runs;
        failures += failed ? 1 : 0;
        lastStart = at;
        lastDuration = seconds;
    }
    const qint64 nowWall = micros(now);
    std::optional<qint64> next;
    if (m_nextRun)
        next = m_nextRun(interval, micros(start), nowWall);
    addJob(scott, QStringLiteral("J_LOAD"),
           {{"JOB_ACTION", QStringLiteral("begin dbms_session.sleep(900); end;")},
            {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
            {"START_DATE", storeWall(micros(start), true)},
            {"REPEAT_INTERVAL", interval},
            {"JOB_CLASS", QStringLiteral("BATCH_CLASS")},
            {"ENABLED", QStringLiteral("TRUE")},
            {"STATE", QStringLiteral("SCHEDULED")},
            {"RUN_COUNT", runs},
            {"FAILURE_COUNT", failures},
            {"LAST_START_DATE", storeWall(micros(lastStart), true)},
            {"LAST_RUN_DURATION", storeTime(makeInterval(qint64(lastDuration * 1e6)))},
            {"NEXT_RUN_DATE", next ? QVariant(storeWall(*next, true)) : QVariant()},
            {"COMMENTS", QStringLiteral("Nightly load into the warehouse")}});
    // The runs were seeded before the job existed; their log rows name its class.
    storageExec(QStringLiteral("UPDATE SB_JOB_LOG SET JOB_CLASS = 'BATCH_CLASS' WHERE OWNER = ? AND JOB_NAME = ?"),
                {scott, QStringLiteral("J_LOAD")});
}

} // namespace sandbox
