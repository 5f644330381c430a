#include "TestDriver.h"

#include "core/CoreHost.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"

#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using kalyx::encodeDateTime;

namespace {
class Recorder : public IScriptRecorder
{
public:
    void AddSelectToSQLScript(TSQLQuery* Q) override { entries.append(Q->Text()); }
    QStringList entries;
};

class SchedulerCreateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver = TestDriver::install();
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("test:db"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
        conn.Open();
        sched.SetSQLConnection(&conn);
        sched.SetSchema(QStringLiteral("SCOTT"));
        CoreHost::SetScriptRecorder(&recorder);
    }
    void TearDown() override
    {
        CoreHost::SetScriptRecorder(nullptr);
        TestDriver::uninstall();
    }

    QString record(const std::function<bool(TDBMSScheduler&)>& call)
    {
        recorder.entries.clear();
        sched.SetLogSQLOnly(true);
        const bool ok = call(sched);
        sched.SetLogSQLOnly(false);
        EXPECT_TRUE(ok);
        EXPECT_EQ(recorder.entries.size(), 1);
        return recorder.entries.value(0);
    }

    std::shared_ptr<TestDriver> driver;
    TSQLConnection conn;
    TDBMSScheduler sched;
    Recorder recorder;
};

const TDateTime kStart = encodeDateTime(2024, 3, 5, 14, 30, 7, 900);
} // namespace

