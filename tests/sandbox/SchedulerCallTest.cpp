#include "SandboxFixture.h"

#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Modal.h"

#include <functional>

// The program's own scheduler-call object driving the sandbox; effects are read back from the
// dictionary, errors from the error dialog the call object shows.
class SchedulerCallTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        server->addJobClass(QStringLiteral("HIDDEN_CLASS"), false);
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

    // The job's dictionary row as the user sees it.
    std::unique_ptr<TSQLQuery> jobRow(const QString& name)
    {
        return open(scott, QStringLiteral("select * from USER_SCHEDULER_JOBS where JOB_NAME = :N"),
                    {{QStringLiteral("N"), name}});
    }
    QString jobColumn(const QString& name, const QString& column)
    {
        auto q = jobRow(name);
        return q->Eof() ? QStringLiteral("<no job>") : q->FieldByName(column).AsString();
    }

    // Runs a failing call: the error dialog is answered and its text returned.
    QString failure(const std::function<bool()>& call)
    {
        ModalService::clearAsked();
        ModalService::pushAnswer({});
        const bool ok = call();
        EXPECT_FALSE(ok);
        if (ModalService::asked().isEmpty())
            return QStringLiteral("<no dialog>");
        return ModalService::asked().last().text;
    }

    bool createPlsqlJob(const QString& name, bool enabled = false, int args = 0)
    {
        return DBMSScheduler->Sched_Create_Job(TJobOwnActionOwnSchedule{}, name, QStringLiteral("PLSQL_BLOCK"),
                                               QStringLiteral("begin null; end;"), args, 0, QStringLiteral("NULL"), 0,
                                               QStringLiteral("DEFAULT_JOB_CLASS"), enabled, false,
                                               QStringLiteral("a comment"));
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(SchedulerCallTest, FourCreateJobFormsFillTheDictionaryAsOracleDoes)
{
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Program(QStringLiteral("P1"), QStringLiteral("begin null; end;"),
                                                    QStringLiteral("PLSQL_BLOCK"), 0, QStringLiteral("prog"), true));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Schedule(QStringLiteral("S1"), kalyx::encodeDateTime(2024, 3, 6, 8, 0, 0),
                                                     0, QStringLiteral("FREQ=DAILY"), QStringLiteral("sched")));
    const TDateTime start = kalyx::encodeDateTime(2024, 3, 10, 9, 15, 0);
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobOwnActionOwnSchedule{}, QStringLiteral("J1"),
                                                QStringLiteral("PLSQL_BLOCK"), QStringLiteral("begin null; end;"), 0,
                                                start, QStringLiteral("NULL"), 0, QStringLiteral("DEFAULT_JOB_CLASS"),
                                                true, false, QStringLiteral("form 1")));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobProgramNamedSchedule{}, QStringLiteral("J2"),
                                                QStringLiteral("\"SCOTT\".\"P1\""), QStringLiteral("\"SCOTT\".\"S1\""),
                                                QStringLiteral("DEFAULT_JOB_CLASS"), false, true,
                                                QStringLiteral("form 2")));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobProgramOwnSchedule{}, QStringLiteral("J3"),
                                                QStringLiteral("\"SCOTT\".\"P1\""), 0, QStringLiteral("FREQ=HOURLY"), 0,
                                                QStringLiteral("sys.default_job_class"), false, true,
                                                QStringLiteral("form 3")));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobOwnActionNamedSchedule{}, QStringLiteral("J4"),
                                                QStringLiteral("\"SCOTT\".\"S1\""), QStringLiteral("STORED_PROCEDURE"),
                                                QStringLiteral("SCOTT.REFRESH"), 0, QStringLiteral("DEFAULT_JOB_CLASS"),
                                                false, false, QStringLiteral("form 4")));
    struct Expect
    {
        const char* job;
        const char* column;
        const char* value;
    };
    const Expect expects[] = {
        {"J1", "SCHEDULE_TYPE", "ONCE"},
        {"J1", "ENABLED", "TRUE"},
        {"J1", "STATE", "SCHEDULED"},
        {"J1", "JOB_TYPE", "PLSQL_BLOCK"},
        {"J1", "START_DATE", "10-MAR-24 09.15.00.000000 AM +01:00"},
        {"J1", "NEXT_RUN_DATE", "10-MAR-24 09.15.00.000000 AM +01:00"},
        {"J1", "JOB_PRIORITY", "3"},
        {"J1", "LOGGING_LEVEL", "RUNS"},
        {"J1", "AUTO_DROP", "FALSE"},
        {"J1", "JOB_CLASS", "DEFAULT_JOB_CLASS"},
        {"J2", "SCHEDULE_TYPE", "NAMED"},
        {"J2", "PROGRAM_OWNER", "SCOTT"},
        {"J2", "PROGRAM_NAME", "P1"},
        {"J2", "SCHEDULE_OWNER", "SCOTT"},
        {"J2", "SCHEDULE_NAME", "S1"},
        {"J2", "JOB_TYPE", ""},
        {"J2", "STATE", "DISABLED"},
        {"J3", "SCHEDULE_TYPE", "CALENDAR"},
        {"J3", "REPEAT_INTERVAL", "FREQ=HOURLY"},
        {"J3", "START_DATE", "05-MAR-24 02.30.00.000000 PM +01:00"},
        {"J4", "SCHEDULE_TYPE", "NAMED"},
        {"J4", "JOB_ACTION", "SCOTT.REFRESH"},
        {"J4", "COMMENTS", "form 4"},
    };
    for (const Expect& e : expects)
        EXPECT_EQ(jobColumn(QLatin1String(e.job), QLatin1String(e.column)).toStdString(), e.value)
            << e.job << "." << e.column;
}

