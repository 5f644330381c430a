#include "SandboxFixture.h"

#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/DateTime.h"

// Jobs run on the sandbox clock: next run dates from the calendar evaluator, runs recorded when the
// database is next used, states and counters following as on Oracle. The clock starts at
// 05.03.2024 14:30:00 +01:00.
class ScheduledRunsTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
        DBMSScheduler->SetSQLConnection(scott);
        DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
        DBMSScheduler->SetLogSQLOnly(false);
    }
    void TearDown() override
    {
        DBMSScheduler->SetSQLConnection(nullptr);
        SandboxFixture::TearDown();
    }

    // A job of the given action and interval starting now, created as the program creates it.
    void createJob(const QString& name, const QString& action, const QString& interval, bool autoDrop = false,
                   TDateTime start = kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0),
                   const QString& jobClass = QStringLiteral("DEFAULT_JOB_CLASS"))
    {
        ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobOwnActionOwnSchedule{}, name, QStringLiteral("PLSQL_BLOCK"),
                                                    action, 0, start, interval, 0, jobClass, true, autoDrop,
                                                    QString()));
    }
    QString column(const QString& job, const QString& expression)
    {
        return scalar(scott, QStringLiteral("select %1 from USER_SCHEDULER_JOBS where JOB_NAME = :N").arg(expression),
                      {{QStringLiteral("N"), job}});
    }
    QString nextRun(const QString& job)
    {
        return column(job, QStringLiteral("nvl(to_char(NEXT_RUN_DATE, 'dd.mm.yyyy hh24:mi:ss'), 'none')"));
    }
    // The job's runs as "requested start STATUS", oldest first.
    QStringList runs(const QString& job)
    {
        auto q = open(scott,
                      QStringLiteral("select to_char(REQ_START_DATE, 'dd.mm.yyyy hh24:mi:ss') || ' ' || STATUS from "
                                     "USER_SCHEDULER_JOB_RUN_DETAILS where JOB_NAME = :N order by LOG_ID"),
                      {{QStringLiteral("N"), job}});
        QStringList r;
        for (; !q->Eof(); q->Next())
            r << q->Fields(0).AsString();
        return r;
    }
    QStringList logOperations(const QString& job)
    {
        auto q = open(scott,
                      QStringLiteral("select OPERATION || ' ' || nvl(STATUS, '-') from USER_SCHEDULER_JOB_LOG where "
                                     "JOB_NAME = :N order by LOG_ID"),
                      {{QStringLiteral("N"), job}});
        QStringList r;
        for (; !q->Eof(); q->Next())
            r << q->Fields(0).AsString();
        return r;
    }
    QString block(const QString& call) { return execRaw(scott, QStringLiteral("BEGIN\n  %1\nEND;").arg(call)); }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(ScheduledRunsTest, RepeatIntervalIsCheckedWhereverItIsSet)
{
    struct Case
    {
        const char* label;
        QString call;
        QString firstLine; // empty: accepted
    };
    const std::vector<Case> cases = {
        {"job, calendar",
         "DBMS_SCHEDULER.CREATE_JOB('A1', 'PLSQL_BLOCK', 'null;', repeat_interval => 'FREQ=DAILY; "
         "INTERVAL=2; BYHOUR=8; BYMINUTE=30; BYSECOND=0;');",
         QString()},
        {"job, bad hour",
         "DBMS_SCHEDULER.CREATE_JOB('A2', 'PLSQL_BLOCK', 'null;', repeat_interval => "
         "'FREQ=DAILY;BYHOUR=24');",
         "ORA-27"},
        {"job, no frequency", "DBMS_SCHEDULER.CREATE_JOB('A3', 'PLSQL_BLOCK', 'null;', repeat_interval => 'BYHOUR=8');",
         "ORA-27"},
        {"job, PL/SQL date",
         "DBMS_SCHEDULER.CREATE_JOB('A4', 'PLSQL_BLOCK', 'null;', repeat_interval => "
         "'trunc(sysdate) + 1 + 6/24');",
         QString()},
        {"job, PL/SQL date the sandbox cannot read",
         "DBMS_SCHEDULER.CREATE_JOB('A5', 'PLSQL_BLOCK', 'null;', repeat_interval => 'next_business_day(sysdate)');",
         "ORA-"},
        {"schedule, never matching",
         "DBMS_SCHEDULER.CREATE_SCHEDULE('S1', repeat_interval => "
         "'FREQ=YEARLY;BYMONTH=FEB;BYMONTHDAY=30');",
         "ORA-27419"},
        {"schedule, calendar", "DBMS_SCHEDULER.CREATE_SCHEDULE('S2', repeat_interval => 'freq=monthly;byday=-1 fri');",
         QString()},
        {"schedule attribute", "DBMS_SCHEDULER.SET_ATTRIBUTE('S2', 'repeat_interval', 'FREQ=WEEKLY;BYDAY=XYZ');",
         "ORA-27"},
        {"job attribute", "DBMS_SCHEDULER.SET_ATTRIBUTE('A1', 'repeat_interval', 'FREQ=MINUTELY;INTERVAL=0');",
         "ORA-27"},
        {"job attribute, valid", "DBMS_SCHEDULER.SET_ATTRIBUTE('A1', 'repeat_interval', 'FREQ=HOURLY;BYMINUTE=15');",
         QString()},
    };
    for (const Case& c : cases) {
        const QString error = block(c.call);
        if (c.firstLine.isEmpty()) {
            EXPECT_EQ(error, QString()) << c.label;
        } else {
            EXPECT_TRUE(error.startsWith(c.firstLine)) << c.label << ": " << error.toStdString();
            EXPECT_TRUE(error.contains(QLatin1String("\nORA-06512"))) << c.label;
        }
    }
    // A rejected change leaves the stored interval as it was.
    EXPECT_EQ(column(QStringLiteral("A1"), QStringLiteral("REPEAT_INTERVAL")),
              QStringLiteral("FREQ=HOURLY;BYMINUTE=15"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select REPEAT_INTERVAL from USER_SCHEDULER_SCHEDULES where "
                                           "SCHEDULE_NAME = 'S2'")),
              QStringLiteral("freq=monthly;byday=-1 fri"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME in ('A2', 'A3', "
                                           "'A5')")),
              QStringLiteral("0"));
}

