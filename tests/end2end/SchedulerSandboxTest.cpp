#include "core/CoreHost.h"
#include "core/QVXOraErrorDialog.h"
#include "core/QVX_DBMS_Scheduler_Util.h"

#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

// The program's own create and argument calls against the sandbox: what the server keeps and which
// errors the ignore flags drop.
class SchedulerSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create();
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        server->registerAs(QStringLiteral("schedsb"));
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:schedsb"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
        conn.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        conn.Open();
        sched.SetSQLConnection(&conn);
        sched.SetSchema(QStringLiteral("SCOTT"));
    }
    void TearDown() override { sandbox::Server::unregister(QStringLiteral("schedsb")); }

    QStringList column(const QString& sql)
    {
        TSQLQuery q;
        q.SetSQLConnection(&conn);
        q.SQL = QStringList{sql};
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r.append(q.Fields(0).AsString());
        return r;
    }

    ModalAnswer expectError(QString* headline, QString* detail)
    {
        ModalAnswer a;
        a.action = [headline, detail](QDialog* d) {
            auto* e = qobject_cast<TOraErrorDialog*>(d);
            *headline = e->LBText()->text();
            *detail = e->MErrTextDetail()->toPlainText();
        };
        return a;
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection conn;
    TDBMSScheduler sched;
};