TEST_F(SchedulerCallTest, ErrorsCarryOracleNumbersAndTheCallStack)
{
    ASSERT_TRUE(createPlsqlJob(QStringLiteral("J1")));
    ASSERT_TRUE(createPlsqlJob(QStringLiteral("JARGS"), false, 1));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Program(QStringLiteral("P2"), QStringLiteral("SCOTT.PROC"),
                                                    QStringLiteral("STORED_PROCEDURE"), 2, QString(), false));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobProgramOwnSchedule{}, QStringLiteral("JP2"),
                                                QStringLiteral("\"SCOTT\".\"P2\""), 0, QStringLiteral("NULL"), 0,
                                                QStringLiteral("DEFAULT_JOB_CLASS"), false, false, QString()));
    struct Case
    {
        const char* name;
        std::function<bool()> call;
        const char* firstLine;
    };
    auto* s = DBMSScheduler;
    const Case cases[] = {
        {"drop missing", [s] { return s->Sched_Drop_Job(QStringLiteral("NOPE"), false); },
         "ORA-27476: \"SCOTT\".\"NOPE\" does not exist"},
        {"wrong kind", [s] { return s->Sched_Drop_Job(QStringLiteral("P2"), false); },
         "ORA-27475: \"SCOTT\".\"P2\" must be a job"},
        {"duplicate", [this] { return createPlsqlJob(QStringLiteral("J1")); },
         "ORA-27477: \"SCOTT\".\"J1\" already exists"},
        {"same namespace",
         [s] {
             return s->Sched_Create_Program(QStringLiteral("J1"), QStringLiteral("x"), QStringLiteral("PLSQL_BLOCK"), 0,
                                            QString(), false);
         },
         "ORA-27477: \"SCOTT\".\"J1\" already exists"},
        {"argument without value", [s] { return s->Sched_Enable(QStringLiteral("JARGS"), true, false); },
         "ORA-27457: argument 1 of job \"SCOTT\".\"JARGS\" has no value"},
        {"program arguments undefined", [s] { return s->Sched_Enable(QStringLiteral("P2"), true, false); },
         "ORA-27456: not all arguments of program \"SCOTT\".\"P2\" have been defined"},
        {"program disabled", [s] { return s->Sched_Run_Job(QStringLiteral("JP2"), true); },
         "ORA-27367: program \"SCOTT\".\"P2\" associated with this job is disabled"},
        {"missing argument", [s] { return s->Sched_Drop_Program_Argument(QStringLiteral("P2"), 1, false); },
         "ORA-27473: argument 1 does not exist"},
        {"bad attribute",
         [s] {
             return s->Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("colour"), QStringLiteral("'red'"),
                                           false, false);
         },
         "ORA-27469: COLOUR is not a valid job attribute"},
        {"bad priority",
         [s] {
             return s->Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("job_priority"), QStringLiteral("9"),
                                           false, false);
         },
         "ORA-27465: invalid value 9 for attribute JOB_PRIORITY"},
        {"not running", [s] { return s->Sched_Stop_Job(QStringLiteral("J1"), false); },
         "ORA-27366: job \"SCOTT\".\"J1\" is not running"},
        {"dependents", [s] { return s->Sched_Drop_Program(QStringLiteral("P2")); },
         "ORA-27479: Cannot drop \"SCOTT\".\"P2\" because other objects depend on it"},
        {"bad type",
         [s] {
             return s->Sched_Create_Job(TJobOwnActionOwnSchedule{}, QStringLiteral("J9"), QStringLiteral("SHELL"),
                                        QStringLiteral("x"), 0, 0, QStringLiteral("NULL"), 0, QString(), false, false,
                                        QString());
         },
         "ORA-27465: invalid value SHELL for attribute JOB_TYPE"},
        {"hidden class",
         [s] {
             return s->Sched_Set_Attribute(QStringLiteral("J1"), QStringLiteral("job_class"),
                                           QStringLiteral("HIDDEN_CLASS"), true, false);
         },
         "ORA-27486: insufficient privileges"},
        {"end before start",
         [s] {
             return s->Sched_Create_Schedule(QStringLiteral("S9"), kalyx::encodeDate(2024, 5, 1),
                                             kalyx::encodeDate(2024, 4, 1), QStringLiteral("FREQ=DAILY"), QString());
         },
         "ORA-27483: \"SCOTT\".\"S9\" has an invalid END_DATE"},
    };
    for (const Case& c : cases) {
        const QString text = failure(c.call);
        const QStringList lines = text.split(QLatin1Char('\n'));
        // The dialog's summary is the headline, then the server's message.
        ASSERT_GE(lines.size(), 3) << c.name;
        EXPECT_EQ(lines[1].toStdString(), c.firstLine) << c.name;
        EXPECT_TRUE(lines.last().startsWith(QLatin1String("ORA-06512: at line 2")))
            << c.name << ": " << text.toStdString();
    }
    // The error of a missing argument is dropped on request, any other is not.
    ModalService::clearAsked();
    EXPECT_TRUE(DBMSScheduler->Sched_Drop_Program_Argument(QStringLiteral("P2"), 1, true));
    EXPECT_TRUE(ModalService::asked().isEmpty());
}

