#include "core/QVXConnections.h"
#include "core/QVX_Job.h"
#include "core/QVX_Jobs.h"
#include "core/QVX_Program.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedule.h"
#include "core/QVX_Schedules.h"

#include "platform/Exception.h"
#include "platform/widgets/TreeView.h"

#include "ExpectedColumns.h"

#include <gtest/gtest.h>

// The list statements are compared as whole texts.

namespace {

struct Server
{
    int version;
    bool xe;
};
// Versions other than 11 and 12 behave as 10, on either edition.
const Server kServers[] = {{9, false}, {10, false}, {11, false}, {12, false}, {13, false},
                           {9, true},  {10, true},  {11, true},  {12, true},  {13, true}};
const TOwnerScope kScopes[] = {osUser, osAll, osDBA};
const QString kPrefix[] = {QStringLiteral("USER"), QStringLiteral("ALL"), QStringLiteral("DBA")};
// Column sets the boxes can yield: the members, unused bits, an unselected box and a byte-sized junk value.
const int kColumnScopes[] = {0, 1, 2, 3, 7, 8, -1, 255};

bool is10XE(const Server& s)
{
    return s.xe && s.version != 11 && s.version != 12;
}

QString expectedJobsColumns(const Server& s, int columnScope)
{
    switch (columnScope) {
    case 0:
        return is10XE(s) ? kJobsAll10XE : kJobsAllFull;
    case 1:
        return is10XE(s) ? kJobsShort10XE : kJobsShortFull;
    case 2:
        return is10XE(s) ? kJobsActivity10XE : kJobsActivityFull;
    default:
        return QString();
    }
}

// The select part: the owner column leads only in the ALL scope; with no column at all the
// separator after the last selected item is cut all the same.
QString selectPart(const QString& head, const QString& columns, TOwnerScope scope)
{
    QString s = head;
    if (!columns.isEmpty())
        s += (scope == osAll ? QStringLiteral("OWNER,") : QString()) + columns + QLatin1Char(',');
    s.chop(1);
    return s;
}

const char* const kTypeTexts[] = {nullptr, "PLSQL_BLOCK", "STORED_PROCEDURE", "EXECUTABLE", "CHAIN"};
const char* const kStateTexts[] = {nullptr,  "DISABLED", "RETRY SCHEDULED", "SCHEDULED", "RUNNING",      "COMPLETED",
                                   "BROKEN", "FAILED",   "REMOTE",          "SUCCEEDED", "CHAIN_STALLED"};
const char* const kScheduleTypeTexts[] = {nullptr, "IMMEDIATE", "ONCE",   "PLSQL",       "CALENDAR",
                                          "EVENT", "NAMED",     "WINDOW", "WINDOW_GROUP"};

QString expectedWhere(int type, int state, int scheduleType)
{
    if (type == 0 && state == 0 && scheduleType == 0)
        return QString();
    QString w = QStringLiteral(" where ");
    QStringList conditions;
    if (type)
        conditions << QStringLiteral("JOB_TYPE= '%1' ").arg(QLatin1String(kTypeTexts[type]));
    if (state)
        conditions << QStringLiteral("STATE= '%1' ").arg(QLatin1String(kStateTexts[state]));
    if (scheduleType)
        conditions << QStringLiteral("SCHEDULE_TYPE= '%1' ").arg(QLatin1String(kScheduleTypeTexts[scheduleType]));
    return w + QLatin1Char(' ') + conditions.join(QStringLiteral(" and "));
}

} // namespace

