#include "core/QVX_DBMS_Scheduler_Util.h"

#include "platform/db/SQLConnection.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using kalyx::encodeDateTime;

// Run times computed on the server through the program's evaluation protocol.
class EvaluationSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create();
        server->setTimeZoneOffset(0);
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone::utc()));
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        server->registerAs(QStringLiteral("evalsb"));
        conn.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:evalsb"));
        conn.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
        conn.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        conn.Open();
        sched.SetSQLConnection(&conn);
        sched.SetSchema(QStringLiteral("SCOTT"));
    }
    void TearDown() override { sandbox::Server::unregister(QStringLiteral("evalsb")); }

    struct Outcome
    {
        bool result;
        TArrayOfDateTime stamps;
        QString error;
        QString derived;
        QString expression;
        TDateTime start;
    };
    Outcome evaluate(TEvaluateObjectType type, const QString& what, int count, TDateTime start = 0, bool info = false)
    {
        Outcome o;
        o.expression = what;
        o.start = start;
        o.result = sched.sched_Evaluate_Calendar_String(type, o.expression, 0, count, o.start, o.stamps, o.error,
                                                        o.derived, info);
        return o;
    }

    int blocksSent() const
    {
        int n = 0;
        for (const auto& e : server->statementLog())
            n += e.text.contains(QLatin1String("EVALUATE_CALENDAR_STRING")) ? 1 : 0;
        return n;
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection conn;
    TDBMSScheduler sched;
};

TEST_F(EvaluationSandbox, RunTimesOfAnExpression)
{
    const TDateTime start = encodeDateTime(2024, 3, 5, 9, 0, 0);
    server->clearStatementLog();
    const Outcome o = evaluate(teotExpression,
                               QStringLiteral("FREQ=DAILY; INTERVAL=2; BYHOUR=8; BYMINUTE=30; BYSECOND=0;"), 3, start);
    ASSERT_TRUE(o.result) << o.error.toStdString();
    EXPECT_EQ(o.stamps, (TArrayOfDateTime{encodeDateTime(2024, 3, 7, 8, 30, 0), encodeDateTime(2024, 3, 9, 8, 30, 0),
                                          encodeDateTime(2024, 3, 11, 8, 30, 0)}));
    EXPECT_EQ(blocksSent(), 3);
    EXPECT_EQ(server->statementLog().size(), 6); // a block and a query per run time
}

TEST_F(EvaluationSandbox, CountsErrorsAndTheEnd)
{
    const TDateTime start = encodeDateTime(2024, 3, 5, 0, 0, 0);
    struct Case
    {
        int requested;
        int got;
    };
    for (const Case c : {Case{0, 50}, Case{101, 50}, Case{100, 100}, Case{1, 1}})
        EXPECT_EQ(evaluate(teotExpression, QStringLiteral("FREQ=HOURLY"), c.requested, start).stamps.size(), c.got)
            << c.requested;

    // An invalid expression fails on the first block with the server's message.
    server->clearStatementLog();
    const Outcome bad = evaluate(teotExpression, QStringLiteral("FREQ=DAILY;BYHOUR=25"), 5, start);
    EXPECT_FALSE(bad.result);
    EXPECT_TRUE(bad.stamps.isEmpty());
    EXPECT_TRUE(bad.error.startsWith(QStringLiteral("ORA-"))) << bad.error.toStdString();
    EXPECT_EQ(blocksSent(), 1);

    // A calendar with a last run: the run times stop there, and a second evaluation does not see the
    // first one's client information.
    const Outcome ends = evaluate(teotExpression, QStringLiteral("FREQ=YEARLY;BYDATE=20240310,20240320"), 10, start);
    EXPECT_TRUE(ends.result);
    EXPECT_EQ(ends.stamps.size(), 2);
    const Outcome none = evaluate(teotExpression, QStringLiteral("FREQ=YEARLY;BYDATE=20240301"), 10, start);
    EXPECT_TRUE(none.result);
    EXPECT_TRUE(none.stamps.isEmpty());

    // An apostrophe reaches the server inside the literal; the server judges the text.
    const Outcome quote = evaluate(teotExpression, QStringLiteral("FREQ=DAILY;BYDAY='MON'"), 3, start);
    EXPECT_FALSE(quote.result);
    EXPECT_TRUE(quote.error.startsWith(QStringLiteral("ORA-")));
}

