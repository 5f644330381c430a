#include "Dictionary.h"

namespace sandbox {

namespace {
constexpr const char* V = "VARCHAR2";
constexpr const char* I = "INTEGER";
constexpr const char* TZ = "TIMESTAMP_TZ";
constexpr const char* IV = "INTERVAL_DS"; // DAY(9) TO SECOND(6)
constexpr const char* IV30 = "INTERVAL_DS_3_0";
constexpr const char* IV32 = "INTERVAL_DS_3_2";
// Columns the Express Edition of 10g lacks.
constexpr unsigned kNot10XE = kAllServers & ~S10XE;
constexpr unsigned k12 = S12 | S12XE;
} // namespace

unsigned serverBit(int version, bool xe)
{
    if (xe)
        return version == 11 ? S11XE : (version == 12 ? S12XE : S10XE);
    return version == 11 ? S11 : (version == 12 ? S12 : S10);
}

const QVector<TableDef>& schedulerTables()
{
    static const QVector<TableDef> tables = {
        {"SB_JOBS",
         "SCHEDULER_JOBS",
         {{"OWNER", V},
          {"JOB_NAME", V},
          {"JOB_SUBNAME", V},
          {"JOB_STYLE", V, kNot10XE},
          {"JOB_CREATOR", V},
          {"CLIENT_ID", V},
          {"GLOBAL_UID", V},
          {"PROGRAM_OWNER", V},
          {"PROGRAM_NAME", V},
          {"JOB_TYPE", V},
          {"JOB_ACTION", V},
          {"NUMBER_OF_ARGUMENTS", I},
          {"SCHEDULE_OWNER", V},
          {"SCHEDULE_NAME", V},
          {"SCHEDULE_TYPE", V},
          {"START_DATE", TZ},
          {"REPEAT_INTERVAL", V},
          {"EVENT_QUEUE_OWNER", V},
          {"EVENT_QUEUE_NAME", V},
          {"EVENT_QUEUE_AGENT", V},
          {"EVENT_CONDITION", V},
          {"EVENT_RULE", V},
          {"END_DATE", TZ},
          {"JOB_CLASS", V},
          {"ENABLED", V},
          {"AUTO_DROP", V},
          {"RESTARTABLE", V},
          {"STATE", V},
          {"JOB_PRIORITY", I},
          {"RUN_COUNT", I},
          {"MAX_RUNS", I},
          {"FAILURE_COUNT", I},
          {"MAX_FAILURES", I},
          {"RETRY_COUNT", I},
          {"LAST_START_DATE", TZ},
          {"LAST_RUN_DURATION", IV},
          {"NEXT_RUN_DATE", TZ},
          {"SCHEDULE_LIMIT", IV30},
          {"MAX_RUN_DURATION", IV30},
          {"LOGGING_LEVEL", V},
          {"STOP_ON_WINDOW_CLOSE", V},
          {"INSTANCE_STICKINESS", V},
          {"RAISE_EVENTS", V},
          {"SYSTEM", V},
          {"JOB_WEIGHT", I},
          {"NLS_ENV", V},
          {"SOURCE", V},
          {"DESTINATION", V},
          {"CREDENTIAL_OWNER", V, kNot10XE},
          {"CREDENTIAL_NAME", V, kNot10XE},
          {"INSTANCE_ID", I, kNot10XE},
          {"DEFERRED_DROP", V, kNot10XE},
          {"COMMENTS", V}}},
        {"SB_PROGRAMS",
         "SCHEDULER_PROGRAMS",
         {{"OWNER", V},
          {"PROGRAM_NAME", V},
          {"PROGRAM_TYPE", V},
          {"PROGRAM_ACTION", V},
          {"NUMBER_OF_ARGUMENTS", I},
          {"ENABLED", V},
          {"DETACHED", V, kFrom11},
          {"SCHEDULE_LIMIT", IV30, kNot10XE},
          {"PRIORITY", I},
          {"WEIGHT", I},
          {"MAX_RUNS", I, kNot10XE},
          {"MAX_FAILURES", I, kNot10XE},
          {"MAX_RUN_DURATION", IV30, kNot10XE},
          {"NLS_ENV", V, kNot10XE},
          {"COMMENTS", V}}},
        {"SB_PROGRAM_ARGS",
         "SCHEDULER_PROGRAM_ARGS",
         {{"OWNER", V},
          {"PROGRAM_NAME", V},
          {"ARGUMENT_NAME", V},
          {"ARGUMENT_POSITION", I},
          {"ARGUMENT_TYPE", V},
          {"METADATA_ATTRIBUTE", V},
          {"DEFAULT_VALUE", V},
          {"OUT_ARGUMENT", V}}},
        {"SB_JOB_ARGS",
         "SCHEDULER_JOB_ARGS",
         {{"OWNER", V},
          {"JOB_NAME", V},
          {"ARGUMENT_NAME", V},
          {"ARGUMENT_POSITION", I},
          {"ARGUMENT_TYPE", V},
          {"VALUE", V},
          {"OUT_ARGUMENT", V}}},
        {"SB_SCHEDULES",
         "SCHEDULER_SCHEDULES",
         {{"OWNER", V},
          {"SCHEDULE_NAME", V},
          {"SCHEDULE_TYPE", V},
          {"START_DATE", TZ},
          {"REPEAT_INTERVAL", V},
          {"EVENT_QUEUE_OWNER", V},
          {"EVENT_QUEUE_NAME", V},
          {"EVENT_QUEUE_AGENT", V},
          {"EVENT_CONDITION", V},
          {"FILE_WATCHER_OWNER", V, k12},
          {"FILE_WATCHER_NAME", V, k12},
          {"END_DATE", TZ},
          {"COMMENTS", V}}},
        {"SB_JOB_CLASSES",
         "SCHEDULER_JOB_CLASSES",
         {{"OWNER", V, k12},
          {"JOB_CLASS_NAME", V},
          {"RESOURCE_CONSUMER_GROUP", V},
          {"SERVICE", V},
          {"LOGGING_LEVEL", V},
          {"LOG_HISTORY", I},
          {"COMMENTS", V}}},
        {"SB_JOB_LOG",
         "SCHEDULER_JOB_LOG",
         {{"LOG_ID", I},
          {"LOG_DATE", TZ},
          {"OWNER", V},
          {"JOB_NAME", V},
          {"JOB_SUBNAME", V},
          {"JOB_CLASS", V},
          {"OPERATION", V},
          {"STATUS", V},
          {"USER_NAME", V},
          {"CLIENT_ID", V},
          {"GLOBAL_UID", V},
          {"CREDENTIAL_OWNER", V, kFrom11},
          {"CREDENTIAL_NAME", V, kFrom11},
          {"DESTINATION_OWNER", V, kFrom11},
          {"DESTINATION", V, kFrom11},
          {"ADDITIONAL_INFO", "CLOB"}}},
        {"SB_JOB_RUN_DETAILS",
         "SCHEDULER_JOB_RUN_DETAILS",
         {{"LOG_ID", I},
          {"LOG_DATE", TZ},
          {"OWNER", V},
          {"JOB_NAME", V},
          {"JOB_SUBNAME", V},
          {"STATUS", V},
          {"ERROR#", I},
          {"REQ_START_DATE", TZ},
          {"ACTUAL_START_DATE", TZ},
          {"RUN_DURATION", IV30},
          {"INSTANCE_ID", I},
          {"SESSION_ID", V},
          {"SLAVE_PID", V},
          {"CPU_USED", IV32},
          {"CREDENTIAL_OWNER", V, kFrom11},
          {"CREDENTIAL_NAME", V, kFrom11},
          {"DESTINATION_OWNER", V, kFrom11},
          {"DESTINATION", V, kFrom11},
          {"ADDITIONAL_INFO", V}}},
    };
    return tables;
}

QString createTableSql(const TableDef& t)
{
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        cols << QStringLiteral("\"%1\" %2").arg(QLatin1String(c.name), QLatin1String(c.type));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(QLatin1String(t.table), cols.join(QStringLiteral(", ")));
}

QStringList viewColumns(const TableDef& t, unsigned server, bool userView)
{
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        if (!(c.servers & server))
            continue;
        if (userView && QLatin1String(c.name) == QLatin1String("OWNER"))
            continue;
        cols << QStringLiteral("\"%1\"").arg(QLatin1String(c.name));
    }
    return cols;
}

} // namespace sandbox
