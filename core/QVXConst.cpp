#include "QVXConst.h"

const std::array<QString, 3> OwnerScopePrefixes = {QStringLiteral("USER"), QStringLiteral("ALL"),
                                                   QStringLiteral("DBA")};

const std::array<QString, 5> JobsTypeNames = {QStringLiteral("All"), QStringLiteral("PLSQL_BLOCK"),
                                              QStringLiteral("STORED_PROCEDURE"), QStringLiteral("EXECUTABLE"),
                                              QStringLiteral("CHAIN")};

const std::array<QString, 11> JobsStateNames = {
    QStringLiteral("All"),       QStringLiteral("DISABLED"),     QStringLiteral("RETRY_SCHEDULED"),
    QStringLiteral("SCHEDULED"), QStringLiteral("RUNNING"),      QStringLiteral("COMPLETED"),
    QStringLiteral("BROKEN"),    QStringLiteral("FAILED"),       QStringLiteral("REMOTE"),
    QStringLiteral("SUCCEEDED"), QStringLiteral("CHAIN_STALLED")};

const std::array<QString, 9> ScheduleTypeNames = {
    QStringLiteral("All"),   QStringLiteral("IMMEDIATE"), QStringLiteral("ONCE"),
    QStringLiteral("PLSQL"), QStringLiteral("CALENDAR"),  QStringLiteral("EVENT"),
    QStringLiteral("NAMED"), QStringLiteral("WINDOW"),    QStringLiteral("WINDOW_GROUP")};

const std::array<QString, 6> SchedSystemPrivNames = {
    QStringLiteral("CREATE JOB"),          QStringLiteral("CREATE EXTERNAL JOB"), QStringLiteral("CREATE ANY JOB"),
    QStringLiteral("EXECUTE ANY PROGRAM"), QStringLiteral("EXECUTE ANY CLASS"),   QStringLiteral("MANAGE SCHEDULER")};

const QString RetryScheduledStateText = QStringLiteral("RETRY SCHEDULED");

QString JobStateFilterText(TJobsState state)
{
    if (state == jsRETRY_SCHEDULED)
        return RetryScheduledStateText;
    return JobsStateNames.at(state);
}

bool ColumnExistsOn(const TColumnFlags& f, int oracleVersion, bool isXE)
{
    if (isXE) {
        switch (oracleVersion) {
        case 11:
            return f.I11XE;
        case 12:
            return f.I12XE;
        default:
            return f.I10XE;
        }
    }
    switch (oracleVersion) {
    case 11:
        return f.I11;
    case 12:
        return f.I12;
    default:
        return f.I10;
    }
}