TEST_F(ScheduledRunsTest, EnabledJobsShowTheirNextRun)
{
    ASSERT_EQ(block("DBMS_SCHEDULER.CREATE_SCHEDULE('NIGHTLY', start_date => TO_TIMESTAMP('06.03.2024 00:00', "
                    "'dd.mm.yyyy hh24:mi'), repeat_interval => 'FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0');"),
              QString());
    struct Case
    {
        const char* label;
        QString create;
        QString next;
    };
    const std::vector<Case> cases = {
        {"inline calendar",
         "DBMS_SCHEDULER.CREATE_JOB('C1', 'PLSQL_BLOCK', 'null;', repeat_interval => "
         "'FREQ=WEEKLY;BYDAY=MON;BYHOUR=9;BYMINUTE=0;BYSECOND=0', enabled => TRUE);",
         "11.03.2024 09:00:00"},
        {"calendar matching its start",
         "DBMS_SCHEDULER.CREATE_JOB('C2', 'PLSQL_BLOCK', 'null;', start_date => TO_TIMESTAMP('07.03.2024 10:00', "
         "'dd.mm.yyyy hh24:mi'), repeat_interval => 'FREQ=HOURLY', enabled => TRUE);",
         "07.03.2024 10:00:00"},
        {"named schedule",
         "DBMS_SCHEDULER.CREATE_JOB('C3', 'PLSQL_BLOCK', 'null;', schedule_name => 'NIGHTLY', enabled => TRUE);",
         "06.03.2024 02:00:00"},
        {"once",
         "DBMS_SCHEDULER.CREATE_JOB('C4', 'PLSQL_BLOCK', 'null;', start_date => TO_TIMESTAMP('08.03.2024 "
         "12:00', 'dd.mm.yyyy hh24:mi'), enabled => TRUE);",
         "08.03.2024 12:00:00"},
        {"PL/SQL date from a later start",
         "DBMS_SCHEDULER.CREATE_JOB('C5', 'PLSQL_BLOCK', 'null;', start_date => TO_TIMESTAMP('09.03.2024 06:00', "
         "'dd.mm.yyyy hh24:mi'), repeat_interval => 'sysdate + 1', enabled => TRUE);",
         "09.03.2024 06:00:00"},
        {"calendar past its end",
         "DBMS_SCHEDULER.CREATE_JOB('C6', 'PLSQL_BLOCK', 'null;', repeat_interval => 'FREQ=YEARLY;BYMONTH=12', "
         "end_date => TO_TIMESTAMP('01.06.2024', 'dd.mm.yyyy'), enabled => TRUE);",
         "none"},
        {"disabled", "DBMS_SCHEDULER.CREATE_JOB('C7', 'PLSQL_BLOCK', 'null;', repeat_interval => 'FREQ=DAILY');",
         "none"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(block(c.create), QString()) << c.label;
        const QString name = c.create.section(QLatin1Char('\''), 1, 1);
        EXPECT_EQ(nextRun(name), c.next) << c.label;
    }
    // A changed schedule moves the next run of the jobs on it.
    ASSERT_EQ(block("DBMS_SCHEDULER.SET_ATTRIBUTE('NIGHTLY', 'repeat_interval', 'FREQ=DAILY;BYHOUR=3');"), QString());
    EXPECT_EQ(nextRun(QStringLiteral("C3")), QStringLiteral("06.03.2024 03:00:00"));
    ASSERT_EQ(block("DBMS_SCHEDULER.DISABLE('C1');"), QString());
    EXPECT_EQ(nextRun(QStringLiteral("C1")), QStringLiteral("none"));
}

TEST_F(ScheduledRunsTest, PassingTheClockRunsTheJob)
{
    createJob(QStringLiteral("HOURLY"), QStringLiteral("begin null; end;"), QStringLiteral("FREQ=HOURLY;INTERVAL=1"));
    EXPECT_EQ(nextRun(QStringLiteral("HOURLY")), QStringLiteral("05.03.2024 14:30:00"));
    // A frozen clock starts nothing.
    EXPECT_EQ(column(QStringLiteral("HOURLY"), QStringLiteral("RUN_COUNT")), QStringLiteral("0"));
    server->advanceClock(3 * 3600 + 10);
    EXPECT_EQ(runs(QStringLiteral("HOURLY")),
              (QStringList{"05.03.2024 14:30:00 SUCCEEDED", "05.03.2024 15:30:00 SUCCEEDED",
                           "05.03.2024 16:30:00 SUCCEEDED", "05.03.2024 17:30:00 SUCCEEDED"}));
    EXPECT_EQ(column(QStringLiteral("HOURLY"), QStringLiteral("RUN_COUNT")), QStringLiteral("4"));
    EXPECT_EQ(column(QStringLiteral("HOURLY"), QStringLiteral("STATE")), QStringLiteral("SCHEDULED"));
    EXPECT_EQ(column(QStringLiteral("HOURLY"), QStringLiteral("to_char(LAST_START_DATE, 'hh24:mi:ss')")),
              QStringLiteral("17:30:00"));
    EXPECT_EQ(nextRun(QStringLiteral("HOURLY")), QStringLiteral("05.03.2024 18:30:00"));
    EXPECT_EQ(logOperations(QStringLiteral("HOURLY")).size(), 4);
}

TEST_F(ScheduledRunsTest, StatesFollowTheRuns)
{
    struct Case
    {
        const char* label;
        QString action;
        QString interval;
        QStringList attributes; // set_attribute calls after creation, before enabling again
        bool autoDrop;
        double advance;
        QString state; // "<no row>" when dropped
        QString runCount, failureCount;
        QString next;
    };
    const QString fail = QStringLiteral("begin raise_application_error(-20001, 'no'); end;");
    const std::vector<Case> cases = {
        {"max_runs",
         "begin null; end;",
         "FREQ=HOURLY",
         {"'max_runs', 2"},
         false,
         5 * 3600,
         "COMPLETED",
         "2",
         "0",
         "none"},
        {"max_runs with auto_drop",
         "begin null; end;",
         "FREQ=HOURLY",
         {"'max_runs', 2"},
         true,
         5 * 3600,
         "<no row>",
         "",
         "",
         ""},
        {"end date",
         "begin null; end;",
         "FREQ=DAILY",
         {"'end_date', TO_TIMESTAMP('07.03.2024 20:00', 'dd.mm.yyyy hh24:mi')"},
         false,
         10 * 86400,
         "COMPLETED",
         "3",
         "0",
         "none"},
        {"max_failures", fail, "FREQ=HOURLY", {"'max_failures', 2"}, false, 5 * 3600, "BROKEN", "2", "2", "none"},
        {"restartable failure",
         fail,
         "FREQ=DAILY",
         {"'restartable', TRUE"},
         false,
         0.5,
         "RETRY SCHEDULED",
         "1",
         "1",
         "05.03.2024 14:30:01"},
        {"failures below the limit",
         fail,
         "FREQ=HOURLY",
         {},
         false,
         2 * 3600 + 1,
         "SCHEDULED",
         "3",
         "3",
         "05.03.2024 17:30:00"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)));
        const QString name = QStringLiteral("S%1").arg(++i);
        createJob(name, c.action, c.interval, c.autoDrop);
        for (const QString& a : c.attributes)
            ASSERT_EQ(block(QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE('%1', %2);").arg(name, a)), QString());
        server->advanceClock(c.advance);
        EXPECT_EQ(column(name, QStringLiteral("STATE")), c.state);
        if (c.state == QLatin1String("<no row>")) {
            // The log outlives the dropped job.
            EXPECT_EQ(runs(name).size(), 2);
            continue;
        }
        EXPECT_EQ(column(name, QStringLiteral("RUN_COUNT")), c.runCount);
        EXPECT_EQ(column(name, QStringLiteral("FAILURE_COUNT")), c.failureCount);
        EXPECT_EQ(nextRun(name), c.next);
        const bool over = c.state == QLatin1String("COMPLETED") || c.state == QLatin1String("BROKEN");
        EXPECT_EQ(column(name, QStringLiteral("ENABLED")), over ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
    }
}

TEST_F(ScheduledRunsTest, RetriesAreLoggedAsRetryRuns)
{
    createJob(QStringLiteral("FLAKY"), QStringLiteral("begin raise_application_error(-20001, 'no'); end;"),
              QStringLiteral("FREQ=DAILY"));
    ASSERT_EQ(block("DBMS_SCHEDULER.SET_ATTRIBUTE('FLAKY', 'restartable', TRUE);"), QString());
    ASSERT_EQ(block("DBMS_SCHEDULER.SET_ATTRIBUTE('FLAKY', 'logging_level', DBMS_SCHEDULER.LOGGING_FULL);"), QString());
    server->advanceClock(5);
    EXPECT_EQ(runs(QStringLiteral("FLAKY")), (QStringList{"05.03.2024 14:30:00 FAILED", "05.03.2024 14:30:01 FAILED"}));
    EXPECT_EQ(logOperations(QStringLiteral("FLAKY")), (QStringList{"RUN FAILED", "RETRY_RUN FAILED"}));
    EXPECT_EQ(column(QStringLiteral("FLAKY"), QStringLiteral("RETRY_COUNT")), QStringLiteral("2"));
    EXPECT_EQ(nextRun(QStringLiteral("FLAKY")), QStringLiteral("05.03.2024 14:30:11"));
}

TEST_F(ScheduledRunsTest, LoggingLevelDecidesWhatIsLogged)
{
    // The more detailed of the job's and its class's level applies.
    server->addJobClass(QStringLiteral("QUIET"), true, {{QStringLiteral("LOGGING_LEVEL"), QStringLiteral("OFF")}});
    struct Case
    {
        const char* level;
        const char* jobClass;
        QStringList expected;
    };
    const QStringList all = {"05.03.2024 14:30:00 SUCCEEDED", "05.03.2024 15:30:00 FAILED",
                             "05.03.2024 16:30:00 SUCCEEDED"};
    const std::vector<Case> cases = {
        {"LOGGING_OFF", "QUIET", {}},
        {"LOGGING_FAILED_RUNS", "QUIET", {"05.03.2024 15:30:00 FAILED"}},
        {"LOGGING_RUNS", "QUIET", all},
        {"LOGGING_OFF", "DEFAULT_JOB_CLASS", all},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " in " + c.jobClass);
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)));
        const QString name = QStringLiteral("L%1").arg(++i);
        createJob(name, QStringLiteral("begin null; end;"), QStringLiteral("FREQ=HOURLY"), false,
                  kalyx::encodeDateTime(2024, 3, 5, 14, 30, 0), QLatin1String(c.jobClass));
        ASSERT_EQ(block(QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE('%1', 'logging_level', DBMS_SCHEDULER.%2);")
                            .arg(name, QLatin1String(c.level))),
                  QString());
        server->advanceClock(10);
        // Only the run at 15:30 fails.
        ASSERT_EQ(block(QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE('%1', 'job_action', "
                                       "'begin raise_application_error(-20001, ''no''); end;');")
                            .arg(name)),
                  QString());
        server->advanceClock(3600);
        ASSERT_EQ(
            block(QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE('%1', 'job_action', 'begin null; end;');").arg(name)),
            QString());
        server->advanceClock(3600);
        EXPECT_EQ(runs(name), c.expected);
        EXPECT_EQ(logOperations(name).size(), c.expected.size());
        // Unlogged runs still count.
        EXPECT_EQ(column(name, QStringLiteral("RUN_COUNT")), QStringLiteral("3"));
        EXPECT_EQ(column(name, QStringLiteral("FAILURE_COUNT")), QStringLiteral("1"));
    }
}

