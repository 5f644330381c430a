#include "SandboxFixture.h"

#include <QFile>

#include <sqlite3.h>

// Sandbox files, their options and demo content, and the seeding API.
class StorageTest : public SandboxFixture
{
protected:
    std::unique_ptr<TSQLConnection> open(const QString& database, const QString& user, const QString& password)
    {
        auto c = std::make_unique<TSQLConnection>();
        c->Params.SetValues(QStringLiteral("Database"), database);
        c->Params.SetValues(QStringLiteral("User_Name"), user);
        c->Params.SetValues(QStringLiteral("Password"), password);
        c->Open();
        return c;
    }
    using SandboxFixture::open;
};

TEST_F(StorageTest, FileDatabaseKeepsItsServerAndCommittedChanges)
{
    const QString path = sandbox::Server::folder() + QStringLiteral("old.db");
    QFile::remove(path);
    {
        auto a =
            open(QStringLiteral("sandbox:old?version=10&edition=XE"), QStringLiteral("scott"), QStringLiteral("x"));
        auto b = open(QStringLiteral("sandbox:old"), QStringLiteral("hr"), QStringLiteral("y"));
        EXPECT_EQ(scalar(a.get(), QStringLiteral("select product from product_component_version where product like "
                                                 "'Oracle%'")),
                  QStringLiteral("Oracle Database 10g Express Edition Release 10.2.0.1.0 - Production"));
        EXPECT_EQ(
            execRaw(a.get(), QStringLiteral("BEGIN\r\n  sys.dbms_scheduler.create_job(job_name => 'KEPT', job_type "
                                            "=> 'PLSQL_BLOCK', job_action => 'null;');\r\nEND;\r\n")),
            QString());
        // Each connection is a session of its own on the same database.
        EXPECT_EQ(scalar(b.get(), QStringLiteral("select count(*) from ALL_SCHEDULER_JOBS where JOB_NAME = 'KEPT'")),
                  QStringLiteral("0"));
        EXPECT_EQ(scalar(b.get(), QStringLiteral("select USER from dual")), QStringLiteral("HR"));
        // The change is on disk while the program still runs: another reader of the file sees it.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT count(*) FROM SB_JOBS WHERE JOB_NAME = 'KEPT'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 1);
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    // Reopened, the file keeps its server: the options of a new database no longer apply.
    auto again = open(QStringLiteral("sandbox:old?version=12"), QStringLiteral("scott"), QStringLiteral("x"));
    EXPECT_EQ(scalar(again.get(), QStringLiteral("select JOB_NAME from USER_SCHEDULER_JOBS where JOB_NAME = 'KEPT'")),
              QStringLiteral("KEPT"));
    EXPECT_EQ(errorOf(again.get(), QStringLiteral("select JOB_STYLE from USER_SCHEDULER_JOBS")),
              QStringLiteral("ORA-00904: \"JOB_STYLE\": invalid identifier"));
}

TEST_F(StorageTest, DatabaseValuesTheDriverRefuses)
{
    for (const char* db : {"sandbox:x?version=9", "sandbox:x?edition=SE", "sandbox:../escape", "sandbox:a/b"}) {
        try {
            open(QLatin1String(db), QStringLiteral("scott"), QStringLiteral("x"));
            ADD_FAILURE() << db;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"))
                << db;
        }
    }
    // A private database per connection.
    auto a = open(QStringLiteral("sandbox::memory:?version=11"), QStringLiteral("scott"), QStringLiteral("x"));
    auto aServer = sandbox::Server::lastOpened();
    auto b = open(QStringLiteral("sandbox::memory:"), QStringLiteral("scott"), QStringLiteral("x"));
    EXPECT_NE(aServer, sandbox::Server::lastOpened());
    EXPECT_EQ(aServer->version(), 11);
}

TEST_F(StorageTest, DemoHoldsObjectsOfEveryKind)
{
    auto server = makeServer(12, false, true);
    TSQLConnection* scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    auto kinds = [&](const QString& text) {
        QStringList out;
        for (auto q = open(scott, text); !q->Eof(); q->Next())
            out << q->Fields(0).AsString();
        return out;
    };
    EXPECT_EQ(kinds(QStringLiteral("select distinct PROGRAM_TYPE from USER_SCHEDULER_PROGRAMS order by 1")),
              (QStringList{"EXECUTABLE", "PLSQL_BLOCK", "STORED_PROCEDURE"}));
    EXPECT_EQ(kinds(QStringLiteral("select distinct SCHEDULE_TYPE from USER_SCHEDULER_SCHEDULES order by 1")),
              (QStringList{"CALENDAR", "EVENT", "ONCE"}));
    EXPECT_EQ(kinds(QStringLiteral("select distinct nvl(JOB_TYPE, 'PROGRAM') from USER_SCHEDULER_JOBS order by 1")),
              (QStringList{"EXECUTABLE", "PLSQL_BLOCK", "PROGRAM", "STORED_PROCEDURE"}));
    EXPECT_EQ(kinds(QStringLiteral("select distinct SCHEDULE_TYPE from USER_SCHEDULER_JOBS order by 1")),
              (QStringList{"CALENDAR", "EVENT", "IMMEDIATE", "NAMED", "ONCE", "PLSQL"}));
    EXPECT_EQ(kinds(QStringLiteral("select distinct STATE from USER_SCHEDULER_JOBS order by 1")),
              (QStringList{"BROKEN", "DISABLED", "SCHEDULED"}));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from ALL_SCHEDULER_JOB_RUN_DETAILS where "
                                           "extract(day from RUN_DURATION) >= 1")),
              QStringLiteral("1"));
}