TEST_F(SchedulerCallTest, AttributesAreCheckedAndShownAsOracleShowsThem)
{
    ASSERT_TRUE(createPlsqlJob(QStringLiteral("J1")));
    struct Case
    {
        const char* attribute;
        const char* value;
        bool apostrophes;
        const char* column;
        const char* expected;
    };
    const Case cases[] = {
        {"comments", "it's new", true, "COMMENTS", "it's new"},
        {"job_priority", "1", false, "JOB_PRIORITY", "1"},
        {"max_runs", "10", false, "MAX_RUNS", "10"},
        {"auto_drop", "TRUE", false, "AUTO_DROP", "TRUE"},
        {"restartable", "True", false, "RESTARTABLE", "TRUE"},
        {"logging_level", "dbms_scheduler.LOGGING_FULL", false, "LOGGING_LEVEL", "FULL"},
        {"logging_level", "DBMS_SCHEDULER.LOGGING_FAILED_RUNS", false, "LOGGING_LEVEL", "FAILED RUNS"},
        {"repeat_interval", "FREQ=MINUTELY;INTERVAL=5", true, "SCHEDULE_TYPE", "CALENDAR"},
        {"start_date", "TO_TIMESTAMP('07.03.2024 06:00:00', 'dd.mm.YYYY, HH24:MI:SS' )", false, "START_DATE",
         "07-MAR-24 06.00.00.000000 AM +01:00"},
        {"end_date", "TO_TIMESTAMP('07.04.2024 06:00:00', 'dd.mm.YYYY, HH24:MI:SS' )", false, "END_DATE",
         "07-APR-24 06.00.00.000000 AM +01:00"},
        {"max_run_duration", "interval '2' hour", false, "MAX_RUN_DURATION", "<error>"},
        {"comments", "NULL", true, "COMMENTS", ""},
        {"repeat_interval", "null", false, "SCHEDULE_TYPE", "ONCE"},
    };
    for (const Case& c : cases) {
        const bool expectOk = QLatin1String(c.expected) != QLatin1String("<error>");
        if (!expectOk) {
            failure([&] {
                return DBMSScheduler->Sched_Set_Attribute(QStringLiteral("J1"), QLatin1String(c.attribute),
                                                          QLatin1String(c.value), c.apostrophes, false);
            });
            continue;
        }
        EXPECT_TRUE(DBMSScheduler->Sched_Set_Attribute(QStringLiteral("J1"), QLatin1String(c.attribute),
                                                       QLatin1String(c.value), c.apostrophes, false))
            << c.attribute << " " << c.value;
        EXPECT_EQ(jobColumn(QStringLiteral("J1"), QLatin1String(c.column)).toStdString(), c.expected)
            << c.attribute << " " << c.value;
    }
}

TEST_F(SchedulerCallTest, EnableDisableDropAndNamesResolvedTheOracleWay)
{
    ASSERT_TRUE(createPlsqlJob(QStringLiteral("lower")));
    EXPECT_EQ(jobColumn(QStringLiteral("lower"), QStringLiteral("JOB_NAME")), QStringLiteral("lower"));
    EXPECT_EQ(jobColumn(QStringLiteral("LOWER"), QStringLiteral("JOB_NAME")), QStringLiteral("<no job>"));
    // Unquoted names are upper-cased, quoted ones keep their case.
    EXPECT_EQ(
        execRaw(scott, QStringLiteral("BEGIN\r\n  DBMS_SCHEDULER.CREATE_JOB('j5', 'PLSQL_BLOCK', 'null;');\r\nEND;")),
        QString());
    EXPECT_EQ(jobColumn(QStringLiteral("J5"), QStringLiteral("STATE")), QStringLiteral("DISABLED"));
    EXPECT_TRUE(DBMSScheduler->Sched_Enable(QStringLiteral("J5"), true, false));
    EXPECT_EQ(jobColumn(QStringLiteral("J5"), QStringLiteral("ENABLED")), QStringLiteral("TRUE"));
    EXPECT_TRUE(DBMSScheduler->Sched_Enable(QStringLiteral("J5"), false, true));
    EXPECT_EQ(jobColumn(QStringLiteral("J5"), QStringLiteral("STATE")), QStringLiteral("DISABLED"));
    EXPECT_TRUE(DBMSScheduler->Sched_Drop_Job(QStringLiteral("J5"), false));
    EXPECT_EQ(jobColumn(QStringLiteral("J5"), QStringLiteral("STATE")), QStringLiteral("<no job>"));
    EXPECT_TRUE(DBMSScheduler->Sched_Drop_Job(QStringLiteral("lower"), true));

    // A schedule with a dependent job goes only with force, and the job is disabled.
    ASSERT_TRUE(
        DBMSScheduler->Sched_Create_Schedule(QStringLiteral("S1"), 1, 0, QStringLiteral("FREQ=DAILY"), QString()));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobOwnActionNamedSchedule{}, QStringLiteral("J6"),
                                                QStringLiteral("\"SCOTT\".\"S1\""), QStringLiteral("PLSQL_BLOCK"),
                                                QStringLiteral("null;"), 0, QStringLiteral("DEFAULT_JOB_CLASS"), true,
                                                false, QString()));
    EXPECT_TRUE(failure([] {
                    return DBMSScheduler->Sched_Drop_Schedule(QStringLiteral("S1"), false);
                }).contains(QStringLiteral("ORA-27479")));
    EXPECT_TRUE(DBMSScheduler->Sched_Drop_Schedule(QStringLiteral("S1"), true));
    EXPECT_EQ(jobColumn(QStringLiteral("J6"), QStringLiteral("ENABLED")), QStringLiteral("FALSE"));

    // Positional and named notation, package with and without SYS, several calls in one block.
    const QString block = QStringLiteral(
        "  DECLARE\r\n    v VARCHAR2(30) := 'J7';\r\n  BEGIN\r\n\r\n    dbms_scheduler.create_job(v, 'PLSQL_BLOCK', "
        "'begin null; end;', enabled => False);\r\n    SYS.DBMS_SCHEDULER.set_attribute('\"SCOTT\".\"J7\"', "
        "'comments', 'two\r\nlines');\r\n  END;\r\n");
    EXPECT_EQ(execRaw(scott, block), QString());
    EXPECT_EQ(jobColumn(QStringLiteral("J7"), QStringLiteral("COMMENTS")), QStringLiteral("two\r\nlines"));
}