TEST_F(ScheduledRunsTest, MissedRunsBeyondTheCatchUpAreSkipped)
{
    createJob(QStringLiteral("MINUTELY"), QStringLiteral("begin null; end;"), QStringLiteral("FREQ=MINUTELY"));
    server->advanceClock(365.0 * 86400 + 30);
    const QStringList r = runs(QStringLiteral("MINUTELY"));
    ASSERT_FALSE(r.isEmpty());
    EXPECT_LT(r.size(), 1000);
    EXPECT_EQ(r.first(), QStringLiteral("05.03.2024 14:30:00 SUCCEEDED"));
    EXPECT_EQ(column(QStringLiteral("MINUTELY"), QStringLiteral("RUN_COUNT")), QString::number(r.size()));
    // The next run is the first one after now, not the first one missed.
    EXPECT_EQ(nextRun(QStringLiteral("MINUTELY")), QStringLiteral("05.03.2025 14:31:00"));
    server->advanceClock(60);
    EXPECT_EQ(runs(QStringLiteral("MINUTELY")).last(), QStringLiteral("05.03.2025 14:31:00 SUCCEEDED"));
}

TEST_F(ScheduledRunsTest, ALongRunRunsOnAndSkipsTheRunsItOverlaps)
{
    createJob(QStringLiteral("LONG"), QStringLiteral("begin dbms_session.sleep(5400); end;"),
              QStringLiteral("FREQ=HOURLY"));
    server->advanceClock(60);
    EXPECT_EQ(column(QStringLiteral("LONG"), QStringLiteral("STATE")), QStringLiteral("RUNNING"));
    EXPECT_EQ(runs(QStringLiteral("LONG")), QStringList());
    server->advanceClock(5400);
    EXPECT_EQ(runs(QStringLiteral("LONG")), QStringList{QStringLiteral("05.03.2024 14:30:00 SUCCEEDED")});
    EXPECT_EQ(column(QStringLiteral("LONG"), QStringLiteral("LAST_RUN_DURATION")),
              QStringLiteral("+000000000 01:30:00.000000"));
    // 15:30 fell inside the run and is skipped.
    EXPECT_EQ(column(QStringLiteral("LONG"), QStringLiteral("STATE")), QStringLiteral("SCHEDULED"));
    EXPECT_EQ(nextRun(QStringLiteral("LONG")), QStringLiteral("05.03.2024 16:30:00"));

    // Disabled with force while the 16:30 run is on, it stays disabled when the run ends.
    server->advanceClock(3600);
    ASSERT_EQ(column(QStringLiteral("LONG"), QStringLiteral("STATE")), QStringLiteral("RUNNING"));
    ASSERT_EQ(block("DBMS_SCHEDULER.DISABLE('LONG', force => TRUE);"), QString());
    server->advanceClock(2 * 3600);
    EXPECT_EQ(column(QStringLiteral("LONG"), QStringLiteral("STATE || ' ' || RUN_COUNT")),
              QStringLiteral("DISABLED 2"));
    EXPECT_EQ(nextRun(QStringLiteral("LONG")), QStringLiteral("none"));
}

