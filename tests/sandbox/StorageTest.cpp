#include "SandboxFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

// Runs body in a child process (a fork of this one) and returns its wait status. The child never returns
// into the test runner.
template <typename F> int inChild(F&& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 100;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

QString sandboxPath(const QString& name)
{
    QDir().mkpath(sandbox::Server::folder());
    return sandbox::Server::folder() + name + QStringLiteral(".db");
}

void removeSandbox(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

TEST_F(StorageTest, SandboxKilledWhileBeingCreatedIsMadeAgainOnTheNextConnect)
{
    // Killed at each step of the creation, before its end was written.
    for (const char* step : {"schema", "users", "seed"}) {
        const QString path = sandboxPath(QStringLiteral("killed"));
        removeSandbox(path);
        const int status = inChild([&] {
            sandbox::Server::creationStepHook = [&](const char* at) {
                if (strcmp(at, step) == 0)
                    raise(SIGKILL);
            };
            sandbox::ServerOptions options;
            options.seedDemo = true;
            sandbox::Server::create(options, path);
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << step;
        ASSERT_TRUE(QFile::exists(path)) << step;
        auto c = open(QStringLiteral("sandbox:killed"), QStringLiteral("scott"), QStringLiteral("tiger"));
        EXPECT_EQ(scalar(c.get(), QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME = 'J_LOAD'")),
                  QStringLiteral("1"))
            << step;
    }
}

TEST_F(StorageTest, FileWithoutItsCompletionIsKeptAsideAndMadeAnew)
{
    const QString path = sandboxPath(QStringLiteral("partial"));
    removeSandbox(path);
    QDir folder(sandbox::Server::folder());
    for (const QString& f : folder.entryList({QStringLiteral("partial.db.incomplete-*")}))
        folder.remove(f);
    // What an interrupted creation of an earlier version left: its tables, no users.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE SB_META (KEY TEXT PRIMARY KEY, VALUE TEXT); INSERT INTO SB_META VALUES "
                           "('VERSION', '12'), ('XE', '0'); CREATE TABLE SB_USERS (USERNAME TEXT);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    auto c = open(QStringLiteral("sandbox:partial?version=11"), QStringLiteral("hr"), QStringLiteral("hr"));
    EXPECT_EQ(scalar(c.get(), QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME = 'J_PAYROLL'")),
              QStringLiteral("1"));
    EXPECT_EQ(folder.entryList({QStringLiteral("partial.db.incomplete-*")}).size(), 1);
}

TEST_F(StorageTest, TwoProcessesCreateJobsInOneFileWithoutLockErrors)
{
    const QString path = sandboxPath(QStringLiteral("shared"));
    removeSandbox(path);
    {
        sandbox::ServerOptions options;
        auto s = sandbox::Server::create(options, path);
        s->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        s->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
    }
    // Each process creates jobs for two seconds and reports the first error it met through a pipe.
    auto worker = [&](const char* prefix, int pipeOut) {
        return [=]() {
            auto c = std::make_unique<TSQLConnection>();
            c->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:shared"));
            c->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
            c->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
            c->Open();
            QElapsedTimer timer;
            timer.start();
            int n = 0, failures = 0;
            QByteArray firstError;
            while (timer.elapsed() < 2000) {
                TSQLQuery q;
                q.SetSQLConnection(c.get());
                q.ParamCheck = false;
                q.SQL << QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_job(job_name => '%1_%2', job_type => "
                                        "'PLSQL_BLOCK', job_action => 'null;');\nEND;")
                             .arg(QLatin1String(prefix))
                             .arg(++n);
                try {
                    q.ExecSQL();
                } catch (const EDatabaseError& e) {
                    if (failures++ == 0)
                        firstError = e.Message().toUtf8();
                }
            }
            const QByteArray report = QByteArray::number(failures) + ' ' + firstError;
            (void)!write(pipeOut, report.constData(), size_t(report.size()));
            return 0;
        };
    };
    int pipes[2][2];
    ASSERT_EQ(pipe(pipes[0]), 0);
    ASSERT_EQ(pipe(pipes[1]), 0);
    pid_t pids[2];
    const char* prefixes[2] = {"JA", "JB"};
    for (int i = 0; i < 2; ++i) {
        pids[i] = fork();
        if (pids[i] == 0) {
            close(pipes[i][0]);
            int code = 100;
            try {
                code = worker(prefixes[i], pipes[i][1])();
            } catch (...) {
            }
            _exit(code);
        }
        close(pipes[i][1]);
    }
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        waitpid(pids[i], &status, 0);
        char buffer[512] = {};
        const ssize_t got = read(pipes[i][0], buffer, sizeof buffer - 1);
        close(pipes[i][0]);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << prefixes[i];
        // The count of failed calls, then the first error.
        const QByteArray report(buffer, int(std::max<ssize_t>(got, 0)));
        EXPECT_TRUE(report.startsWith("0 ")) << report.constData();
    }
    auto c = open(QStringLiteral("sandbox:shared"), QStringLiteral("scott"), QStringLiteral("tiger"));
    EXPECT_NE(scalar(c.get(), QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME like 'JA%'")),
              QStringLiteral("0"));
    EXPECT_NE(scalar(c.get(), QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME like 'JB%'")),
              QStringLiteral("0"));
}

TEST_F(StorageTest, WriteLockHeldBeyondTheTimeoutIsReportedAsALock)
{
    const QString path = sandboxPath(QStringLiteral("locked"));
    removeSandbox(path);
    auto c = open(QStringLiteral("sandbox:locked"), QStringLiteral("scott"), QStringLiteral("tiger"));
    sandbox::Server::lastOpened()->setBusyTimeout(200);
    // Another process in the middle of a write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const QString block = QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_job(job_name => 'J', job_type => "
                                         "'PLSQL_BLOCK', job_action => 'null;');\nEND;");
    EXPECT_EQ(execRaw(c.get(), block),
              QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(execRaw(c.get(), block), QString());
}

TEST_F(StorageTest, DatabaseFilesAreTheOwnersOnly)
{
    // The first connect of a new user makes the settings folder and the sandbox folder itself.
    const QString sandboxFolder = QDir::cleanPath(sandbox::Server::folder());
    const QString settingsFolder = QFileInfo(sandboxFolder).absolutePath();
    QDir(settingsFolder).removeRecursively();
    const QString path = sandboxFolder + QStringLiteral("/private.db");
    const mode_t previous = umask(022);
    auto c = open(QStringLiteral("sandbox:private"), QStringLiteral("scott"), QStringLiteral("tiger"));
    EXPECT_EQ(execRaw(c.get(), QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_job(job_name => 'J', job_type => "
                                              "'PLSQL_BLOCK', job_action => 'null;');\nEND;")),
              QString());
    umask(previous);
    // The database and, while it is open, its side files.
    int files = 0;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        struct stat st = {};
        if (stat((path + QLatin1String(suffix)).toUtf8().constData(), &st) != 0)
            continue;
        ++files;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
    }
    EXPECT_GE(files, 2);
    for (const QString& folder : {settingsFolder, sandboxFolder}) {
        struct stat st = {};
        ASSERT_EQ(stat(folder.toUtf8().constData(), &st), 0) << folder.toStdString();
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

TEST_F(StorageTest, StatementLogKeepsTheMostRecentRequests)
{
    auto s = makeServer();
    TSQLConnection* c = connect(s, QStringLiteral("scott"), QStringLiteral("tiger"));
    const int n = sandbox::Server::kStatementLogSize + 10;
    for (int i = 1; i <= n; ++i)
        scalar(c, QStringLiteral("select %1 from dual").arg(i));
    const auto log = s->statementLog();
    ASSERT_EQ(log.size(), sandbox::Server::kStatementLogSize);
    EXPECT_EQ(log.front().text.trimmed(), QStringLiteral("select 11 from dual"));
    EXPECT_EQ(log.back().text.trimmed(), QStringLiteral("select %1 from dual").arg(n));
}

namespace {
// The indexes of the two log tables with their columns, as "NAME(COLUMN,...)".
QStringList logIndexes(sqlite3* db)
{
    QStringList r;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT l.name, group_concat(i.name, ',') FROM sqlite_master m, pragma_index_list(m.name) l, "
                       "pragma_index_info(l.name) i WHERE m.type = 'table' AND m.name IN ('SB_JOB_LOG', "
                       "'SB_JOB_RUN_DETAILS') GROUP BY l.name ORDER BY l.name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        r << QStringLiteral("%1(%2)").arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    return r;
}
} // namespace

TEST_F(StorageTest, LogsAreIndexedByOwnerJobAndDateInNewAndOlderFiles)
{
    const QStringList wanted = {
        QStringLiteral("SB_JOB_LOG_JOB_DATE(OWNER,JOB_NAME,LOG_DATE)"),
        QStringLiteral(
            "SB_JOB_RUN_DETAILS_JOB_RUNS(OWNER,JOB_NAME,LOG_DATE,ACTUAL_START_DATE,RUN_DURATION,CPU_USED,STATUS)")};
    EXPECT_EQ(logIndexes(sandbox::Server::create()->db()), wanted);

    QTemporaryDir dir;
    struct Case
    {
        const char* label;
        const char* older; // how a file of an earlier release had its logs indexed
    };
    const Case cases[] = {
        {"a new file", nullptr},
        {"a file with owner and job indexes",
         "DROP INDEX SB_JOB_LOG_JOB_DATE; DROP INDEX SB_JOB_RUN_DETAILS_JOB_RUNS; "
         "CREATE INDEX SB_RUN_DETAILS_JOB ON SB_JOB_RUN_DETAILS (OWNER, JOB_NAME); "
         "CREATE INDEX SB_JOB_LOG_JOB ON SB_JOB_LOG (OWNER, JOB_NAME)"},
        {"a file with owner, job and date indexes",
         "DROP INDEX SB_JOB_RUN_DETAILS_JOB_RUNS; "
         "CREATE INDEX SB_JOB_RUN_DETAILS_JOB_DATE ON SB_JOB_RUN_DETAILS (OWNER, JOB_NAME, LOG_DATE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QString::fromLatin1(c.label).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                          QStringLiteral(".db"));
        {
            auto made = sandbox::Server::create({}, path);
            EXPECT_EQ(logIndexes(made->db()), wanted);
            sandbox::RunSeed run;
            run.owner = QStringLiteral("SYS");
            run.jobName = QStringLiteral("J");
            run.start = QDateTime(QDate(2024, 3, 5), QTime(1, 0));
            made->addRun(run);
            if (c.older)
                made->execStorage(QString::fromLatin1(c.older));
        }
        // Every opening finds the index in place, whatever the file had; the rows stay.
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            auto opened = sandbox::Server::create({}, path);
            EXPECT_EQ(logIndexes(opened->db()), wanted);
            EXPECT_EQ(opened->storageQuery(QStringLiteral("SELECT count(*) FROM SB_JOB_RUN_DETAILS"))[0][0].toInt(), 1);
        }
    }
}

// An older file on a disk that cannot take the index still opens, and gets it once there is room.
TEST_F(StorageTest, AnOlderFileOpensWithoutItsIndexWhileTheDiskIsFull)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("older.db"));
    {
        auto made = sandbox::Server::create({}, path);
        made->execStorage(QStringLiteral("BEGIN"));
        for (int i = 0; i < 3000; ++i) {
            sandbox::RunSeed run;
            run.owner = QStringLiteral("SYS");
            run.jobName = QStringLiteral("J%1").arg(i % 40);
            run.start = QDateTime(QDate(2024, 3, 5), QTime(1, 0)).addSecs(60LL * i);
            made->addRun(run);
        }
        made->execStorage(QStringLiteral("COMMIT"));
        made->execStorage(QStringLiteral("DROP INDEX SB_JOB_LOG_JOB_DATE; DROP INDEX SB_JOB_RUN_DETAILS_JOB_RUNS"));
        made->execStorage(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit = {};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit small = {64 * 1024, limit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
            auto opened = sandbox::Server::create({}, path);
            if (!logIndexes(opened->db()).isEmpty())
                code = 4;
            else if (opened->storageQuery(QStringLiteral("SELECT count(*) FROM SB_JOB_LOG"))[0][0].toInt() != 3000)
                code = 5;
        } catch (const EDatabaseError& e) {
            fprintf(stderr, "child: %s\n", qPrintable(e.Message()));
            code = 3;
        } catch (...) {
            code = 3;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto opened = sandbox::Server::create({}, path);
    EXPECT_EQ(logIndexes(opened->db()).size(), 2);
}