TEST_F(SchedulerCallTest, UnknownCallsAndBadBlocksAreCompileErrors)
{
    struct Case
    {
        const char* block;
        const char* error;
    };
    const Case cases[] = {
        {"BEGIN\r\n  sys.dbms_scheduler.frobnicate('x');\r\nEND;\r\n",
         "ORA-06550: line 2, column 3:\nPLS-00302: component 'FROBNICATE' must be declared"},
        {"BEGIN\r\n  utl_file.fopen('x');\r\nEND;\r\n",
         "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'UTL_FILE.FOPEN' must be declared"},
        {"BEGIN\r\n  sys.dbms_scheduler.drop_job(job_name => my_name(1));\r\nEND;\r\n",
         "ORA-06550: line 2, column 43:\nPLS-00201: identifier 'MY_NAME' must be declared"},
        {"BEGIN\r\n  sys.dbms_scheduler.drop_job(nonsense => 'x');\r\nEND;\r\n",
         "ORA-06550: line 2, column 3:\nPLS-00306: wrong number or types of arguments in call to 'DROP_JOB'"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(execRaw(scott, QLatin1String(c.block)).startsWith(QLatin1String(c.error)))
            << execRaw(scott, QLatin1String(c.block)).toStdString();
}

TEST_F(SchedulerCallTest, ProgramAndJobArguments)
{
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Program(QStringLiteral("P1"), QStringLiteral("SCOTT.ARCHIVE"),
                                                    QStringLiteral("STORED_PROCEDURE"), 2, QString(), false));
    ASSERT_TRUE(DBMSScheduler->Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("P_DAYS"), 1,
                                                             QStringLiteral("NUMBER"), QStringLiteral("30"), false));
    ASSERT_TRUE(DBMSScheduler->Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("p_Target"), 2,
                                                             QStringLiteral("VARCHAR2"), QString(), false));
    auto args = open(scott, QStringLiteral("select ARGUMENT_NAME, DEFAULT_VALUE from USER_SCHEDULER_PROGRAM_ARGS "
                                           "where PROGRAM_NAME = 'P1' order by ARGUMENT_POSITION"));
    ASSERT_EQ(args->RecordCount(), 2);
    EXPECT_EQ(args->Fields(0).AsString(), QStringLiteral("P_DAYS"));
    EXPECT_EQ(args->Fields(1).AsString(), QStringLiteral("30"));
    args->Next();
    EXPECT_EQ(args->Fields(0).AsString(), QStringLiteral("p_Target"));
    EXPECT_TRUE(args->Fields(1).IsNull());
    ASSERT_TRUE(DBMSScheduler->Sched_Enable(QStringLiteral("P1"), true, false));

    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobProgramOwnSchedule{}, QStringLiteral("J1"),
                                                QStringLiteral("\"SCOTT\".\"P1\""), 0, QStringLiteral("NULL"), 0,
                                                QStringLiteral("DEFAULT_JOB_CLASS"), false, false, QString()));
    EXPECT_EQ(jobColumn(QStringLiteral("J1"), QStringLiteral("NUMBER_OF_ARGUMENTS")), QStringLiteral("2"));
    // Argument 1 has a default; argument 2 needs a value before the job can be enabled.
    EXPECT_TRUE(failure([] {
                    return DBMSScheduler->Sched_Enable(QStringLiteral("J1"), true, false);
                }).contains(QStringLiteral("ORA-27457: argument 2 of job \"SCOTT\".\"J1\" has no value")));
    ASSERT_TRUE(DBMSScheduler->Sched_Set_Argument_Value(QStringLiteral("J1"), 2, QStringLiteral("ARCHIVE_TAB")));
    EXPECT_EQ(scalar(scott, QStringLiteral("select VALUE from USER_SCHEDULER_JOB_ARGS where JOB_NAME = 'J1'")),
              QStringLiteral("ARCHIVE_TAB"));
    EXPECT_TRUE(DBMSScheduler->Sched_Enable(QStringLiteral("J1"), true, false));
    EXPECT_TRUE(failure([] {
                    return DBMSScheduler->Sched_Set_Argument_Value(QStringLiteral("J1"), 3, QStringLiteral("x"));
                }).contains(QStringLiteral("ORA-27473: argument 3 does not exist")));
    ASSERT_TRUE(DBMSScheduler->Sched_Reset_Argument_Value(QStringLiteral("J1"), 2, false));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOB_ARGS where JOB_NAME = 'J1'")),
              QStringLiteral("0"));
    // Without its value the job cannot stay enabled.
    EXPECT_EQ(jobColumn(QStringLiteral("J1"), QStringLiteral("ENABLED")), QStringLiteral("FALSE"));
    EXPECT_TRUE(DBMSScheduler->Sched_Drop_Program_Argument(QStringLiteral("P1"), 2, false));
    EXPECT_EQ(scalar(scott, QStringLiteral("select ENABLED from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = 'P1'")),
              QStringLiteral("FALSE"));
    // Without dependents the program goes, with its arguments.
    ASSERT_TRUE(DBMSScheduler->Sched_Drop_Job(QStringLiteral("J1"), false));
    ASSERT_TRUE(DBMSScheduler->Sched_Drop_Program(QStringLiteral("P1")));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_PROGRAM_ARGS")), QStringLiteral("0"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_PROGRAMS")), QStringLiteral("0"));
}

