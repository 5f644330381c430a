#include "SandboxFixture.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <functional>

// The catch-up before each request is skipped while nothing can be due; whatever makes a job due in
// between must still be seen by the next request. The clock starts at 05.03.2024 14:30:00 +01:00 unless a
// case sets it.
class CatchUpTest : public SandboxFixture
{
protected:
    // A daily job whose next run is at 15:00 (or the given time) today, by default half an hour from now.
    static void seedJob(sandbox::Server& s, const QString& enabled = QStringLiteral("TRUE"),
                        const QString& state = QStringLiteral("SCHEDULED"), QTime at = QTime(15, 0))
    {
        const QDateTime next(QDate(2024, 3, 5), at, QTimeZone(3600));
        s.addJob(QStringLiteral("SCOTT"), QStringLiteral("J"),
                 {{QStringLiteral("SCHEDULE_TYPE"), QStringLiteral("CALENDAR")},
                  {QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=DAILY")},
                  {QStringLiteral("START_DATE"), next},
                  {QStringLiteral("NEXT_RUN_DATE"), next},
                  {QStringLiteral("ENABLED"), enabled},
                  {QStringLiteral("STATE"), state}});
    }
    QString runCount(TSQLConnection* c)
    {
        return scalar(c, QStringLiteral("select RUN_COUNT from USER_SCHEDULER_JOBS where JOB_NAME = 'J'"));
    }
};

TEST_F(CatchUpTest, JobMadeDueAfterAQuietRequestRunsOnTheNext)
{
    struct Case
    {
        const char* label;
        bool enabled;
        std::function<void(sandbox::Server&)> makeDue;
        // When set, a request finds nothing due yet, and the clock then moves this far without any write.
        double thenSeconds = 0;
        QTime clock = QTime(14, 30);
        QTime nextRun = QTime(15, 0);
    };
    const Case cases[] = {
        {"the clock passes the next run", true, [](sandbox::Server& s) { s.advanceClock(3600); }},
        {"the clock passes a next run many hours away", true, [](sandbox::Server& s) { s.advanceClock(16 * 3600); }, 0,
         QTime(0, 30), QTime(16, 0)},
        {"the next run is moved into the past in storage", true,
         [](sandbox::Server& s) {
             s.execStorage(QStringLiteral("UPDATE SB_JOBS SET NEXT_RUN_DATE = '2024-03-05 14:00:00.000000 +01:00'"));
         }},
        {"a disabled job is enabled in storage after its next run passed", false,
         [](sandbox::Server& s) {
             s.advanceClock(3600);
             EXPECT_EQ(s.storageQuery(QStringLiteral("SELECT RUN_COUNT FROM SB_JOBS"))[0][0].toInt(), 0);
             s.execStorage(QStringLiteral("UPDATE SB_JOBS SET ENABLED = 'TRUE', STATE = 'SCHEDULED'"));
         }},
        {"a background run's end passes", true,
         [](sandbox::Server& s) {
             s.execStorage(QStringLiteral("UPDATE SB_JOBS SET STATE = 'RUNNING'"));
             s.storageExec(QStringLiteral("INSERT INTO SB_RUNNING (OWNER, JOB_NAME, STARTED, UNTIL_MICROS, ERROR, "
                                          "SESSION_ID) VALUES ('SCOTT', 'J', '2024-03-05 14:29:00.000000 +01:00', ?, "
                                          "0, 0)"),
                           {s.nowMicros() + 60000000LL});
         },
         120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto server = makeServer();
        server->setClock(QDateTime(QDate(2024, 3, 5), c.clock, QTimeZone(3600)));
        seedJob(*server, c.enabled ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                c.enabled ? QStringLiteral("SCHEDULED") : QStringLiteral("DISABLED"), c.nextRun);
        TSQLConnection* scott = connect(server, QStringLiteral("scott"), QStringLiteral("tiger"));
        // Two quiet requests: the second finds the catch-up already done.
        EXPECT_EQ(runCount(scott), QStringLiteral("0"));
        EXPECT_EQ(runCount(scott), QStringLiteral("0"));
        c.makeDue(*server);
        if (c.thenSeconds > 0) {
            EXPECT_EQ(runCount(scott), QStringLiteral("0"));
            server->advanceClock(c.thenSeconds);
        }
        EXPECT_EQ(runCount(scott), QStringLiteral("1"));
    }
}

TEST_F(CatchUpTest, CommitOfAnotherProcessIsSeen)
{
    const QString folder = sandbox::Server::folder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("catchup.db");
    QFile::remove(path);
    {
        auto server = sandbox::Server::create({}, path);
        server->setTimeZoneOffset(60);
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), QTimeZone(3600)));
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        seedJob(*server);
        server->registerAs(QStringLiteral("catchupfile"));
        TSQLConnection scott;
        scott.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:catchupfile"));
        scott.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
        scott.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        scott.Open();
        EXPECT_EQ(runCount(&scott), QStringLiteral("0"));
        EXPECT_EQ(runCount(&scott), QStringLiteral("0"));
        // Another program on the same file moves the next run into the past.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "UPDATE SB_JOBS SET NEXT_RUN_DATE = '2024-03-05 14:00:00.000000 +01:00'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
        EXPECT_EQ(runCount(&scott), QStringLiteral("1"));
        scott.Close();
        sandbox::Server::unregister(QStringLiteral("catchupfile"));
    }
    QFile::remove(path);
}
