#include "editors/QVXIntervalCheck.h"

#include "ui_QVXIntervalCheck.h"

#include "core/QVXMisc.h"
#include "core/QVX_DBMS_Scheduler_Util.h"
#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"
#include "platform/widgets/SpinEdit.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QTimeZone>

#include <gtest/gtest.h>

// The interval check on the demo schema a new sandbox is seeded with.
class IntervalCheckDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        sandbox::ServerOptions o;
        o.seedDemo = true;
        server = sandbox::Server::create(o);
        server->registerAs(QStringLiteral("icdemo"));
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:icdemo"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
        conn.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        conn.Open();
        DBMSScheduler->SetSQLConnection(&conn);
        DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
        dlg = std::make_unique<TFormIntervalCheck>();
    }
    void TearDown() override
    {
        dlg.reset();
        DBMSScheduler->SetSQLConnection(nullptr);
        sandbox::Server::unregister(QStringLiteral("icdemo"));
    }

    bool open(TEvaluateObjectType type, const QString& name)
    {
        dlg->EvaluateType = type;
        dlg->ObjectOrExpression = name;
        const bool ok = dlg->PrepareData();
        if (ok)
            dlg->FormShow();
        return ok;
    }
    QString firstListed()
    {
        dlg->ui()->SPMaxPeriod->SetValue(3);
        dlg->SBevalClick();
        const QStringList l = dlg->ui()->EDListOfDates->toPlainText().split(QLatin1Char('\n'));
        return l.first();
    }
    QString nextRunDate(const QString& job)
    {
        TSQLQuery q;
        q.SetSQLConnection(&conn);
        q.SQL = QStringList{QStringLiteral("select NEXT_RUN_DATE from USER_SCHEDULER_JOBS where JOB_NAME = '") + job +
                            QStringLiteral("'")};
        q.Open();
        return q.Eof() || q.Fields(0).IsNull() ? QString() : DateTimeText(q.Fields(0).AsDateTime());
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection conn;
    std::unique_ptr<TFormIntervalCheck> dlg;
};

TEST_F(IntervalCheckDemo, ACalendarJobListsItsNextRunFirst)
{
    // The demo job as seeded has no next run yet; setting its interval lets the server work it out.
    ASSERT_TRUE(DBMSScheduler->Sched_Set_Attribute(QStringLiteral("J_STATS"), QStringLiteral("repeat_interval"),
                                                   QStringLiteral("FREQ=HOURLY;INTERVAL=4"), true, false));
    const QString next = nextRunDate(QStringLiteral("J_STATS"));
    ASSERT_FALSE(next.isEmpty());
    ASSERT_TRUE(open(teotJob, QStringLiteral("J_STATS")));
    EXPECT_EQ(dlg->ui()->EDCalndrExpr->toPlainText(), "FREQ=HOURLY;INTERVAL=4");
    EXPECT_TRUE(dlg->ui()->LBSchedName->text().isEmpty());
    EXPECT_EQ(firstListed(), next);
    EXPECT_EQ(dlg->ui()->LBFirstStamp->text(), next);
}

TEST_F(IntervalCheckDemo, AJobOnANamedScheduleEvaluatesTheSchedule)
{
    ASSERT_TRUE(open(teotJob, QStringLiteral("J_CLEANUP")));
    EXPECT_EQ(dlg->ui()->LBSchedName->text(), "Job using named schedule: S_NIGHTLY");
    EXPECT_EQ(dlg->ui()->EDCalndrExpr->toPlainText(), "FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0");
    EXPECT_TRUE(firstListed().endsWith(" 02:00:00"));
}

TEST_F(IntervalCheckDemo, AJobWithoutIntervalOpensWithEvaluateDisabled)
{
    ASSERT_TRUE(open(teotJob, QStringLiteral("J_ONCE")));
    EXPECT_EQ(dlg->ui()->LBSchedName->text(), "Repeat interval expression is not defined. Can't run evaluate test.");
    EXPECT_FALSE(dlg->ui()->SBeval->isEnabled());
}

TEST_F(IntervalCheckDemo, AMissingJobIsReported)
{
    ModalService::pushAnswer({});
    EXPECT_FALSE(open(teotJob, QStringLiteral("J_NO_SUCH_JOB")));
    ASSERT_EQ(ModalService::asked().size(), 1);
    EXPECT_EQ(ModalService::asked().first().text,
              "Can not obtain CalendarExpression and startdate from object: J_NO_SUCH_JOB");
}

TEST_F(IntervalCheckDemo, AnInvalidExpressionShowsTheServersMessage)
{
    ASSERT_TRUE(open(teotExpression, QStringLiteral("FREQ=DAILY;BYHOUR=25")));
    // The server's own message for the expression, as the evaluation reports it.
    QString expression = QStringLiteral("FREQ=DAILY;BYHOUR=25");
    TDateTime start = kalyx::encodeDateTime(2030, 1, 1, 0, 0, 0);
    TArrayOfDateTime stamps;
    QString message, derived;
    ASSERT_FALSE(DBMSScheduler->sched_Evaluate_Calendar_String(teotExpression, expression, 0, 1, start, stamps, message,
                                                               derived, false));
    ASSERT_FALSE(message.isEmpty());
    dlg->SBevalClick();
    EXPECT_FALSE(dlg->ui()->MEvalErr->isHidden());
    EXPECT_EQ(dlg->ui()->MEvalErr->toPlainText(), "Error in evaluating Calendar Expression.\n\n" + message);
    EXPECT_TRUE(dlg->ui()->PG->TabVisible(dlg->ui()->TBInfo));
    EXPECT_FALSE(dlg->ui()->PG->TabVisible(dlg->ui()->TBListOfDates));
}