TEST_F(SchedulerCallTest, DefiningAnArgumentReplacesTheOneAtItsPosition)
{
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Program(QStringLiteral("P1"), QStringLiteral("SCOTT.ARCHIVE"),
                                                    QStringLiteral("STORED_PROCEDURE"), 3, QString(), false));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(DBMSScheduler->Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("A%1").arg(i), i,
                                                                 QStringLiteral("VARCHAR2"), QString::number(i),
                                                                 false));
    auto arguments = [this] {
        auto q = open(scott, QStringLiteral("select ARGUMENT_POSITION || ':' || nvl(ARGUMENT_NAME, '-') || ':' || "
                                            "ARGUMENT_TYPE || ':' || nvl(DEFAULT_VALUE, '-') from "
                                            "USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = 'P1' order by "
                                            "ARGUMENT_POSITION"));
        QStringList r;
        for (q->First(); !q->Eof(); q->Next())
            r << q->Fields(0).AsString();
        return r;
    };
    // Only the definition at its own position is replaced, unnamed as asked.
    ASSERT_TRUE(DBMSScheduler->Sched_Define_Program_Argument(QStringLiteral("P1"), QString(), 2,
                                                             QStringLiteral("NUMBER"), QString(), false));
    EXPECT_EQ(arguments(), (QStringList{"1:A1:VARCHAR2:1", "2:-:NUMBER:-", "3:A3:VARCHAR2:3"}));
    // A name another position holds is refused, and nothing changes.
    EXPECT_TRUE(failure([] {
                    return DBMSScheduler->Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("A1"), 3,
                                                                        QStringLiteral("DATE"), QString(), false);
                }).contains(QStringLiteral("ORA-27485")));
    EXPECT_EQ(arguments(), (QStringList{"1:A1:VARCHAR2:1", "2:-:NUMBER:-", "3:A3:VARCHAR2:3"}));
    // The name a position holds may be given to it again.
    ASSERT_TRUE(DBMSScheduler->Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("A3"), 3,
                                                             QStringLiteral("DATE"), QStringLiteral("x"), false));
    EXPECT_EQ(arguments(), (QStringList{"1:A1:VARCHAR2:1", "2:-:NUMBER:-", "3:A3:DATE:x"}));
}