TEST_F(StorageTest, SeedingApiForOtherTests)
{
    auto server = makeServer(11, true);
    server->addJob(QStringLiteral("SCOTT"), QStringLiteral("RETRYING"),
                   {{QStringLiteral("STATE"), QStringLiteral("RETRY SCHEDULED")},
                    {QStringLiteral("ENABLED"), QStringLiteral("TRUE")},
                    {QStringLiteral("START_DATE"), QDateTime(QDate(2024, 3, 1), QTime(6, 0))}});
    server->addEventSchedule(QStringLiteral("SCOTT"), QStringLiteral("ON_EVENT"), QStringLiteral("SCOTT"),
                             QStringLiteral("Q1"), QStringLiteral("tab.user_data.x = 1"));
    server->addJobClass(QStringLiteral("SECRET_CLASS"), false);
    server->addRun({QStringLiteral("SCOTT"), QStringLiteral("RETRYING"), QDateTime(QDate(2024, 3, 1), QTime(6, 0)),
                    26 * 3600.0, 12.5, QStringLiteral("FAILED"), 1013,
                    QStringLiteral("ORA-01013: user requested cancel")});
    TSQLConnection* scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
    auto job = open(scott, QStringLiteral("select STATE, TO_CHAR(START_DATE) S from USER_SCHEDULER_JOBS where STATE= "
                                          "'RETRY SCHEDULED'"));
    ASSERT_EQ(job->RecordCount(), 1);
    EXPECT_EQ(job->Fields(1).AsString(), QStringLiteral("01-MAR-24 06.00.00.000000 AM +01:00"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select EVENT_QUEUE_NAME from USER_SCHEDULER_SCHEDULES where SCHEDULE_TYPE "
                                           "= 'EVENT'")),
              QStringLiteral("Q1"));
    EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from ALL_SCHEDULER_JOB_CLASSES where JOB_CLASS_NAME = "
                                           "'SECRET_CLASS'")),
              QStringLiteral("0"));
    auto run = open(scott, QStringLiteral("select RUN_DURATION, CPU_USED, ERROR# from USER_SCHEDULER_JOB_RUN_DETAILS"));
    EXPECT_EQ(run->Fields(0).AsString(), QStringLiteral("+001 02:00:00"));
    EXPECT_DOUBLE_EQ(run->Fields(0).AsDateTime(), 26.0 / 24);
    EXPECT_EQ(run->Fields(1).AsString(), QStringLiteral("+000 00:00:12.50"));
    EXPECT_EQ(run->Fields(2).AsInteger(), 1013);
    // The statement log tells the sessions apart.
    TSQLConnection* hr = connect(server, QStringLiteral("hr"), QStringLiteral("hr"));
    scalar(hr, QStringLiteral("select 1 from dual"));
    const auto ids = server->sessionIds();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(server->statementLog(ids[1]).size(), 1);
    EXPECT_EQ(server->statementLog(ids[1]).first().user, QStringLiteral("HR"));
    EXPECT_EQ(server->statementLog(ids[0]).size(), 4);
}