TEST_F(SchedulerSandbox, ProgramsWithArgumentsAndTheIgnoreRules)
{
    ASSERT_TRUE(sched.Sched_Create_Program(QStringLiteral("P_ARGS"), QStringLiteral("HR.PKG.PROC"),
                                           QStringLiteral("STORED_PROCEDURE"), 2, QStringLiteral("O'Brien's"), false));
    ASSERT_TRUE(sched.Sched_Define_Program_Argument(QStringLiteral("P_ARGS"), QStringLiteral("FIRST"), 1,
                                                    QStringLiteral("VARCHAR2"), QStringLiteral("it's"), false));
    ASSERT_TRUE(sched.Sched_Define_Program_Argument(QStringLiteral("P_ARGS"), QStringLiteral("SECOND"), 2,
                                                    QStringLiteral("NUMBER"), QString(), false));
    EXPECT_EQ(column(QStringLiteral("select COMMENTS from USER_SCHEDULER_PROGRAMS where PROGRAM_NAME = 'P_ARGS'")),
              QStringList{QStringLiteral("O'Brien's")});
    EXPECT_EQ(column(QStringLiteral("select ARGUMENT_NAME from USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = "
                                    "'P_ARGS' order by ARGUMENT_POSITION")),
              (QStringList{"FIRST", "SECOND"}));
    EXPECT_EQ(column(QStringLiteral("select DEFAULT_VALUE from USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = "
                                    "'P_ARGS' and ARGUMENT_POSITION = 1")),
              QStringList{QStringLiteral("it's")});

    // A missing argument (ORA-27473) is dropped on request; another error is shown.
    EXPECT_TRUE(sched.Sched_Drop_Program_Argument(QStringLiteral("P_ARGS"), 5, true));
    EXPECT_TRUE(ModalService::asked().isEmpty());
    QString headline, detail;
    ModalService::pushAnswer(expectError(&headline, &detail));
    EXPECT_FALSE(sched.Sched_Drop_Program_Argument(QStringLiteral("P_ARGS"), 5, false));
    EXPECT_EQ(headline, QStringLiteral("DBMS_SCHEDULER.DROP_PROGRAM_ARGUMENT call Error!"));
    EXPECT_TRUE(detail.contains(QStringLiteral("ORA-27473"))) << detail.toStdString();
    ModalService::pushAnswer(expectError(&headline, &detail));
    EXPECT_FALSE(sched.Sched_Drop_Program_Argument(QStringLiteral("NO_SUCH_PROGRAM"), 1, true));
    EXPECT_FALSE(detail.contains(QStringLiteral("ORA-27473")));

    EXPECT_TRUE(sched.Sched_Drop_Program_Argument(QStringLiteral("P_ARGS"), 2, true));
    EXPECT_EQ(column(QStringLiteral("select count(*) from USER_SCHEDULER_PROGRAM_ARGS where PROGRAM_NAME = 'P_ARGS'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(SchedulerSandbox, JobsInEveryCreateFormAndTheirArguments)
{
    ASSERT_TRUE(sched.Sched_Create_Program(QStringLiteral("P1"), QStringLiteral("HR.PKG.PROC"),
                                           QStringLiteral("STORED_PROCEDURE"), 1, QString(), false));
    ASSERT_TRUE(sched.Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("A"), 1,
                                                    QStringLiteral("VARCHAR2"), QString(), false));
    ASSERT_TRUE(sched.Sched_Enable(QStringLiteral("P1"), true, false));
    ASSERT_TRUE(sched.Sched_Create_Schedule(QStringLiteral("S1"), 1.0, 0.0, QStringLiteral("FREQ=DAILY;BYHOUR=2"),
                                            QStringLiteral("nightly")));
    ASSERT_TRUE(sched.Sched_Create_Job(TJobOwnActionOwnSchedule{}, QStringLiteral("J_OWN"),
                                       QStringLiteral("PLSQL_BLOCK"), QStringLiteral("begin null; end;"), 0, 0.0,
                                       QStringLiteral("NULL"), 0.0, QStringLiteral("DEFAULT_JOB_CLASS"), false, false,
                                       QString()));
    ASSERT_TRUE(sched.Sched_Create_Job(TJobProgramNamedSchedule{}, QStringLiteral("J_PS"),
                                       QStringLiteral("\"SCOTT\".\"P1\""), QStringLiteral("\"SCOTT\".\"S1\""),
                                       QStringLiteral("DEFAULT_JOB_CLASS"), false, false, QString()));
    ASSERT_TRUE(sched.Sched_Create_Job(TJobProgramOwnSchedule{}, QStringLiteral("J_P"),
                                       QStringLiteral("\"SCOTT\".\"P1\""), 1.0, QStringLiteral("FREQ=HOURLY"), 0.0,
                                       QStringLiteral("DEFAULT_JOB_CLASS"), false, false, QString()));
    ASSERT_TRUE(sched.Sched_Create_Job(TJobOwnActionNamedSchedule{}, QStringLiteral("J_S"),
                                       QStringLiteral("\"SCOTT\".\"S1\""), QStringLiteral("PLSQL_BLOCK"),
                                       QStringLiteral("begin null; end;"), 0, QStringLiteral("DEFAULT_JOB_CLASS"),
                                       false, false, QString()));
    EXPECT_EQ(column(QStringLiteral("select JOB_NAME || ':' || SCHEDULE_TYPE from USER_SCHEDULER_JOBS order by "
                                    "JOB_NAME")),
              (QStringList{"J_OWN:IMMEDIATE", "J_P:CALENDAR", "J_PS:NAMED", "J_S:NAMED"}));

    // Enabling checks the argument values, as the server does.
    QString headline, detail;
    ModalService::pushAnswer(expectError(&headline, &detail));
    EXPECT_FALSE(sched.Sched_Enable(QStringLiteral("J_PS"), true, false));
    EXPECT_EQ(headline, QStringLiteral("DBMS_SCHEDULER.ENABLE/DISABLE call Error!"));
    ASSERT_TRUE(sched.Sched_Set_Argument_Value(QStringLiteral("J_PS"), 1, QStringLiteral("x'y")));
    EXPECT_TRUE(sched.Sched_Enable(QStringLiteral("J_PS"), true, false));
    EXPECT_EQ(column(QStringLiteral("select ENABLED from USER_SCHEDULER_JOBS where JOB_NAME = 'J_PS'")),
              QStringList{QStringLiteral("TRUE")});
    // A reset drops the server's error for a position the job does not have, nothing else; a value
    // never set resets without an error.
    ASSERT_TRUE(sched.Sched_Reset_Argument_Value(QStringLiteral("J_PS"), 1, false));
    EXPECT_TRUE(sched.Sched_Reset_Argument_Value(QStringLiteral("J_PS"), 1, false));
    EXPECT_TRUE(sched.Sched_Reset_Argument_Value(QStringLiteral("J_PS"), 5, true));
    EXPECT_TRUE(ModalService::asked().size() == 1);
    ModalService::pushAnswer(expectError(&headline, &detail));
    EXPECT_FALSE(sched.Sched_Reset_Argument_Value(QStringLiteral("J_PS"), 5, false));
    EXPECT_TRUE(detail.contains(QStringLiteral("ORA-27473"))) << detail.toStdString();
    ModalService::pushAnswer(expectError(&headline, &detail));
    EXPECT_FALSE(sched.Sched_Reset_Argument_Value(QStringLiteral("NO_JOB"), 1, true));
    EXPECT_EQ(headline, QStringLiteral("DBMS_SCHEDULER.RESET_JOB_ARGUMENT call Error!"));
    EXPECT_FALSE(detail.contains(QStringLiteral("ORA-27473"))) << detail.toStdString();
    EXPECT_TRUE(sched.sched_PurgeLog(QStringLiteral("J_PS"), 0));
}

// A double quote in a typed name would close the quoted identifier: drop_job takes a list of names,
// so J1","SCOTT"."VICTIM would drop VICTIM too. Such names (and a NUL) are refused before anything
// is sent, and the user sees why, even where the call's errors are otherwise ignored.
TEST_F(SchedulerSandbox, NamesThatCannotBeQuotedAreRefusedAndNothingIsSent)
{
    for (const char* name : {"J1", "VICTIM"})
        ASSERT_TRUE(sched.Sched_Create_Job(TJobOwnActionOwnSchedule{}, QString::fromLatin1(name),
                                           QStringLiteral("PLSQL_BLOCK"), QStringLiteral("begin null; end;"), 0, 0.0,
                                           QStringLiteral("NULL"), 0.0, QStringLiteral("DEFAULT_JOB_CLASS"), false,
                                           false, QString()));
    const QString listOfTwo = QStringLiteral("J1\",\"SCOTT\".\"VICTIM");
    const QString withNul = QStringLiteral("J1") + QChar(0) + QStringLiteral("X");
    struct Case
    {
        const char* label;
        std::function<bool(TDBMSScheduler&)> call;
        QString headline;
    };
    const Case cases[] = {
        {"drop job naming two jobs", [&](TDBMSScheduler& s) { return s.Sched_Drop_Job(listOfTwo, true); },
         QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!")},
        {"name with NUL", [&](TDBMSScheduler& s) { return s.Sched_Drop_Job(withNul, false); },
         QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!")},
        {"set attribute, errors otherwise ignored",
         [&](TDBMSScheduler& s) {
             return s.Sched_Set_Attribute(listOfTwo, QStringLiteral("comments"), QStringLiteral("x"), true, true);
         },
         QStringLiteral("DBMS_SCHEDULER.SET_ATTRIBUTE call Error!")},
        {"reset argument, every error otherwise dropped",
         [&](TDBMSScheduler& s) { return s.Sched_Reset_Argument_Value(listOfTwo, 1, true); },
         QStringLiteral("DBMS_SCHEDULER.RESET_JOB_ARGUMENT call Error!")},
        {"argument name",
         [&](TDBMSScheduler& s) {
             return s.Sched_Define_Program_Argument(QStringLiteral("P1"), QStringLiteral("A\"B"), 1,
                                                    QStringLiteral("VARCHAR2"), QString(), false);
         },
         QStringLiteral("DBMS_SCHEDULER.DEFINE_PROGRAM_ARGUMENT call Error!")},
        {"schema",
         [&](TDBMSScheduler& s) {
             s.SetSchema(QStringLiteral("SCOTT\".\"J1\",\"SCOTT"));
             const bool r = s.Sched_Drop_Job(QStringLiteral("VICTIM"), false);
             s.SetSchema(QStringLiteral("SCOTT"));
             return r;
         },
         QStringLiteral("DBMS_SCHEDULER.DROP_JOB call Error!")},
    };
    for (bool recordOnly : {false, true}) {
        for (const Case& c : cases) {
            server->clearStatementLog();
            ModalService::clearAsked();
            sched.SetLogSQLOnly(recordOnly);
            QString headline, detail;
            ModalService::pushAnswer(expectError(&headline, &detail));
            const bool result = c.call(sched);
            sched.SetLogSQLOnly(false);
            EXPECT_FALSE(result) << c.label;
            EXPECT_EQ(ModalService::asked().size(), 1) << c.label;
            EXPECT_EQ(headline, c.headline) << c.label;
            EXPECT_TRUE(detail.contains(QStringLiteral("no double quote and no NUL"))) << c.label;
            EXPECT_TRUE(server->statementLog().isEmpty()) << c.label;
        }
    }
    EXPECT_EQ(column(QStringLiteral("select JOB_NAME from USER_SCHEDULER_JOBS order by JOB_NAME")),
              (QStringList{"J1", "VICTIM"}));
}