TEST_F(SchedulerCallTest, RunsAreRecordedInTheLogAndTheRunDetails)
{
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(
        TJobOwnActionOwnSchedule{}, QStringLiteral("SLEEPER"), QStringLiteral("PLSQL_BLOCK"),
        // Its own run lies months ahead, so that only the runs asked for here happen.
        QStringLiteral("begin dbms_session.sleep(90); end;"), 0, kalyx::encodeDateTime(2024, 6, 1, 8, 0, 0),
        QStringLiteral("NULL"), 0, QStringLiteral("DEFAULT_JOB_CLASS"), true, false, QString()));
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(
        TJobOwnActionOwnSchedule{}, QStringLiteral("FAILER"), QStringLiteral("PLSQL_BLOCK"),
        QStringLiteral("begin raise_application_error(-20042, 'It''s broken'); end;"), 0, 0, QStringLiteral("NULL"), 0,
        QStringLiteral("DEFAULT_JOB_CLASS"), false, false, QString()));
    // In the current session the call returns when the run is over.
    ASSERT_TRUE(DBMSScheduler->Sched_Run_Job(QStringLiteral("SLEEPER"), true));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("RUN_COUNT")), QStringLiteral("1"));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("LAST_RUN_DURATION")),
              QStringLiteral("+000000000 00:01:30.000000"));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("LAST_START_DATE")),
              QStringLiteral("05-MAR-24 02.30.00.000000 PM +01:00"));

    // In the background the job runs until its duration has passed on the sandbox clock.
    ASSERT_TRUE(DBMSScheduler->Sched_Run_Job(QStringLiteral("SLEEPER"), false));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("STATE")), QStringLiteral("RUNNING"));
    EXPECT_TRUE(failure([] {
                    return DBMSScheduler->Sched_Drop_Job(QStringLiteral("SLEEPER"), false);
                }).contains(QStringLiteral("ORA-27478: job \"SCOTT\".\"SLEEPER\" is running")));
    server->advanceClock(60);
    ASSERT_TRUE(DBMSScheduler->Sched_Set_Attribute(QStringLiteral("SLEEPER"), QStringLiteral("comments"),
                                                   QStringLiteral("still"), true, false));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("STATE")), QStringLiteral("RUNNING"));
    server->advanceClock(31);
    // Reading the dictionary is enough to see the run end.
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("STATE")), QStringLiteral("SCHEDULED"));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("RUN_COUNT")), QStringLiteral("2"));

    // A running job is disabled only with force; a stopped run is logged as such.
    ASSERT_TRUE(DBMSScheduler->Sched_Run_Job(QStringLiteral("SLEEPER"), false));
    EXPECT_TRUE(failure([] {
                    return DBMSScheduler->Sched_Enable(QStringLiteral("SLEEPER"), false, false);
                }).contains(QStringLiteral("ORA-27478: job \"SCOTT\".\"SLEEPER\" is running")));
    EXPECT_TRUE(DBMSScheduler->Sched_Enable(QStringLiteral("SLEEPER"), false, true));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("ENABLED")), QStringLiteral("FALSE"));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("STATE")), QStringLiteral("RUNNING"));
    server->advanceClock(10);
    ASSERT_TRUE(DBMSScheduler->Sched_Stop_Job(QStringLiteral("SLEEPER"), false));
    EXPECT_EQ(jobColumn(QStringLiteral("SLEEPER"), QStringLiteral("STATE")), QStringLiteral("DISABLED"));

    // A failing action fails the run; in the current session the caller gets the error.
    const QString text = failure([] { return DBMSScheduler->Sched_Run_Job(QStringLiteral("FAILER"), true); });
    EXPECT_TRUE(text.contains(QStringLiteral("ORA-20042: It's broken"))) << text.toStdString();
    EXPECT_EQ(jobColumn(QStringLiteral("FAILER"), QStringLiteral("FAILURE_COUNT")), QStringLiteral("1"));

    auto details = open(scott, QStringLiteral("select JOB_NAME, STATUS, ERROR#, RUN_DURATION from "
                                              "USER_SCHEDULER_JOB_RUN_DETAILS order by LOG_ID"));
    QStringList rows;
    for (; !details->Eof(); details->Next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(details->Fields(0).AsString(), details->Fields(1).AsString(), details->Fields(2).AsString(),
                         details->Fields(3).AsString());
    EXPECT_EQ(rows, (QStringList{"SLEEPER SUCCEEDED 0 +000 00:01:30", "SLEEPER SUCCEEDED 0 +000 00:01:30",
                                 "SLEEPER STOPPED 0 +000 00:00:10", "FAILER FAILED 20042 +000 00:00:00"}));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOB_LOG where OPERATION = 'RUN'")),
              QStringLiteral("4"));

    ASSERT_TRUE(DBMSScheduler->sched_PurgeLog(QStringLiteral("SLEEPER"), 0));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOB_RUN_DETAILS")),
              QStringLiteral("1"));
}

TEST_F(SchedulerCallTest, CreatingNeedsThePrivilegeDirectlyOrThroughARole)
{
    server->addUser(QStringLiteral("NOPRIV"), QStringLiteral("pw"));
    server->addUser(QStringLiteral("ROLEY"), QStringLiteral("pw"));
    server->grantSystemPrivilege(QStringLiteral("JOB_ROLE"), QStringLiteral("CREATE JOB"));
    server->grantRole(QStringLiteral("ROLEY"), QStringLiteral("JOB_ROLE"));
    const QString create = QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_job(job_name => '%1', job_type => "
                                          "'PLSQL_BLOCK', job_action => 'null;');\r\nEND;\r\n");
    struct Case
    {
        const char* user;
        const char* password;
        const char* job;
        const char* error; // first line, empty for success
    };
    const Case cases[] = {
        {"NOPRIV", "pw", "J1", "ORA-27486: insufficient privileges"},
        {"ROLEY", "pw", "J1", ""},
        {"ROLEY", "pw", "SCOTT.J2", "ORA-27486: insufficient privileges"},
        {"SCOTT", "tiger", "J1", ""},
    };
    for (const Case& c : cases) {
        TSQLConnection* conn = connect(server, QLatin1String(c.user), QLatin1String(c.password));
        const QString error = execRaw(conn, create.arg(QLatin1String(c.job)));
        EXPECT_EQ(error.section(QLatin1Char('\n'), 0, 0).toStdString(), c.error) << c.user << " " << c.job;
    }
}