// Row order is the column order of the list statements and of the detail grids.
const std::array<TJobsColumnDesc, 53> DefaultJobsColumnDescs = {{
    {"OWNER", "Owner of the Scheduler job", bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 80, true, true, true,
     true, true, true, false},
    {"STATE",
     "Current state of the job: DISABLED, RETRY SCHEDULED, SCHEDULED, RUNNING, COMPLETED, BROKEN, FAILED, REMOTE, "
     "SUCCEEDED, CHAIN_STALLED",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 65, true, true, true, true, true, true, false},
    {"JOB_NAME", "Name of the Scheduler job", bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 91, true, true,
     true, true, true, true, false},
    {"ENABLED", "Indicates whether the job is enabled (TRUE) or disabled (FALSE)",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 51, true, true, true, true, true, true, false},
    {"PROGRAM_OWNER", "Owner of the program associated with the job", bit(jcvsAll), 98, true, true, true, true, true,
     true, false},
    {"PROGRAM_NAME", "Name of the program associated with the job", bit(jcvsAll) | bit(jcvsShortView), 90, true, true,
     true, true, true, true, false},
    {"JOB_TYPE", "Inline job action type: PLSQL_BLOCK, STORED_PROCEDURE, EXECUTABLE, CHAIN",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 75, true, true, true, true, true, true, false},
    {"JOB_ACTION", "Inline job action", bit(jcvsAll) | bit(jcvsShortView), 167, true, true, true, true, true, true,
     false},
    {"NUMBER_OF_ARGUMENTS", "Inline number of job arguments", bit(jcvsAll), 137, true, true, true, true, true, true,
     false},
    {"SCHEDULE_OWNER", "Owner of the schedule that the job uses (can be a window or a window group)", bit(jcvsAll), 103,
     true, true, true, true, true, true, false},
    {"SCHEDULE_NAME", "Name of the schedule that the job uses (can be a window or a window group)", bit(jcvsAll), 106,
     true, true, true, true, true, true, false},
    {"SCHEDULE_TYPE",
     "Type of the schedule that the job uses: IMMEDIATE, ONCE, PLSQL, CALENDAR, EVENT, NAMED, WINDOW, WINDOW_GROUP",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 88, true, true, true, true, true, true, false},
    {"REPEAT_INTERVAL", "Inline schedule PL/SQL expression or calendar string", bit(jcvsAll) | bit(jcvsShortView), 168,
     true, true, true, true, true, true, false},
    {"START_DATE", "Original scheduled start date of the job (for an inline schedule)",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 100, true, true, true, true, true, true, true},
    {"END_DATE", "Date after which the job will no longer run (for an inline schedule)",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 96, true, true, true, true, true, true, true},
    {"LAST_START_DATE", "Last date on which the job started running",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 104, true, true, true, true, true, true, true},
    {"LAST_RUN_DURATION", "Amount of time the job took to complete during the last run",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 117, true, true, true, true, true, true, false},
    {"NEXT_RUN_DATE", "Next date on which the job is scheduled to run",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 105, true, true, true, true, true, true, true},
    {"JOB_CLASS", "Name of the job class associated with the job", bit(jcvsAll), 113, true, true, true, true, true,
     true, false},
    {"JOB_STYLE", "Job style: REGULAR, LIGHTWEIGHT, VOLATILE", bit(jcvsAll), 68, true, true, true, false, true, true,
     false},
    {"AUTO_DROP", "Indicates whether the job will be dropped when it has completed (TRUE) or not (FALSE)",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 68, true, true, true, true, true, true, false},
    {"RESTARTABLE", "Indicates whether the job can be restarted (TRUE) or not (FALSE)",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 76, true, true, true, true, true, true, false},
    {"JOB_PRIORITY", "Priority of the job relative to other jobs in the same class",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 81, true, true, true, true, true, true, false},
    {"RUN_COUNT", "Number of times the job has run", bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 69, true,
     true, true, true, true, true, false},
    {"MAX_RUNS", "Maximum number of times the job is scheduled to run",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 60, true, true, true, true, true, true, false},
    {"FAILURE_COUNT", "Number of times the job has failed to run", bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity),
     88, true, true, true, true, true, true, false},
    {"MAX_FAILURES", "Number of times the job will be allowed to fail before being marked broken",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 81, true, true, true, true, true, true, false},
    {"RETRY_COUNT", "Number of times the job has retried, if it is retrying",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 78, true, true, true, true, true, true, false},
    {"SCHEDULE_LIMIT", "Time after which a job which has not run yet will be rescheduled",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 88, true, true, true, true, true, true, false},
    {"MAX_RUN_DURATION", "Maximum amount of time for which the job will be allowed to run",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 116, true, true, true, true, true, true, false},
    {"LOGGING_LEVEL", "Amount of logging that will be done pertaining to the job: OFF, RUNS, FAILED RUNS, FULL",
     bit(jcvsAll), 88, true, true, true, true, true, true, false},
    {"STOP_ON_WINDOW_CLOSE",
     "Indicates whether the job will stop if a window associated with the job closes (TRUE) or not (FALSE)",
     bit(jcvsAll) | bit(jcvsShortView), 141, true, true, true, true, true, true, false},
    {"INSTANCE_STICKINESS", "Indicates whether the job is sticky (TRUE) or not (FALSE)", bit(jcvsAll), 124, true, true,
     true, true, true, true, false},
    {"RAISE_EVENTS",
     "List of job events to raise for the job: JOB_STARTED, JOB_SUCCEEDED, JOB_FAILED, JOB_BROKEN, JOB_COMPLETED, "
     "JOB_STOPPED, JOB_SCH_LIM_REACHED, JOB_DISABLED, JOB_CHAIN_STALLED, JOB_OVER_MAX_DUR",
     bit(jcvsAll), 82, true, true, true, true, true, true, false},
    {"SYSTEM", " Indicates whether the job is a system job (TRUE) or not (FALSE)", bit(jcvsAll), 43, true, true, true,
     true, true, true, false},
    {"JOB_WEIGHT", " Weight of the job", bit(jcvsAll), 71, true, true, true, true, true, true, false},
    {"JOB_SUBNAME", "Subname of the Scheduler job (for a job running a chain step)", bit(jcvsAll), 91, true, true, true,
     true, true, true, false},
    {"NLS_ENV", " NLS environment of the job", bit(jcvsAll), 56, true, true, true, true, true, true, false},
    {"SOURCE", " Source global database identifier", bit(jcvsAll), 50, true, true, true, true, true, true, false},
    {"DESTINATION", " Destination that this job will run on", bit(jcvsAll), 77, true, true, true, true, true, true,
     false},
    {"CREDENTIAL_OWNER", " Owner of the credential to be used for an external job", bit(jcvsAll), 114, true, true, true,
     false, true, true, false},
    {"CREDENTIAL_NAME", " Name of the credential to be used for an external job", bit(jcvsAll), 104, true, true, true,
     false, true, true, false},
    {"INSTANCE_ID", " Instance on which the user requests the job to run", bit(jcvsAll), 72, true, true, true, false,
     true, true, false},
    {"DEFERRED_DROP",
     " Indicates whether the job will be dropped when completed due to user request (TRUE) or not (FALSE)",
     bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 91, true, true, true, false, true, true, false},
    {"JOB_CREATOR", "Original creator of the job", bit(jcvsAll), 83, true, true, true, true, true, true, false},
    {"CLIENT_ID", "Client identifier of the user creating the job", bit(jcvsAll), 57, true, true, true, true, true,
     true, false},
    {"GLOBAL_UID", "Global user identifier of the user creating the job", bit(jcvsAll), 67, true, true, true, true,
     true, true, false},
    {"EVENT_QUEUE_OWNER", "Owner of the source queue into which the event will be raised", bit(jcvsAll), 127, true,
     true, true, true, true, true, false},
    {"EVENT_QUEUE_NAME", "Name of the source queue into which the event will be raised", bit(jcvsAll), 111, true, true,
     true, true, true, true, false},
    {"EVENT_QUEUE_AGENT", "Name of the AQ agent used by the user on the event source queue (if it is a secure queue)",
     bit(jcvsAll), 117, true, true, true, true, true, true, false},
    {"EVENT_CONDITION", "Boolean expression used as the subscription rule for the event on the source queue",
     bit(jcvsAll), 104, true, true, true, true, true, true, false},
    {"EVENT_RULE", "Name of the rule used by the coordinator to trigger the event-based job", bit(jcvsAll), 70, true,
     true, true, true, true, true, false},
    {"COMMENTS", "Comments on the job", bit(jcvsAll) | bit(jcvsShortView) | bit(jcvActivity), 268, true, true, true,
     true, true, true, false},
}};
std::array<TJobsColumnDesc, 53> JobsColumnDescs = DefaultJobsColumnDescs;

