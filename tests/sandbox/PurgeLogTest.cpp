#include "SandboxFixture.h"

#include "core/QVX_DBMS_Scheduler_Util.h"

// purge_log on a history of runs 1, 5 and 20 days old for two jobs, A in the default class and B in
// NIGHT_CLASS.
class PurgeLogTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        server = makeServer();
        server->addJobClass(QStringLiteral("NIGHT_CLASS"));
        for (const char* job : {"A", "B"}) {
            server->addJob(QStringLiteral("SCOTT"), QLatin1String(job),
                           {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                            {QStringLiteral("JOB_ACTION"), QStringLiteral("null;")},
                            {QStringLiteral("JOB_CLASS"), QLatin1String(job) == QLatin1String("A")
                                                              ? QStringLiteral("DEFAULT_JOB_CLASS")
                                                              : QStringLiteral("NIGHT_CLASS")}});
            for (int age : {1, 5, 20}) {
                sandbox::RunSeed r;
                r.owner = QStringLiteral("SCOTT");
                r.jobName = QLatin1String(job);
                r.start = QDateTime(QDate(2024, 3, 5).addDays(-age), QTime(2, 0), QTimeZone(3600));
                server->addRun(r);
            }
        }
        scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    }

    // Runs left per job, as "A:n B:n" from the run details and the log.
    QString left()
    {
        auto count = [&](const char* view, const char* job) {
            return scalar(scott, QStringLiteral("select count(*) from %1 where JOB_NAME = '%2'")
                                     .arg(QLatin1String(view), QLatin1String(job)));
        };
        return QStringLiteral("A:%1/%2 B:%3/%4")
            .arg(count("USER_SCHEDULER_JOB_RUN_DETAILS", "A"), count("USER_SCHEDULER_JOB_LOG", "A"),
                 count("USER_SCHEDULER_JOB_RUN_DETAILS", "B"), count("USER_SCHEDULER_JOB_LOG", "B"));
    }

    std::shared_ptr<sandbox::Server> server;
    TSQLConnection* scott = nullptr;
};

TEST_F(PurgeLogTest, PurgesByJobClassAgeAndLog)
{
    struct Case
    {
        const char* label;
        bool manager; // MANAGE SCHEDULER granted
        QString call;
        QString error; // how the error begins; empty: none
        QString left;
    };
    const std::vector<Case> cases = {
        {"a job, a week kept", false, "log_history => 7, job_name => 'A'", QString(), "A:2/2 B:3/3"},
        {"a job, nothing kept", false, "log_history => 0, job_name => 'a'", QString(), "A:0/0 B:3/3"},
        {"default history is none", false, "job_name => 'A'", QString(), "A:0/0 B:3/3"},
        {"jobs and a class in one list", true, "log_history => 3, job_name => 'A, sys.night_class'", QString(),
         "A:1/1 B:1/1"},
        {"a class without the privilege", false, "job_name => 'NIGHT_CLASS'", "ORA-27486", "A:3/3 B:3/3"},
        {"everything without the privilege", false, "log_history => 2", "ORA-27486", "A:3/3 B:3/3"},
        {"everything", true, "log_history => 10", QString(), "A:2/2 B:2/2"},
        {"the window log only", true, "which_log => 'WINDOW_LOG'", QString(), "A:3/3 B:3/3"},
        {"a job names the job log", false, "which_log => 'WINDOW_LOG', job_name => 'B'", QString(), "A:3/3 B:0/0"},
        {"a bad log", true, "which_log => 'ALL_LOGS'", "ORA-27465", "A:3/3 B:3/3"},
        {"a bad history", true, "log_history => -1", "ORA-27465", "A:3/3 B:3/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        if (c.manager)
            server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("MANAGE SCHEDULER"));
        server->invalidatePrivileges();
        const QString error = execRaw(scott, QStringLiteral("BEGIN DBMS_SCHEDULER.PURGE_LOG(%1); END;").arg(c.call));
        if (c.error.isEmpty())
            EXPECT_EQ(error, QString());
        else
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_EQ(left(), c.left);
    }
}

TEST_F(PurgeLogTest, TheProgramsPurgeKeepsTheDaysAsked)
{
    DBMSScheduler->SetSQLConnection(scott);
    DBMSScheduler->SetSchema(QStringLiteral("SCOTT"));
    DBMSScheduler->SetLogSQLOnly(false);
    EXPECT_TRUE(DBMSScheduler->sched_PurgeLog(QStringLiteral("B"), 10));
    DBMSScheduler->SetSQLConnection(nullptr);
    EXPECT_EQ(left(), QStringLiteral("A:3/3 B:2/2"));
}

TEST_F(PurgeLogTest, ClassLogHistoryPurgesDaily)
{
    ASSERT_EQ(scalar(scott, QStringLiteral("select count(*) from dual")), QStringLiteral("1"));
    server->execStorage(
        QStringLiteral("UPDATE SB_JOB_CLASSES SET LOG_HISTORY = 4 WHERE JOB_CLASS_NAME = 'NIGHT_CLASS'"));
    // Nothing until the next day's purge.
    EXPECT_EQ(left(), QStringLiteral("A:3/3 B:3/3"));
    server->advanceClock(86400);
    // Four days back from 06.03 14:30 keeps only the run of 04.03.
    EXPECT_EQ(left(), QStringLiteral("A:3/3 B:1/1"));
}