TEST_F(SchedulerCallTest, CalendarEvaluationGoesThroughThePluggedEvaluator)
{
    // Stands in for the calendar evaluator: one run a day after the given time.
    server->setNextRunFunction([](const QString& expression, qint64, qint64 after) -> std::optional<qint64> {
        if (expression != QLatin1String("FREQ=DAILY"))
            return std::nullopt;
        return after + 86400000000LL;
    });
    QString expression = QStringLiteral("FREQ=DAILY");
    TDateTime start = kalyx::encodeDateTime(2024, 3, 5, 8, 0, 0);
    TArrayOfDateTime stamps;
    QString errText, derived;
    EXPECT_TRUE(DBMSScheduler->sched_Evaluate_Calendar_String(teotExpression, expression, 0, 3, start, stamps, errText,
                                                              derived, false))
        << errText.toStdString();
    ASSERT_EQ(stamps.size(), 3);
    EXPECT_DOUBLE_EQ(stamps[0], kalyx::encodeDateTime(2024, 3, 6, 8, 0, 0));
    EXPECT_DOUBLE_EQ(stamps[2], kalyx::encodeDateTime(2024, 3, 8, 8, 0, 0));
    // An expression without further runs ends the list.
    expression = QStringLiteral("FREQ=YEARLY");
    EXPECT_TRUE(DBMSScheduler->sched_Evaluate_Calendar_String(teotExpression, expression, 0, 3, start, stamps, errText,
                                                              derived, false));
    EXPECT_TRUE(stamps.isEmpty());
}

TEST_F(SchedulerCallTest, InvalidNamesAndObjectsOfOthers)
{
    server->addProgram(QStringLiteral("HR"), QStringLiteral("P_PRIVATE"));
    server->addProgram(QStringLiteral("HR"), QStringLiteral("P_SHARED"));
    server->grantObject(QStringLiteral("HR"), QStringLiteral("P_SHARED"), QStringLiteral("SCOTT"));
    const QString create = QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_job(job_name => '%1', program_name => "
                                          "'%2');\r\nEND;\r\n");
    struct Case
    {
        const char* job;
        const char* program;
        const char* error;
    };
    const Case cases[] = {
        {"1J", "HR.P_SHARED", "ORA-27452: \"1J\" is an invalid name for a database object."},
        {"A.B.C", "HR.P_SHARED", "ORA-27452: \"A.B.C\" is an invalid name for a database object."},
        {"\"\"\"x", "HR.P_SHARED", "ORA-27452: \"\"\"\"x\" is an invalid name for a database object."},
        {"J1", "HR.P_PRIVATE", "ORA-27476: \"HR\".\"P_PRIVATE\" does not exist"},
        {"J1", "hr.p_shared", ""},
        {"\"Mixed Case\"", "\"HR\".\"P_SHARED\"", ""},
    };
    for (const Case& c : cases) {
        const QString error = execRaw(scott, create.arg(QLatin1String(c.job), QLatin1String(c.program)));
        EXPECT_EQ(error.section(QLatin1Char('\n'), 0, 0).toStdString(), c.error) << c.job << " " << c.program;
    }
    EXPECT_EQ(jobColumn(QStringLiteral("Mixed Case"), QStringLiteral("PROGRAM_OWNER")), QStringLiteral("HR"));
}