const std::array<TSchedulseColumnDesc, 13> DefaultSchedulesColumnDescs = {{
    {"OWNER", "Owner of the Schedule", bit(scvsAll) | bit(scvsShortView), 60, true, true, true, true, true, true},
    {"SCHEDULE_NAME", "Name of the Schedule", bit(scvsAll) | bit(scvsShortView), 120, true, true, true, true, true,
     true},
    {"SCHEDULE_TYPE",
     "ONCE - repeat interval is null. CALENDAR - Oracle calendaring expression used as schedule. EVENT - event "
     "schedule.",
     bit(scvsAll) | bit(scvsShortView), 90, true, true, true, true, true, true},
    {"START_DATE", "Start date for the repeat interval", bit(scvsAll) | bit(scvsShortView), 80, true, true, true, true,
     true, true},
    {"REPEAT_INTERVAL", "Calendar syntax expression for the schedule", bit(scvsAll) | bit(scvsShortView), 100, true,
     true, true, true, true, true},
    {"EVENT_QUEUE_OWNER", "Owner of the source queue into which the event will be raised", bit(scvsAll), 80, true, true,
     true, true, true, true},
    {"EVENT_QUEUE_NAME", "Name of the source queue into which the event will be raised", bit(scvsAll), 80, true, true,
     true, true, true, true},
    {"EVENT_QUEUE_AGENT", "Name of the AQ agent used by the user on the event source queue (if it is a secure queue)",
     bit(scvsAll), 80, true, true, true, true, true, true},
    {"EVENT_CONDITION", "Boolean expression used as the subscription rule for the event on the source queue",
     bit(scvsAll), 100, true, true, true, true, true, true},
    {"FILE_WATCHER_OWNER", "Owner of the file watcher on which the schedule is based", bit(scvsAll), 60, false, false,
     true, false, false, true},
    {"FILE_WATCHER_NAME", "Name of the file watcher on which the schedule is based", bit(scvsAll), 80, false, false,
     true, false, false, true},
    {"END_DATE", "Cutoff date after which the schedule will not specify any dates", bit(scvsAll) | bit(scvsShortView),
     60, true, true, true, true, true, true},
    {"COMMENTS", "Comments on the schedule", bit(scvsAll) | bit(scvsShortView), 200, true, true, true, true, true,
     true},
}};
std::array<TSchedulseColumnDesc, 13> SchedulesColumnDescs = DefaultSchedulesColumnDescs;