TEST(JobsListStatement, ExactTexts)
{
    struct Case
    {
        const char* what;
        Server server;
        TOwnerScope scope;
        int columnScope;
        TJobsType type;
        TJobsState state;
        TScheduleType scheduleType;
        QString expected;
    };
    const Case cases[] = {
        {"short, own jobs, no filter",
         {11, false},
         osUser,
         jcvsShortView,
         jtALL,
         jsALL,
         schtALL,
         QStringLiteral(
             " select ' ' x, STATE,JOB_NAME,ENABLED,PROGRAM_NAME,JOB_TYPE,JOB_ACTION,SCHEDULE_TYPE,REPEAT_INTERVAL, "
             "TO_CHAR(START_DATE) START_DATE, TO_CHAR(END_DATE) END_DATE, TO_CHAR(LAST_START_DATE) LAST_START_DATE,"
             "LAST_RUN_DURATION, TO_CHAR(NEXT_RUN_DATE) NEXT_RUN_DATE,AUTO_DROP,RESTARTABLE,JOB_PRIORITY,RUN_COUNT,"
             "MAX_RUNS,FAILURE_COUNT,MAX_FAILURES,RETRY_COUNT,SCHEDULE_LIMIT,MAX_RUN_DURATION,STOP_ON_WINDOW_CLOSE,"
             "DEFERRED_DROP,COMMENTS from USER_SCHEDULER_JOBS order by JOB_NAME")},
        {"activity, visible jobs of 10 XE, state filter only",
         {10, true},
         osAll,
         jcvActivity,
         jtALL,
         jsFAILED,
         schtALL,
         QStringLiteral(" select ' ' x, OWNER,STATE,JOB_NAME,ENABLED,JOB_TYPE,SCHEDULE_TYPE, TO_CHAR(START_DATE) "
                        "START_DATE, TO_CHAR(END_DATE) END_DATE, TO_CHAR(LAST_START_DATE) LAST_START_DATE,"
                        "LAST_RUN_DURATION, TO_CHAR(NEXT_RUN_DATE) NEXT_RUN_DATE,AUTO_DROP,RESTARTABLE,JOB_PRIORITY,"
                        "RUN_COUNT,MAX_RUNS,FAILURE_COUNT,MAX_FAILURES,RETRY_COUNT,SCHEDULE_LIMIT,MAX_RUN_DURATION,"
                        "COMMENTS from ALL_SCHEDULER_JOBS where  STATE= 'FAILED'  order by JOB_NAME")},
        {"retry state is sent as the dictionary spells it",
         {12, false},
         osDBA,
         jcvActivity,
         jtEXECUTABLE,
         jsRETRY_SCHEDULED,
         schtCALENDAR,
         QStringLiteral(" select ' ' x, STATE,JOB_NAME,ENABLED,JOB_TYPE,SCHEDULE_TYPE, TO_CHAR(START_DATE) "
                        "START_DATE, TO_CHAR(END_DATE) END_DATE, TO_CHAR(LAST_START_DATE) LAST_START_DATE,"
                        "LAST_RUN_DURATION, TO_CHAR(NEXT_RUN_DATE) NEXT_RUN_DATE,AUTO_DROP,RESTARTABLE,JOB_PRIORITY,"
                        "RUN_COUNT,MAX_RUNS,FAILURE_COUNT,MAX_FAILURES,RETRY_COUNT,SCHEDULE_LIMIT,MAX_RUN_DURATION,"
                        "DEFERRED_DROP,COMMENTS from DBA_SCHEDULER_JOBS where  JOB_TYPE= 'EXECUTABLE'  and "
                        "STATE= 'RETRY SCHEDULED'  and SCHEDULE_TYPE= 'CALENDAR'  order by JOB_NAME")},
        {"type and schedule type",
         {11, true},
         osUser,
         jcvActivity,
         jtCHAIN,
         jsALL,
         schtWINDOW_GROUP,
         QStringLiteral(" select ' ' x, STATE,JOB_NAME,ENABLED,JOB_TYPE,SCHEDULE_TYPE, TO_CHAR(START_DATE) "
                        "START_DATE, TO_CHAR(END_DATE) END_DATE, TO_CHAR(LAST_START_DATE) LAST_START_DATE,"
                        "LAST_RUN_DURATION, TO_CHAR(NEXT_RUN_DATE) NEXT_RUN_DATE,AUTO_DROP,RESTARTABLE,JOB_PRIORITY,"
                        "RUN_COUNT,MAX_RUNS,FAILURE_COUNT,MAX_FAILURES,RETRY_COUNT,SCHEDULE_LIMIT,MAX_RUN_DURATION,"
                        "DEFERRED_DROP,COMMENTS from USER_SCHEDULER_JOBS where  JOB_TYPE= 'CHAIN'  and "
                        "SCHEDULE_TYPE= 'WINDOW_GROUP'  order by JOB_NAME")},
        {"schedule type only",
         {12, true},
         osUser,
         255,
         jtALL,
         jsALL,
         schtEVENT,
         QStringLiteral(" select ' ' x, from USER_SCHEDULER_JOBS where  SCHEDULE_TYPE= 'EVENT'  order by JOB_NAME")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            jobsListStatement(c.server.version, c.server.xe, c.scope, c.columnScope, c.type, c.state, c.scheduleType),
            c.expected)
            << c.what;
}

TEST(JobsListStatement, EveryServerScopeColumnSetAndFilter)
{
    for (const Server& server : kServers)
        for (TOwnerScope scope : kScopes)
            for (int columnScope : kColumnScopes) {
                const QString head =
                    selectPart(QStringLiteral(" select ' ' x, "), expectedJobsColumns(server, columnScope), scope) +
                    QStringLiteral(" from ") + kPrefix[scope] + QStringLiteral("_SCHEDULER_JOBS");
                for (int type = jtALL; type <= jtCHAIN; ++type)
                    for (int state = jsALL; state <= jsCHAIN_STALLED; ++state)
                        for (int st = schtALL; st <= schtWINDOW_GROUP; ++st) {
                            const QString got =
                                jobsListStatement(server.version, server.xe, scope, columnScope, TJobsType(type),
                                                  TJobsState(state), TScheduleType(st));
                            const QString expected =
                                head + expectedWhere(type, state, st) + QStringLiteral(" order by JOB_NAME");
                            ASSERT_EQ(got, expected) << "version " << server.version << " xe " << server.xe << " scope "
                                                     << scope << " columns " << columnScope;
                        }
            }
}

TEST(ProgramsListStatement, EveryServerScopeAndColumnSet)
{
    EXPECT_EQ(programsListStatement(11, false, osAll, pcvsAll, QStringLiteral("PROGRAM_NAME")),
              QStringLiteral(" select OWNER,PROGRAM_NAME,PROGRAM_TYPE,PROGRAM_ACTION,NUMBER_OF_ARGUMENTS,ENABLED,"
                             "SCHEDULE_LIMIT,MAX_RUNS,MAX_FAILURES,MAX_RUN_DURATION,NLS_ENV,COMMENTS from "
                             "ALL_SCHEDULER_PROGRAMS order by PROGRAM_NAME "));
    EXPECT_EQ(programsListStatement(10, true, osUser, 3, QStringLiteral("PROGRAM_NAME")),
              QStringLiteral(" select from USER_SCHEDULER_PROGRAMS order by PROGRAM_NAME "));

    for (const Server& server : kServers)
        for (TOwnerScope scope : kScopes)
            for (int columnScope : kColumnScopes) {
                QString columns;
                if (columnScope == pcvsAll)
                    columns = is10XE(server) ? kProgramsAll10XE : kProgramsAllFull;
                else if (columnScope == pcvsShortView)
                    columns = kProgramsShort;
                const QString expected = selectPart(QStringLiteral(" select "), columns, scope) +
                                         QStringLiteral(" from ") + kPrefix[scope] +
                                         QStringLiteral("_SCHEDULER_PROGRAMS order by PROGRAM_TYPE ");
                ASSERT_EQ(programsListStatement(server.version, server.xe, scope, columnScope,
                                                QStringLiteral("PROGRAM_TYPE")),
                          expected)
                    << "version " << server.version << " xe " << server.xe << " scope " << scope << " columns "
                    << columnScope;
            }
}

TEST(SchedulesListStatement, EveryServerScopeAndColumnSet)
{
    EXPECT_EQ(schedulesListStatement(12, true, osAll, scvsAll, QStringLiteral("SCHEDULE_NAME")),
              QStringLiteral(" select OWNER,SCHEDULE_NAME,SCHEDULE_TYPE,START_DATE,REPEAT_INTERVAL,EVENT_QUEUE_OWNER,"
                             "EVENT_QUEUE_NAME,EVENT_QUEUE_AGENT,EVENT_CONDITION,FILE_WATCHER_OWNER,FILE_WATCHER_NAME,"
                             "END_DATE,COMMENTS from ALL_SCHEDULER_SCHEDULES  where SCHEDULE_TYPE= 'CALENDAR' or "
                             "SCHEDULE_TYPE= 'ONCE'  order by SCHEDULE_NAME "));
    EXPECT_EQ(schedulesListStatement(11, false, osUser, scvsShortView, QStringLiteral("SCHEDULE_NAME")),
              QStringLiteral(" select SCHEDULE_NAME,SCHEDULE_TYPE,START_DATE,REPEAT_INTERVAL,END_DATE,COMMENTS from "
                             "USER_SCHEDULER_SCHEDULES  where SCHEDULE_TYPE= 'CALENDAR' or SCHEDULE_TYPE= 'ONCE'  "
                             "order by SCHEDULE_NAME "));

    for (const Server& server : kServers)
        for (TOwnerScope scope : kScopes)
            for (int columnScope : kColumnScopes) {
                QString columns;
                if (columnScope == scvsAll)
                    columns = server.version == 12 ? kSchedulesAll12 : kSchedulesAll;
                else if (columnScope == scvsShortView)
                    columns = kSchedulesShort;
                const QString expected =
                    selectPart(QStringLiteral(" select "), columns, scope) + QStringLiteral(" from ") + kPrefix[scope] +
                    QStringLiteral("_SCHEDULER_SCHEDULES  where SCHEDULE_TYPE= 'CALENDAR' or SCHEDULE_TYPE= 'ONCE' "
                                   " order by START_DATE ");
                ASSERT_EQ(
                    schedulesListStatement(server.version, server.xe, scope, columnScope, QStringLiteral("START_DATE")),
                    expected)
                    << "version " << server.version << " xe " << server.xe << " scope " << scope << " columns "
                    << columnScope;
            }
}

TEST(FolderColumns, TheFolderAsksItsConnectionForVersionAndEdition)
{
    TORAConnection conn; // never connected: 10 Express
    TQVXJobs jobs;
    TQVXPrograms programs;
    TQVXSchedules schedules;
    jobs.SetDBEXPConnection(conn.DBEXPConnection());
    programs.SetDBEXPConnection(conn.DBEXPConnection());
    schedules.SetDBEXPConnection(conn.DBEXPConnection());
    const TJobsColumnDesc& jobStyle = JobsColumnDescs[19];
    const TProgramsColumnDesc& maxRuns = ProgramsColumnDescs[9];
    const TSchedulseColumnDesc& fileWatcher = SchedulesColumnDescs[10];
    ASSERT_EQ(jobStyle.Name, QStringLiteral("JOB_STYLE"));
    ASSERT_EQ(maxRuns.Name, QStringLiteral("MAX_RUNS"));
    ASSERT_EQ(fileWatcher.Name, QStringLiteral("FILE_WATCHER_NAME"));

    struct Case
    {
        int version;
        bool xe;
        bool jobStyle, maxRuns, fileWatcher;
    };
    const Case cases[] = {
        {10, true, false, false, false}, {10, false, true, true, false}, {11, true, true, true, false},
        {12, true, true, true, true},    {12, false, true, true, true},  {9, true, false, false, false},
    };
    for (const Case& c : cases) {
        conn.OraVersion = c.version;
        conn.XE = c.xe;
        EXPECT_EQ(jobs.CanUseColl(jobStyle), c.jobStyle) << c.version << " " << c.xe;
        EXPECT_EQ(programs.CanUseColl(maxRuns), c.maxRuns) << c.version << " " << c.xe;
        EXPECT_EQ(schedules.CanUseColl(fileWatcher), c.fileWatcher) << c.version << " " << c.xe;
    }
}

TEST(TreeObjects, TextsKindsAndIcons)
{
    TTreeView tree;
    auto* jobs = new TQVXJobs;
    auto* programs = new TQVXPrograms;
    auto* schedules = new TQVXSchedules;
    auto* job = new TQVXJob(QStringLiteral("J"), jsRETRY_SCHEDULED);
    auto* program = new TQVXProgram(QStringLiteral("P"), false);
    auto* schedule = new TQVXSchedule(QStringLiteral("S"));
    struct Case
    {
        TTreeObject* object;
        QString text;
        QString name;
        TqvxType type;
        int icon;
    };
    const Case cases[] = {
        {jobs, QStringLiteral("Jobs"), QString(), qvxOther, 3},
        {programs, QStringLiteral("Programs"), QString(), qvxOther, 10},
        {schedules, QStringLiteral("Schedules"), QString(), qvxOther, 8},
        {job, QStringLiteral("J"), QStringLiteral("J"), qvxJob, 15},
        {program, QStringLiteral("P"), QStringLiteral("P"), qvxProgram, 22},
        {schedule, QStringLiteral("S"), QStringLiteral("S"), qvxSchedule, 9},
    };
    for (const Case& c : cases) {
        // Not yet in the tree: setting the icon changes nothing and does not fail.
        c.object->SetTreeIcon(&tree);
        TTreeNode* n = tree.AddChild(nullptr, c.object->GetTreeText(), c.object, true);
        c.object->SetTreeIcon(&tree);
        EXPECT_EQ(n->Text(), c.text);
        EXPECT_EQ(c.object->ObjectName(), c.name);
        EXPECT_EQ(c.object->Objecttype(), c.type);
        EXPECT_EQ(n->ImageIndex(), c.icon) << c.text.toStdString();
        EXPECT_EQ(n->SelectedIndex(), c.icon);
        EXPECT_EQ(n->ExpandedIndex(), c.icon);
    }
    // Items have no children to read.
    EXPECT_THROW(job->ReadToTreeView(&tree, osUser, QString()), EAbstractError);
    EXPECT_THROW(program->ReadToTreeView(&tree, osUser, QString()), EAbstractError);
    EXPECT_THROW(schedule->ReadToTreeView(&tree, osUser, QString()), EAbstractError);
}