TEST_F(ScheduledRunsTest, OneOffJobRunsOnceAndEndsInTheStateOfItsRun)
{
    createJob(QStringLiteral("ONCE_OK"), QStringLiteral("begin null; end;"), QStringLiteral("NULL"), false,
              kalyx::encodeDateTime(2024, 3, 5, 16, 0, 0));
    createJob(QStringLiteral("ONCE_BAD"), QStringLiteral("begin raise_application_error(-20001, 'no'); end;"),
              QStringLiteral("NULL"), false, kalyx::encodeDateTime(2024, 3, 5, 16, 0, 0));
    createJob(QStringLiteral("ONCE_DROP"), QStringLiteral("begin null; end;"), QStringLiteral("NULL"), true,
              kalyx::encodeDateTime(2024, 3, 5, 16, 0, 0));
    EXPECT_EQ(nextRun(QStringLiteral("ONCE_OK")), QStringLiteral("05.03.2024 16:00:00"));
    server->advanceClock(86400);
    EXPECT_EQ(column(QStringLiteral("ONCE_OK"), QStringLiteral("STATE || ' ' || ENABLED || ' ' || RUN_COUNT")),
              QStringLiteral("SUCCEEDED FALSE 1"));
    EXPECT_EQ(column(QStringLiteral("ONCE_BAD"), QStringLiteral("STATE || ' ' || ENABLED || ' ' || FAILURE_COUNT")),
              QStringLiteral("FAILED FALSE 1"));
    EXPECT_EQ(column(QStringLiteral("ONCE_DROP"), QStringLiteral("STATE")), QStringLiteral("<no row>"));
    EXPECT_EQ(runs(QStringLiteral("ONCE_DROP")), QStringList{QStringLiteral("05.03.2024 16:00:00 SUCCEEDED")});
}