TEST_F(SchedulerCreateTest, ExactCallTexts)
{
    struct Case
    {
        const char* label;
        std::function<bool(TDBMSScheduler&)> call;
        QString block;
    };
    const Case cases[] = {
        {"create program",
         [](TDBMSScheduler& s) {
             return s.Sched_Create_Program(QStringLiteral("P1"), QStringLiteral("begin null; end;"),
                                           QStringLiteral("PLSQL_BLOCK"), 2, QStringLiteral("it's"), false);
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_program(program_name=> '\"SCOTT\".\"P1\"' , \r\n"
                        "program_action => 'begin null; end;', \r\nprogram_type => 'PLSQL_BLOCK', \r\n"
                        "number_of_arguments => 2,\r\ncomments => 'it''s', \r\nenabled => False \r\n); \r\nEND;\r\n")},
        {"define argument, empty default",
         [](TDBMSScheduler& s) {
             return s.Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("ARG1"), 1,
                                                    QStringLiteral("VARCHAR2"), QString(), false);
         },
         QStringLiteral(
             "BEGIN\r\n   sys.dbms_scheduler.define_program_argument(program_name => '\"SCOTT\".\"P1\"', \r\n"
             "argument_name => '\"ARG1\"', \r\nargument_position => 1, \r\nargument_type => 'VARCHAR2', \r\n"
             "default_value => NULL, \r\nout_argument => FALSE); \r\n\r\nEND;\r\n")},
        {"define argument, default with apostrophe",
         [](TDBMSScheduler& s) {
             return s.Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("ARG1"), 2,
                                                    QStringLiteral("VARCHAR2"), QStringLiteral("O'Brien"), true);
         },
         QStringLiteral(
             "BEGIN\r\n   sys.dbms_scheduler.define_program_argument(program_name => '\"SCOTT\".\"P1\"', \r\n"
             "argument_name => '\"ARG1\"', \r\nargument_position => 2, \r\nargument_type => 'VARCHAR2', \r\n"
             "default_value => 'O''Brien', \r\nout_argument => TRUE); \r\n\r\nEND;\r\n")},
        {"define argument without a name",
         [](TDBMSScheduler& s) {
             return s.Sched_Define_Program_Argument(QStringLiteral("P1"), QString(), 3, QStringLiteral("NUMBER"),
                                                    QStringLiteral("7"), false);
         },
         QStringLiteral(
             "BEGIN\r\n   sys.dbms_scheduler.define_program_argument(program_name => '\"SCOTT\".\"P1\"', \r\n"
             "argument_name => NULL, \r\nargument_position => 3, \r\nargument_type => 'NUMBER', \r\n"
             "default_value => '7', \r\nout_argument => FALSE); \r\n\r\nEND;\r\n")},
        {"drop argument",
         [](TDBMSScheduler& s) { return s.Sched_Drop_Program_Argument(QStringLiteral("P1"), 3, true); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.drop_program_argument(program_name=> '\"SCOTT\".\"P1\"' , \r\n"
                        "argument_position => 3 ); \r\nEND;\r\n")},
        {"create job, own action and schedule, no dates, NULL interval",
         [](TDBMSScheduler& s) {
             return s.Sched_Create_Job(TJobOwnActionOwnSchedule{}, QStringLiteral("J1"), QStringLiteral("PLSQL_BLOCK"),
                                       QStringLiteral("begin null; end;"), 0, 0.0, QStringLiteral("NULL"), 0.0,
                                       QStringLiteral("DEFAULT_JOB_CLASS"), true, false, QString());
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J1\"', \r\n"
                        "job_type => 'PLSQL_BLOCK', \r\njob_Action => 'begin null; end;', \r\n"
                        "number_of_arguments => 0, \r\nstart_date => null, \r\nrepeat_interval => NULL, \r\n"
                        "end_date => null, \r\njob_class => 'DEFAULT_JOB_CLASS', \r\nenabled => True, \r\n"
                        "auto_drop => False, \r\ncomments => '' \r\n); \r\nEND;\r\n")},
        {"create job, now and a lower-case null interval",
         [](TDBMSScheduler& s) {
             return s.Sched_Create_Job(TJobOwnActionOwnSchedule{}, QStringLiteral("J1"), QStringLiteral("PLSQL_BLOCK"),
                                       QStringLiteral("x"), 1, 1.0, QStringLiteral("null"), kStart, QStringLiteral("C"),
                                       false, true, QStringLiteral("c"));
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J1\"', \r\n"
                        "job_type => 'PLSQL_BLOCK', \r\njob_Action => 'x', \r\nnumber_of_arguments => 1, \r\n"
                        "start_date => SYSTIMESTAMP, \r\nrepeat_interval => null, \r\n"
                        "end_date => TO_TIMESTAMP('05.03.2024 14:30:07', 'dd.mm.YYYY, HH24:MI:SS' ), \r\n"
                        "job_class => 'C', \r\nenabled => False, \r\nauto_drop => True, \r\ncomments => 'c' \r\n); "
                        "\r\nEND;\r\n")},
        {"create job on program and schedule",
         [](TDBMSScheduler& s) {
             return s.Sched_Create_Job(TJobProgramNamedSchedule{}, QStringLiteral("J1"),
                                       QStringLiteral("\"SCOTT\".\"P1\""), QStringLiteral("\"SYS\".\"S'1\""),
                                       QStringLiteral("DEFAULT_JOB_CLASS"), false, true, QStringLiteral("x"));
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J1\"', \r\n"
                        "program_name => '\"SCOTT\".\"P1\"', \r\nschedule_name => '\"SYS\".\"S''1\"', \r\n"
                        "job_class => 'DEFAULT_JOB_CLASS', \r\nenabled => False, \r\nauto_drop => True, \r\n"
                        "comments => 'x' \r\n); \r\nEND;\r\n")},
        {"create job on program with own schedule",
         [](TDBMSScheduler& s) {
             return s.Sched_Create_Job(
                 TJobProgramOwnSchedule{}, QStringLiteral("J1"), QStringLiteral("\"SCOTT\".\"P1\""), kStart,
                 QStringLiteral("FREQ=DAILY;BYHOUR=8"), 0.0, QStringLiteral("C"), true, false, QString());
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J1\"', \r\n"
                        "program_name => '\"SCOTT\".\"P1\"', \r\n"
                        "start_date => TO_TIMESTAMP('05.03.2024 14:30:07', 'dd.mm.YYYY, HH24:MI:SS' ), \r\n"
                        "repeat_interval => 'FREQ=DAILY;BYHOUR=8', \r\nend_date => null, \r\njob_class => 'C', \r\n"
                        "enabled => True, \r\nauto_drop => False, \r\ncomments => '' \r\n); \r\nEND;\r\n")},
        {"create job with own action on a schedule",
         [](TDBMSScheduler& s) {
             return s.Sched_Create_Job(TJobOwnActionNamedSchedule{}, QStringLiteral("J1"),
                                       QStringLiteral("\"SCOTT\".\"S1\""), QStringLiteral("STORED_PROCEDURE"),
                                       QStringLiteral("HR.PKG.PROC"), 2, QStringLiteral("C"), true, true, QString());
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_job(job_name => '\"SCOTT\".\"J1\"', \r\n"
                        "schedule_name => '\"SCOTT\".\"S1\"', \r\njob_type => 'STORED_PROCEDURE', \r\n"
                        "job_action => 'HR.PKG.PROC', \r\nnumber_of_arguments => 2, \r\njob_class => 'C', \r\n"
                        "enabled => True, \r\nauto_drop => True, \r\ncomments => '' \r\n); \r\nEND;\r\n")},
        {"set argument value",
         [](TDBMSScheduler& s) { return s.Sched_Set_Argument_Value(QStringLiteral("J1"), 2, QStringLiteral("a'b")); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.set_job_argument_value(job_name=> '\"SCOTT\".\"J1\"' , \r\n"
                        "  argument_position => 2, \r\n  argument_value => 'a''b' \r\n); \r\nEND;\r\n")},
        {"reset argument value",
         [](TDBMSScheduler& s) { return s.Sched_Reset_Argument_Value(QStringLiteral("J1"), 2, true); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.reset_job_argument_value(job_name=> '\"SCOTT\".\"J1\"' , \r\n"
                        "  argument_position => 2 \r\n); \r\nEND;\r\n")},
        {"create schedule",
         [](TDBMSScheduler& s) {
             return s.Sched_Create_Schedule(QStringLiteral("S1"), kStart, 0.0, QStringLiteral("FREQ=WEEKLY;BYDAY=MON"),
                                            QStringLiteral("weekly"));
         },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_schedule(schedule_name=> '\"SCOTT\".\"S1\"' , \r\n"
                        "start_date => TO_TIMESTAMP('05.03.2024 14:30:07', 'dd.mm.YYYY, HH24:MI:SS' ), \r\n"
                        "end_date => null, \r\nrepeat_interval => 'FREQ=WEEKLY;BYDAY=MON', \r\n"
                        "comments => 'weekly' \r\n); \r\nEND;\r\n")},
        {"purge log, keep nothing", [](TDBMSScheduler& s) { return s.sched_PurgeLog(QStringLiteral("J1"), 0); },
         QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.purge_log(job_name => '\"SCOTT\".\"J1\"'\r\n"
                        "  ,which_log  => 'JOB_AND_WINDOW_LOG'\r\n  , log_history  => 0\r\n);\r\n\r\nEND;\r\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record(c.call), c.block) << c.label;
}

TEST_F(SchedulerCreateTest, IgnoreNotExistRules)
{
    // Only the missing-argument error is dropped by the argument drop.
    driver->addError(QString(), QStringLiteral("ORA-27473: argument 3 does not exist"));
    EXPECT_TRUE(sched.Sched_Drop_Program_Argument(QStringLiteral("P1"), 3, true));
    EXPECT_TRUE(ModalService::asked().isEmpty());

    QString headline;
    auto expectDialog = [&] {
        ModalAnswer a;
        a.action = [&](QDialog* d) { headline = qobject_cast<TOraErrorDialog*>(d)->LBText()->text(); };
        ModalService::pushAnswer(a);
    };
    driver->addError(QString(), QStringLiteral("ORA-27476: \"SCOTT\".\"P1\" does not exist"));
    expectDialog();
    EXPECT_FALSE(sched.Sched_Drop_Program_Argument(QStringLiteral("P1"), 3, true));
    EXPECT_EQ(headline, QStringLiteral("DBMS_SCHEDULER.DROP_PROGRAM_ARGUMENT call Error!"));

    driver->addError(QString(), QStringLiteral("ORA-27473: argument 3 does not exist"));
    expectDialog();
    EXPECT_FALSE(sched.Sched_Drop_Program_Argument(QStringLiteral("P1"), 3, false));

    // Resetting drops the same missing-argument error on request, and only that one.
    struct ResetCase
    {
        const char* error;
        bool ignoreNotExist;
        bool dropped;
    };
    const ResetCase resets[] = {
        {"ORA-27473: argument 3 does not exist", true, true},
        {"ORA-27473: argument 3 does not exist", false, false},
        {"ORA-03113: end-of-file on communication channel", true, false},
        {"ORA-03114: not connected to ORACLE", true, false},
        {"ORA-27476: \"SCOTT\".\"J1\" does not exist", true, false},
        {"ORA-27476: \"SCOTT\".\"J1\" does not exist", false, false},
    };
    for (const ResetCase& c : resets) {
        headline.clear();
        driver->addError(QString(), QString::fromUtf8(c.error));
        if (!c.dropped)
            expectDialog();
        EXPECT_EQ(sched.Sched_Reset_Argument_Value(QStringLiteral("J1"), 3, c.ignoreNotExist), c.dropped) << c.error;
        EXPECT_EQ(headline, c.dropped ? QString() : QStringLiteral("DBMS_SCHEDULER.RESET_JOB_ARGUMENT call Error!"))
            << c.error;
    }
}

namespace {
DbResult clientInfo(const QVector<TDateTime>& values)
{
    DbResult r;
    r.columns.append(DbColumn{QStringLiteral("CAS"), ftDateTime, 0});
    for (TDateTime v : values)
        r.rows.append({v == 0 ? DbValue::null() : DbValue::fromDateTime(v)});
    return r;
}
} // namespace

TEST_F(SchedulerCreateTest, EvaluationSendsOneBlockAndOneQueryPerRunTime)
{
    const TDateTime t1 = encodeDateTime(2024, 3, 6, 8, 0, 0), t2 = encodeDateTime(2024, 3, 7, 8, 0, 0);
    driver->addResult(QStringLiteral("CAS from dual"), clientInfo({t1}));
    driver->addResult(QStringLiteral("CAS from dual"), clientInfo({t2}));
    driver->addResult(QStringLiteral("CAS from dual"), clientInfo({0}));
    QString expr = QStringLiteral("FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0"), err, derived;
    TDateTime start = kStart;
    TArrayOfDateTime stamps{42.0};
    EXPECT_TRUE(sched.sched_Evaluate_Calendar_String(teotExpression, expr, 0, 10, start, stamps, err, derived, false));
    EXPECT_EQ(stamps, (TArrayOfDateTime{t1, t2}));
    EXPECT_TRUE(err.isEmpty());
    const QStringList texts = driver->texts();
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[0],
              QStringLiteral("  DECLARE\r\n  start_date        TIMESTAMP;\r\n  return_date_after TIMESTAMP;\r\n"
                             "  next_run_date     TIMESTAMP;\r\nBEGIN\r\n"
                             "  start_date:=TO_TIMESTAMP('05.03.2024 14:30:07', 'dd.mm.YYYY, HH24:MI:SS' );\r\n"
                             "  return_date_after:=TO_TIMESTAMP('05.03.2024 14:30:07', 'dd.mm.YYYY, HH24:MI:SS' );\r\n"
                             "  next_run_date:=TO_TIMESTAMP('05.03.2024 14:30:07', 'dd.mm.YYYY, HH24:MI:SS' );\r\n"
                             "  DBMS_SCHEDULER.EVALUATE_CALENDAR_STRING('FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0', "
                             "start_date, return_date_after, next_run_date);\r\n"
                             "  DBMS_APPLICATION_INFO.set_client_info(client_info => TO_CHAR(next_run_date,'dd.mm.yyyy "
                             "hh24.mi.ss'));\r\nEND;\r\n"));
    EXPECT_TRUE(driver->requests()[0].raw);
    // Queries pass through the same indentation as blocks.
    EXPECT_EQ(texts[1],
              QStringLiteral("  select TO_DATE( SYS_CONTEXT('USERENV','CLIENT_INFO' ), 'dd.mm.yyyy hh24.mi.ss') "
                             "CAS from dual\r\n"));
    EXPECT_TRUE(texts[2].contains(QStringLiteral("return_date_after:=TO_TIMESTAMP('06.03.2024 08:00:00'")));
    EXPECT_TRUE(texts[4].contains(QStringLiteral("return_date_after:=TO_TIMESTAMP('07.03.2024 08:00:00'")));
}

TEST_F(SchedulerCreateTest, EvaluationCountsErrorsAndMissingObjects)
{
    struct CountCase
    {
        int requested;
        int steps;
    };
    for (const CountCase c :
         {CountCase{0, 50}, CountCase{-5, 50}, CountCase{101, 50}, CountCase{100, 100}, CountCase{1, 1}}) {
        driver->clear();
        for (int i = 0; i < 120; ++i)
            driver->addResult(QStringLiteral("CAS from dual"), clientInfo({kStart + i + 1}));
        QString expr = QStringLiteral("FREQ=DAILY"), err, derived;
        TDateTime start = kStart;
        TArrayOfDateTime stamps;
        EXPECT_TRUE(sched.sched_Evaluate_Calendar_String(teotExpression, expr, 0, c.requested, start, stamps, err,
                                                         derived, false));
        EXPECT_EQ(stamps.size(), c.steps) << c.requested;
        EXPECT_EQ(driver->requests().size(), 2 * c.steps) << c.requested;
    }

    // A failing block ends the operation with the server's message and keeps what came before.
    driver->clear();
    driver->addResult(QStringLiteral("CAS from dual"), clientInfo({kStart + 1}));
    driver->addResult(QStringLiteral("DECLARE"), DbResult());
    driver->addError(QStringLiteral("DECLARE"), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    QString expr = QStringLiteral("FREQ=DAILY"), err, derived;
    TDateTime start = kStart;
    TArrayOfDateTime stamps;
    EXPECT_FALSE(sched.sched_Evaluate_Calendar_String(teotExpression, expr, 0, 5, start, stamps, err, derived, false));
    EXPECT_EQ(stamps, (TArrayOfDateTime{kStart + 1}));
    EXPECT_EQ(err, QStringLiteral("ORA-03113: end-of-file on communication channel"));
    EXPECT_TRUE(ModalService::asked().isEmpty());

    // Info mode on a job that does not exist changes nothing.
    driver->clear();
    driver->addResult(QStringLiteral("USER_SCHEDULER_JOBS"), TextResult({QStringLiteral("CLNDR_EXPR")}, {}));
    QString name = QStringLiteral("NOJOB");
    start = kStart;
    stamps = {7.0};
    EXPECT_FALSE(sched.sched_Evaluate_Calendar_String(teotJob, name, 0, 5, start, stamps, err, derived, true));
    EXPECT_EQ(name, QStringLiteral("NOJOB"));
    EXPECT_EQ(start, kStart);
    EXPECT_EQ(stamps, (TArrayOfDateTime{7.0}));
    EXPECT_TRUE(err.isEmpty());
    ASSERT_EQ(driver->requests().size(), 1);
    EXPECT_FALSE(driver->requests()[0].raw);
    EXPECT_EQ(driver->requests()[0].binds.value(0).value.text(), QStringLiteral("NOJOB"));
}

TEST_F(SchedulerCreateTest, AJobOnAnotherOwnersScheduleReadsThatSchedule)
{
    DbResult job =
        TextResult({QStringLiteral("CLNDR_EXPR"), QStringLiteral("NEXT_RUN_DATE"), QStringLiteral("SCHEDULE_TYPE"),
                    QStringLiteral("SCHEDULE_NAME"), QStringLiteral("SCHEDULE_OWNER")},
                   {{QString(), QString(), QStringLiteral("NAMED"), QStringLiteral("NIGHTLY"), QStringLiteral("HR")}});
    driver->addResult(QStringLiteral("USER_SCHEDULER_JOBS"), job);
    DbResult schedule;
    schedule.columns = {DbColumn{QStringLiteral("CLNDR_EXPR"), ftString, 0},
                        DbColumn{QStringLiteral("START_DATE"), ftTimeStampTZ, 0},
                        DbColumn{QStringLiteral("END_DATE"), ftTimeStampTZ, 0}};
    schedule.rows = {{DbValue::fromText(QStringLiteral("FREQ=DAILY;BYHOUR=2")), DbValue::fromDateTime(kStart),
                      DbValue::fromDateTime(kStart + 30)}};
    driver->addResult(QStringLiteral("ALL_SCHEDULER_SCHEDULES"), schedule);
    QString name = QStringLiteral("J1"), err, derived;
    TDateTime start = 0;
    TArrayOfDateTime stamps;
    TDateTime end = 0;
    EXPECT_TRUE(sched.sched_Evaluate_Calendar_String(teotJob, name, 0, 5, start, stamps, err, derived, true, 0, &end));
    EXPECT_EQ(name, QStringLiteral("FREQ=DAILY;BYHOUR=2"));
    EXPECT_EQ(derived, QStringLiteral("NIGHTLY"));
    EXPECT_EQ(start, kStart);
    // The job ends where its schedule ends.
    EXPECT_EQ(end, kStart + 30);
    ASSERT_EQ(driver->requests().size(), 2);
    const auto& binds = driver->requests()[1].binds;
    ASSERT_EQ(binds.size(), 2);
    EXPECT_EQ(binds[0].value.text(), QStringLiteral("HR"));
    EXPECT_EQ(binds[1].value.text(), QStringLiteral("NIGHTLY"));
}