const std::array<TProgramsColumnDesc, 14> DefaultProgramsColumnDescs = {{
    {"OWNER", "Owner of the Scheduler program", bit(pcvsAll) | bit(pcvsShortView), 70, true, true, true, true, true,
     true},
    {"PROGRAM_NAME", "Name of the Scheduler program", bit(pcvsAll) | bit(pcvsShortView), 160, true, true, true, true,
     true, true},
    {"PROGRAM_TYPE", "Type of the program action: PLSQL_BLOCK, STORED_PROCEDURE or EXECUTABLE",
     bit(pcvsAll) | bit(pcvsShortView), 90, true, true, true, true, true, true},
    {"PROGRAM_ACTION", "String specifying the program action", bit(pcvsAll) | bit(pcvsShortView), 200, true, true, true,
     true, true, true},
    {"NUMBER_OF_ARGUMENTS", "Number of arguments accepted by the program", bit(pcvsAll), 90, true, true, true, true,
     true, true},
    {"ENABLED", "Indicates whether the program is enabled (TRUE) or disabled (FALSE)",
     bit(pcvsAll) | bit(pcvsShortView), 50, true, true, true, true, true, true},
    {"SCHEDULE_LIMIT", "Maximum delay in running the program after the scheduled start", bit(pcvsAll), 90, true, true,
     true, false, true, true},
    {"PRIORITY", "Priority of the program", bit(pcvsAll), 60, false, false, false, false, false, false},
    {"WEIGHT", "Weight of the program", bit(pcvsAll), 50, false, false, false, false, false, false},
    {"MAX_RUNS", "Maximum number of runs of any job based on this program", bit(pcvsAll), 70, true, true, true, false,
     true, true},
    {"MAX_FAILURES", "Maximum number of failures of any job based on this program", bit(pcvsAll), 80, true, true, true,
     false, true, true},
    {"MAX_RUN_DURATION", "Maximum amount of time this program can run", bit(pcvsAll), 80, true, true, true, false, true,
     true},
    {"NLS_ENV", "NLS environment in which the program was created", bit(pcvsAll), 70, true, true, true, false, true,
     true},
    {"COMMENTS", "Comments on the program", bit(pcvsAll) | bit(pcvsShortView), 240, true, true, true, true, true, true},
}};
std::array<TProgramsColumnDesc, 14> ProgramsColumnDescs = DefaultProgramsColumnDescs;

TJobsState StrToJobState(const QString& text)
{
    for (size_t i = 0; i < JobsStateNames.size(); ++i)
        if (JobsStateNames[i] == text)
            return TJobsState(i);
    // The dictionary's own spelling of the retry state.
    if (text == RetryScheduledStateText)
        return jsRETRY_SCHEDULED;
    return jsALL;
}

int JobStateImageIndex(TJobsState state)
{
    switch (state) {
    case jsALL:
        return 17;
    case jsDISABLED:
        return 5;
    case jsRETRY_SCHEDULED:
    case jsSCHEDULED:
        return 15;
    case jsRUNNING:
        return 14;
    case jsCOMPLETED:
    case jsSUCCEEDED:
        return 16;
    case jsBROKEN:
        return 6;
    case jsFAILED:
        return 7;
    case jsREMOTE:
    case jsCHAIN_STALLED:
        return 4;
    }
    return 17;
}

TJobsType StrToJobType(const QString& text)
{
    for (size_t i = 0; i < JobsTypeNames.size(); ++i)
        if (JobsTypeNames[i] == text)
            return TJobsType(i);
    return jtPLSQL_BLOCK;
}