TEST_F(ScheduledRunsTest, PlsqlIntervalIsEvaluatedWhenTheRunIsRecorded)
{
    createJob(QStringLiteral("PLSQL_DATE"), QStringLiteral("begin null; end;"), QStringLiteral("sysdate + 1/24"));
    EXPECT_EQ(column(QStringLiteral("PLSQL_DATE"), QStringLiteral("SCHEDULE_TYPE")), QStringLiteral("PLSQL"));
    EXPECT_EQ(nextRun(QStringLiteral("PLSQL_DATE")), QStringLiteral("05.03.2024 14:30:00"));
    server->advanceClock(600);
    EXPECT_EQ(runs(QStringLiteral("PLSQL_DATE")), QStringList{QStringLiteral("05.03.2024 14:30:00 SUCCEEDED")});
    // An hour after the clock at the time the run was recorded.
    EXPECT_EQ(nextRun(QStringLiteral("PLSQL_DATE")), QStringLiteral("05.03.2024 15:40:00"));
}

TEST_F(ScheduledRunsTest, AScheduleThatCannotBeEvaluatedStopsOnlyItsJob)
{
    // Seeded as stored, without the checks a call makes.
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("BAD"),
                   {{QStringLiteral("JOB_ACTION"), QStringLiteral("begin null; end;")},
                    {QStringLiteral("SCHEDULE_TYPE"), QStringLiteral("CALENDAR")},
                    {QStringLiteral("START_DATE"), QDateTime(QDate(2024, 3, 5), QTime(14, 0), QTimeZone(3600))},
                    {QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=DAILY;BYHOUR=99")},
                    {QStringLiteral("ENABLED"), QStringLiteral("TRUE")},
                    {QStringLiteral("STATE"), QStringLiteral("SCHEDULED")},
                    {QStringLiteral("NEXT_RUN_DATE"), QDateTime(QDate(2024, 3, 5), QTime(14, 0), QTimeZone(3600))}});
    EXPECT_EQ(column(QStringLiteral("BAD"), QStringLiteral("STATE || ' ' || ENABLED")), QStringLiteral("BROKEN FALSE"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from dual")), QStringLiteral("1"));
}

class DemoHistoryTest : public SandboxFixture
{};

// As on a server, every enabled demo job on a calendar of its own has its next run worked out.
TEST_F(DemoHistoryTest, EnabledCalendarJobsHaveTheirNextRun)
{
    auto server = makeServer(12, false, true);
    TSQLConnection* scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where ENABLED = 'TRUE' and "
                                           "SCHEDULE_TYPE = 'CALENDAR' and NEXT_RUN_DATE is null")),
              QStringLiteral("0"));
    // Every four hours from midnight: the first run after the demo clock's 05.03.2024 14:30.
    EXPECT_EQ(scalar(scott, QStringLiteral("select to_char(NEXT_RUN_DATE, 'dd.mm.yyyy hh24:mi:ss') from "
                                           "USER_SCHEDULER_JOBS where JOB_NAME = 'J_STATS'")),
              QStringLiteral("05.03.2024 16:00:00"));
}