TEST_F(EvaluationSandbox, JobsAndSchedulesByName)
{
    ASSERT_TRUE(sched.Sched_Create_Schedule(QStringLiteral("NIGHTLY"), encodeDateTime(2024, 3, 1, 0, 0, 0), 0,
                                            QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0"), QString()));
    ASSERT_TRUE(sched.Sched_Create_Job(TJobOwnActionNamedSchedule{}, QStringLiteral("J_NAMED"),
                                       QStringLiteral("\"SCOTT\".\"NIGHTLY\""), QStringLiteral("PLSQL_BLOCK"),
                                       QStringLiteral("begin null; end;"), 0, QStringLiteral("DEFAULT_JOB_CLASS"),
                                       false, false, QString()));

    // Info mode: a job on a named schedule gives the schedule's expression and start.
    const Outcome info = evaluate(teotJob, QStringLiteral("J_NAMED"), 5, 0, true);
    ASSERT_TRUE(info.result) << info.error.toStdString();
    EXPECT_EQ(info.derived, QStringLiteral("NIGHTLY"));
    EXPECT_EQ(info.expression, QStringLiteral("FREQ=DAILY;BYHOUR=2;BYMINUTE=0;BYSECOND=0"));
    EXPECT_EQ(info.start, encodeDateTime(2024, 3, 1, 0, 0, 0));

    const Outcome runs = evaluate(teotSchedule, QStringLiteral("NIGHTLY"), 2);
    ASSERT_TRUE(runs.result) << runs.error.toStdString();
    EXPECT_EQ(runs.stamps,
              (TArrayOfDateTime{encodeDateTime(2024, 3, 1, 2, 0, 0), encodeDateTime(2024, 3, 2, 2, 0, 0)}));

    // Names that do not exist: False without a message, nothing changed.
    const Outcome missing = evaluate(teotJob, QStringLiteral("NO_SUCH_JOB"), 5, 7.0, true);
    EXPECT_FALSE(missing.result);
    EXPECT_TRUE(missing.error.isEmpty());
    EXPECT_EQ(missing.expression, QStringLiteral("NO_SUCH_JOB"));
    EXPECT_EQ(missing.start, 7.0);
    EXPECT_FALSE(evaluate(teotSchedule, QStringLiteral("nightly"), 5).result); // names compared exactly
}

TEST_F(EvaluationSandbox, TheFirstSearchMayBeginBeforeTheStart)
{
    // The calendar counts from the start; only the first run is sought after the earlier time.
    const TDateTime start = encodeDateTime(2024, 3, 5, 4, 0, 0);
    struct Case
    {
        TDateTime searchAfter;
        TArrayOfDateTime expected;
    } cases[] = {
        {0, {encodeDateTime(2024, 3, 5, 8, 0, 0), encodeDateTime(2024, 3, 5, 12, 0, 0)}},
        {start - 1.0 / 86400.0, {encodeDateTime(2024, 3, 5, 4, 0, 0), encodeDateTime(2024, 3, 5, 8, 0, 0)}},
    };
    for (const Case& c : cases) {
        QString expression = QStringLiteral("FREQ=HOURLY;INTERVAL=4");
        TDateTime s = start;
        TArrayOfDateTime stamps;
        QString error, derived;
        ASSERT_TRUE(sched.sched_Evaluate_Calendar_String(teotExpression, expression, 0, 2, s, stamps, error, derived,
                                                         false, c.searchAfter))
            << error.toStdString();
        EXPECT_EQ(stamps, c.expected) << c.searchAfter;
    }
}