TEST_F(SchedulerCallTest, ProgramAndScheduleDialogSequences)
{
    auto* s = DBMSScheduler;
    // Creating: the program is created disabled, its arguments defined, then enabled.
    ASSERT_TRUE(s->Sched_Create_Program(QStringLiteral("P9"), QStringLiteral("SCOTT.ARCHIVE_ORDERS"),
                                        QStringLiteral("STORED_PROCEDURE"), 2, QStringLiteral("archive"), false));
    ASSERT_TRUE(s->Sched_Define_Program_Argument(QStringLiteral("P9"), QStringLiteral("P_DAYS"), 1,
                                                 QStringLiteral("NUMBER"), QStringLiteral("null"), false));
    ASSERT_TRUE(s->Sched_Define_Program_Argument(QStringLiteral("P9"), QStringLiteral("P_TARGET"), 2,
                                                 QStringLiteral("VARCHAR2"), QStringLiteral("O'Brien"), false));
    ASSERT_TRUE(s->Sched_Enable(QStringLiteral("P9"), true, false));
    // Updating: old arguments dropped, attributes set as quoted values, arguments defined anew.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(s->Sched_Drop_Program_Argument(QStringLiteral("P9"), i, true));
    const QPair<const char*, const char*> attributes[] = {{"program_type", "EXECUTABLE"},
                                                          {"program_action", "/usr/bin/archive"},
                                                          {"comments", "archive by script"},
                                                          {"number_of_arguments", "1"}};
    for (const auto& [attribute, value] : attributes)
        ASSERT_TRUE(
            s->Sched_Set_Attribute(QStringLiteral("P9"), QLatin1String(attribute), QLatin1String(value), true, false))
            << attribute;
    ASSERT_TRUE(s->Sched_Define_Program_Argument(QStringLiteral("P9"), QStringLiteral("ARG1"), 1,
                                                 QStringLiteral("VARCHAR2"), QStringLiteral("-v"), false));
    ASSERT_TRUE(s->Sched_Enable(QStringLiteral("P9"), true, false));
    auto p = open(scott, QStringLiteral("select * from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = 'P9'"));
    EXPECT_EQ(p->FieldByName(QStringLiteral("PROGRAM_TYPE")).AsString(), QStringLiteral("EXECUTABLE"));
    EXPECT_EQ(p->FieldByName(QStringLiteral("NUMBER_OF_ARGUMENTS")).AsInteger(), 1);
    EXPECT_EQ(p->FieldByName(QStringLiteral("ENABLED")).AsString(), QStringLiteral("TRUE"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select ARGUMENT_NAME || '=' || DEFAULT_VALUE from "
                                           "USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = 'P9'")),
              QStringLiteral("ARG1=-v"));

    // The schedule dialog's alter sequence.
    ASSERT_TRUE(s->Sched_Create_Schedule(QStringLiteral("S9"), 1, 0, QStringLiteral("FREQ=DAILY"), QString()));
    ASSERT_TRUE(s->Sched_Set_Attribute(QStringLiteral("S9"), QStringLiteral("comments"), QStringLiteral("weekly"), true,
                                       false));
    ASSERT_TRUE(s->Sched_Set_Attribute(QStringLiteral("S9"), QStringLiteral("start_date"),
                                       QStringLiteral("TO_TIMESTAMP('11.03.2024 07:30:00', 'dd.mm.YYYY, HH24:MI:SS' )"),
                                       false, false));
    ASSERT_TRUE(s->Sched_Set_Attribute(QStringLiteral("S9"), QStringLiteral("repeat_interval"),
                                       QStringLiteral("FREQ=WEEKLY; BYDAY=MON"), true, false));
    ASSERT_TRUE(s->Sched_Set_AttributeNull(QStringLiteral("S9"), QStringLiteral("end_date"), true));
    auto sched = open(scott, QStringLiteral("select * from USER_SCHEDULER_SCHEDULES where SCHEDULE_NAME = 'S9'"));
    EXPECT_EQ(sched->FieldByName(QStringLiteral("START_DATE")).AsString(),
              QStringLiteral("11-MAR-24 07.30.00.000000 AM +01:00"));
    EXPECT_EQ(sched->FieldByName(QStringLiteral("REPEAT_INTERVAL")).AsString(),
              QStringLiteral("FREQ=WEEKLY; BYDAY=MON"));
    EXPECT_EQ(sched->FieldByName(QStringLiteral("COMMENTS")).AsString(), QStringLiteral("weekly"));
    // A named schedule keeps its repeat interval: setting it to null fails (the dialog ignores it).
    EXPECT_TRUE(failure([s] {
                    return s->Sched_Set_AttributeNull(QStringLiteral("S9"), QStringLiteral("repeat_interval"), false);
                }).contains(QStringLiteral("ORA-27465: invalid value NULL for attribute REPEAT_INTERVAL")));
}

// A job's value on a named program takes the program argument's name, type and direction.
TEST_F(SchedulerCallTest, AJobValueTakesItsProgramArgumentsDescription)
{
    server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("P_OUT"),
                       {{"PROGRAM_TYPE", QStringLiteral("STORED_PROCEDURE")},
                        {"PROGRAM_ACTION", QStringLiteral("SCOTT.CALC")},
                        {"NUMBER_OF_ARGUMENTS", 2}});
    server->addProgramArgument(QStringLiteral("SCOTT"), QStringLiteral("P_OUT"), 1,
                               {{"ARGUMENT_NAME", QStringLiteral("P_IN")}});
    server->addProgramArgument(QStringLiteral("SCOTT"), QStringLiteral("P_OUT"), 2,
                               {{"ARGUMENT_NAME", QStringLiteral("P_RESULT")},
                                {"ARGUMENT_TYPE", QStringLiteral("NUMBER")},
                                {"OUT_ARGUMENT", QStringLiteral("TRUE")}});
    ASSERT_TRUE(DBMSScheduler->Sched_Create_Job(TJobProgramOwnSchedule{}, QStringLiteral("J_OUT"),
                                                QStringLiteral("\"SCOTT\".\"P_OUT\""), 0, QStringLiteral("NULL"), 0,
                                                QStringLiteral("DEFAULT_JOB_CLASS"), false, false, QString()));
    ASSERT_TRUE(DBMSScheduler->Sched_Set_Argument_Value(QStringLiteral("J_OUT"), 1, QStringLiteral("a")));
    ASSERT_TRUE(DBMSScheduler->Sched_Set_Argument_Value(QStringLiteral("J_OUT"), 2, QString()));
    auto args = open(scott, QStringLiteral("select ARGUMENT_NAME, ARGUMENT_TYPE, VALUE, OUT_ARGUMENT from "
                                           "USER_SCHEDULER_JOB_ARGS where JOB_NAME = 'J_OUT' order by "
                                           "ARGUMENT_POSITION"));
    QStringList rows;
    for (; !args->Eof(); args->Next())
        rows << QStringList{args->Fields(0).AsString(), args->Fields(1).AsString(), args->Fields(2).AsString(),
                            args->Fields(3).AsString()}
                    .join(QLatin1Char('|'));
    EXPECT_EQ(rows, (QStringList{"P_IN|VARCHAR2|a|FALSE", "P_RESULT|NUMBER||TRUE"}));
}