TEST_F(DemoHistoryTest, TheNightlyLoadHasWeeksOfRunsAndGoesOnRunning)
{
    auto server = makeServer(12, false, true);
    TSQLConnection* scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    auto job = [&](const QString& expression) {
        return scalar(scott,
                      QStringLiteral("select %1 from USER_SCHEDULER_JOBS where JOB_NAME = 'J_LOAD'").arg(expression));
    };
    auto details = [&](const QString& expression) {
        return scalar(
            scott,
            QStringLiteral("select %1 from USER_SCHEDULER_JOB_RUN_DETAILS where JOB_NAME = 'J_LOAD'").arg(expression));
    };
    EXPECT_EQ(details(QStringLiteral("count(*)")), job(QStringLiteral("RUN_COUNT")));
    EXPECT_EQ(details(QStringLiteral("sum(decode(STATUS, 'FAILED', 1, 0))")), job(QStringLiteral("FAILURE_COUNT")));
    EXPECT_NE(job(QStringLiteral("FAILURE_COUNT")), QStringLiteral("0"));
    EXPECT_EQ(details(QStringLiteral("to_char(min(REQ_START_DATE), 'dd.mm.yyyy hh24:mi')")),
              QStringLiteral("06.02.2024 01:00"));
    EXPECT_EQ(details(QStringLiteral("to_char(max(REQ_START_DATE), 'dd.mm.yyyy hh24:mi')")),
              QStringLiteral("04.03.2024 01:00"));
    EXPECT_EQ(job(QStringLiteral("to_char(NEXT_RUN_DATE, 'dd.mm.yyyy hh24:mi:ss')")),
              QStringLiteral("06.03.2024 01:00:00"));
    // The log of its class, as the log window filters it.
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOB_LOG where JOB_CLASS = "
                                           "'BATCH_CLASS' and JOB_NAME = 'J_LOAD'")),
              job(QStringLiteral("RUN_COUNT")));
    const QString before = job(QStringLiteral("RUN_COUNT"));
    server->advanceClock(86400);
    EXPECT_EQ(job(QStringLiteral("RUN_COUNT")).toInt(), before.toInt() + 1);
    EXPECT_EQ(job(QStringLiteral("to_char(LAST_START_DATE, 'dd.mm.yyyy hh24:mi')")),
              QStringLiteral("06.03.2024 01:00"));
    EXPECT_EQ(job(QStringLiteral("LAST_RUN_DURATION")), QStringLiteral("+000000000 00:15:00.000000"));
}
