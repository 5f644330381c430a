#include "SandboxFixture.h"

#include "FaultyStorage.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Failures of the sandbox's storage, as a DBA knows them from a server's own: which operation meets which
// failure, what it reports, and that the session goes on once the storage takes writes again.
class StorageFaultTest : public SandboxFixture
{
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        QDir().mkpath(sandbox::Server::folder());
        removeFile();
    }
    void TearDown() override
    {
        disk.clear();
        connection.reset();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        removeFile();
        SandboxFixture::TearDown();
    }

    void removeFile()
    {
        QDir(path).removeRecursively();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
    }

    // Connects SCOTT to the file; the message of a failed connect, or nothing.
    QString connectScott()
    {
        connection = std::make_unique<TSQLConnection>();
        connection->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:faults"));
        connection->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
        connection->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        try {
            connection->Open();
        } catch (const EDatabaseError& e) {
            connection.reset();
            return e.Message();
        }
        return QString();
    }

    // A sandbox file that exists and is closed again, as one the program made before.
    void makeFile()
    {
        ASSERT_EQ(connectScott(), QString());
        connection.reset();
    }

    static QString createJob(const QString& name, const QString& comments = QStringLiteral("x"))
    {
        return QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_job(job_name => '%1', job_type => 'PLSQL_BLOCK', "
                              "job_action => 'null;', comments => '%2');\nEND;")
            .arg(name, comments);
    }

    const QString path = sandbox::Server::folder() + QStringLiteral("faults.db");
    FaultyStorage disk;
    std::unique_ptr<TSQLConnection> connection;
};

namespace {

// The code of a message's first line, 0 for none.
int oraCode(const QString& message)
{
    return message.startsWith(QLatin1String("ORA-")) ? message.mid(4, 5).toInt() : 0;
}

enum class Fault
{
    DiskFull,   // every write refused as on a full disk
    WriteError, // every write refused otherwise (a file-size limit)
    PageLimit,  // the file may not grow by one page: SQLite's own limit, met by the statement itself
    ReadOnly,   // the database refuses writes
};

void inject(Fault fault, FaultyStorage& disk, sandbox::Server& server)
{
    switch (fault) {
    case Fault::DiskFull:
        disk.failWrites(SQLITE_FULL);
        break;
    case Fault::WriteError:
        disk.failWrites(SQLITE_IOERR_WRITE);
        break;
    case Fault::PageLimit:
        // Packed first, so that no free page is left for a write that needs one.
        server.execStorage(QStringLiteral("VACUUM"));
        server.execStorage(QStringLiteral("PRAGMA max_page_count = 1"));
        break;
    case Fault::ReadOnly:
        server.execStorage(QStringLiteral("PRAGMA query_only = ON"));
        break;
    }
}

void heal(Fault fault, FaultyStorage& disk, sandbox::Server& server)
{
    disk.clear();
    if (fault == Fault::PageLimit)
        server.execStorage(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    if (fault == Fault::ReadOnly)
        server.execStorage(QStringLiteral("PRAGMA query_only = OFF"));
}

} // namespace

// Each operation of a connected session against each failure: the storage's cause as an Oracle error, the
// SQLite detail kept, never the savepoint the failure took with it; and the session works once the
// storage has room again.
TEST_F(StorageFaultTest, FailuresOfAnOpenSandboxAreReportedAsTheStoragesAndTheSessionGoesOn)
{
    enum class Operation
    {
        Call,   // a scheduler call
        Select, // a SQL statement
        JobRun, // a job run in the session, which writes the log
    };
    // Large enough that the log row and the job need pages of their own.
    const QString big = QString(6000, QLatin1Char('x'));
    const struct
    {
        Fault fault;
        Operation operation;
        int code;
        const char* detail;
    } cases[] = {
        {Fault::DiskFull, Operation::Call, 1114, "(database or disk is full)"},
        {Fault::DiskFull, Operation::Select, 0, ""},
        {Fault::DiskFull, Operation::JobRun, 1114, "(database or disk is full)"},
        {Fault::WriteError, Operation::Call, 1114, "(disk I/O error)"},
        {Fault::WriteError, Operation::JobRun, 1114, "(disk I/O error)"},
        {Fault::PageLimit, Operation::Call, 1114, "(database or disk is full)"},
        {Fault::PageLimit, Operation::Select, 0, ""},
        {Fault::PageLimit, Operation::JobRun, 1114, "(database or disk is full)"},
        {Fault::ReadOnly, Operation::Call, 16000, "(attempt to write a readonly database)"},
        {Fault::ReadOnly, Operation::Select, 0, ""},
        {Fault::ReadOnly, Operation::JobRun, 16000, "(attempt to write a readonly database)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString label = QStringLiteral("case %1").arg(n);
        SCOPED_TRACE(label.toStdString());
        removeFile();
        ASSERT_EQ(connectScott(), QString());
        TSQLConnection* scott = connection.get();
        // A job whose run fails with a long message: the log keeps it.
        ASSERT_EQ(
            execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.create_job(job_name => 'J_FAILS', job_type "
                                          "=> 'PLSQL_BLOCK', job_action => 'begin raise_application_error(-20001, "
                                          "''%1''); end;');\nEND;")
                               .arg(big)),
            QString());
        const auto server = sandbox::Server::lastOpened();
        inject(c.fault, disk, *server);
        QString message;
        switch (c.operation) {
        case Operation::Call:
            message = execRaw(scott, createJob(QStringLiteral("J_NEW"), big));
            break;
        case Operation::Select:
            message = errorOf(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS"));
            break;
        case Operation::JobRun:
            message = execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.run_job(job_name => 'J_FAILS', "
                                                    "use_current_session => TRUE);\nEND;"));
            break;
        }
        EXPECT_EQ(oraCode(message), c.code) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.detail))) << message.toStdString();
        EXPECT_FALSE(message.contains(QLatin1String("savepoint"))) << message.toStdString();
        // What the failure left of the transaction does not change the next call's answer.
        if (c.code != 0) {
            const QString again = execRaw(
                scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.set_attribute(name => 'J_FAILS', attribute => "
                                      "'comments', value => '%1');\nEND;")
                           .arg(big));
            EXPECT_EQ(oraCode(again), c.code) << again.toStdString();
        }
        heal(c.fault, disk, *server);
        // Nothing of the failed call was kept, and the session goes on.
        EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME = 'J_NEW'")),
                  QStringLiteral("0"));
        EXPECT_EQ(execRaw(scott, createJob(QStringLiteral("J_AFTER"))), QString());
        EXPECT_EQ(scalar(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME = 'J_AFTER'")),
                  QStringLiteral("1"));
        connection.reset();
        ++n;
    }
}

// Connecting to a sandbox whose file cannot be made, opened, read or written says so in the same terms, and
// the next connect once the storage is well again opens the file (a new one made whole).
TEST_F(StorageFaultTest, ConnectingToAFileTheStorageFailsSaysWhy)
{
    enum class Before
    {
        Nothing,       // the file is new
        File,          // the program made the file before
        Garbage,       // the file holds no database
        Folder,        // a folder stands where the file should
        Permission,    // the file's mode forbids writing (not for root, whom it does not stop)
        Release11File, // as File, made for release 11
    };
    const struct
    {
        Before before;
        std::function<void(FaultyStorage&, const QString&)> inject;
        int code;
        const char* detail;
    } cases[] = {
        {Before::Nothing, [](FaultyStorage& d, const QString&) { d.failWrites(SQLITE_FULL); }, 1114,
         "(database or disk is full)"},
        {Before::Nothing, [](FaultyStorage& d, const QString&) { d.failWrites(SQLITE_IOERR_WRITE); }, 1114,
         "(disk I/O error)"},
        {Before::File, [](FaultyStorage& d, const QString&) { d.openReadOnly(true); }, 16000,
         "ORA-16000: database or pluggable database open for read-only access (attempt to write a readonly "
         "database)"},
        {Before::File, [](FaultyStorage& d, const QString&) { d.failReads(SQLITE_IOERR_READ); }, 1115,
         "(disk I/O error)"},
        {Before::Garbage, {}, 1578, "(file is not a database)"},
        {Before::Folder, {}, 1157, "(unable to open database file"},
        {Before::Permission, {}, 16000, "(attempt to write a readonly database"},
        // A release 11 server says it as its release did.
        {Before::Release11File, [](FaultyStorage& d, const QString&) { d.openReadOnly(true); }, 16000,
         "ORA-16000: database open for read-only access (attempt to write a readonly database)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("case %1").arg(n++).toStdString());
        removeFile();
        switch (c.before) {
        case Before::Nothing:
            break;
        case Before::File:
            makeFile();
            break;
        case Before::Release11File: {
            auto made = std::make_unique<TSQLConnection>();
            made->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:faults?version=11"));
            made->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
            made->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
            made->Open();
            break;
        }
        case Before::Garbage: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'k'));
            break;
        }
        case Before::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            break;
        case Before::Permission:
            if (::geteuid() == 0)
                continue;
            makeFile();
            ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
            break;
        }
        if (c.inject)
            c.inject(disk, path);
        const QString message = connectScott();
        EXPECT_EQ(oraCode(message), c.code) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.detail))) << message.toStdString();
        // The data file is named.
        EXPECT_TRUE(message.contains(QStringLiteral("ORA-01110: data file 1: '%1'").arg(path)) || c.code == 16000)
            << message.toStdString();
        disk.clear();
        if (c.before == Before::Garbage || c.before == Before::Folder)
            removeFile();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(connectScott(), QString());
        connection.reset();
    }
}

// The system's own file-size limit (the signal ignored, as the program does not catch it): the write the
// limit stops is the data file's write error, and raising the limit again lets the same session go on.
TEST_F(StorageFaultTest, ARealFileSizeLimitIsAWriteErrorOfTheDataFile)
{
    makeFile();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        QByteArray out;
        try {
            signal(SIGXFSZ, SIG_IGN);
            if (!connectScott().isEmpty())
                _exit(2);
            rlimit limit = {};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit small = {64 * 1024, limit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
            out = execRaw(connection.get(), createJob(QStringLiteral("J_BIG"), QString(400000, QLatin1Char('x'))))
                      .toUtf8();
            setrlimit(RLIMIT_FSIZE, &limit);
            out += '\x1f' + execRaw(connection.get(), createJob(QStringLiteral("J_AFTER"))).toUtf8();
            out += '\x1f' + scalar(connection.get(), QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where "
                                                                    "JOB_NAME in ('J_BIG', 'J_AFTER')"))
                                .toUtf8();
        } catch (...) {
            _exit(3);
        }
        (void)!write(report[1], out.constData(), size_t(out.size()));
        _exit(0);
    }
    close(report[1]);
    QByteArray got;
    char buffer[4096];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, int(n));
    close(report[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const QStringList parts = QString::fromUtf8(got).split(QChar(0x1f));
    ASSERT_EQ(parts.size(), 3) << got.constData();
    // Cut short, the write reads as a full disk; refused, as a failed write.
    EXPECT_EQ(oraCode(parts[0]), 1114) << parts[0].toStdString();
    EXPECT_TRUE(parts[0].contains(QLatin1String("(database or disk is full)")) ||
                parts[0].contains(QLatin1String("(disk I/O error)")))
        << parts[0].toStdString();
    EXPECT_EQ(parts[1], QString());
    EXPECT_EQ(parts[2], QStringLiteral("1"));
}

// A run that falls due while the storage refuses writes is not recorded, as a server's coordinator fails on
// its own; what the session reads goes on meanwhile, and the run comes once the storage takes it.
TEST_F(StorageFaultTest, RunsFallingDueWhileWritesFailComeOnceTheStorageTakesThem)
{
    for (Fault fault : {Fault::ReadOnly, Fault::DiskFull}) {
        SCOPED_TRACE(int(fault));
        removeFile();
        ASSERT_EQ(connectScott(), QString());
        const auto server = sandbox::Server::lastOpened();
        server->setTimeZoneOffset(60);
        server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30), QTimeZone(3600)));
        const QDateTime next(QDate(2024, 3, 5), QTime(15, 0), QTimeZone(3600));
        server->addJob(QStringLiteral("SCOTT"), QStringLiteral("J_DUE"),
                       {{QStringLiteral("JOB_TYPE"), QStringLiteral("PLSQL_BLOCK")},
                        {QStringLiteral("JOB_ACTION"), QStringLiteral("null;")},
                        {QStringLiteral("SCHEDULE_TYPE"), QStringLiteral("CALENDAR")},
                        {QStringLiteral("REPEAT_INTERVAL"), QStringLiteral("FREQ=DAILY")},
                        {QStringLiteral("START_DATE"), next},
                        {QStringLiteral("NEXT_RUN_DATE"), next},
                        {QStringLiteral("ENABLED"), QStringLiteral("TRUE")},
                        {QStringLiteral("STATE"), QStringLiteral("SCHEDULED")}});
        const QString runs = QStringLiteral("select RUN_COUNT from USER_SCHEDULER_JOBS where JOB_NAME = 'J_DUE'");
        EXPECT_EQ(scalar(connection.get(), runs), QStringLiteral("0"));
        server->advanceClock(3600);
        inject(fault, disk, *server);
        EXPECT_EQ(errorOf(connection.get(), runs), QString());
        EXPECT_EQ(scalar(connection.get(), runs), QStringLiteral("0"));
        heal(fault, disk, *server);
        EXPECT_EQ(scalar(connection.get(), runs), QStringLiteral("1"));
        connection.reset();
    }
}

// The sandbox's file deleted, moved away or replaced by another file while a session is connected: every call
// of that session fails with the error of a data file that cannot be opened, nothing is written to either file,
// and a new connection opens what is there now.
TEST_F(StorageFaultTest, AFileDeletedOrReplacedWhileConnectedFailsEveryCallAndWritesNothing)
{
    enum class Change
    {
        Deleted,
        MovedAway,
        RenamedOver, // another sandbox's file renamed onto the path
    };
    const QString other = sandbox::Server::folder() + QStringLiteral("faults_other.db");
    const QString moved = path + QStringLiteral(".moved");
    auto removeOthers = [&] {
        for (const QString& f : {other, moved})
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(f + QLatin1String(suffix));
    };
    // Jobs named J_% in a file, read straight from its storage.
    auto jobsIn = [](const QString& file) {
        sqlite3* db = nullptr;
        QStringList names;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db,
                                   "SELECT JOB_NAME FROM SB_JOBS WHERE JOB_NAME IN ('J_MINE', 'J_LOST', "
                                   "'J_OTHER') ORDER BY 1",
                                   -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return names.join(QLatin1Char(' '));
    };
    const struct
    {
        Change change;
        int code;
        const char* detail;
        const char* atPathAfterwards; // the jobs a new connection finds
    } cases[] = {
        {Change::Deleted, 1116, "(the file was deleted or moved while it was open)", ""},
        {Change::MovedAway, 1116, "(the file was deleted or moved while it was open)", ""},
        {Change::RenamedOver, 1116, "(another file has taken its place since it was opened)", "J_OTHER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.change));
        removeFile();
        removeOthers();
        if (c.change == Change::RenamedOver) {
            // Made and closed again, whole in its file.
            auto made = std::make_unique<TSQLConnection>();
            made->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:faults_other"));
            made->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
            made->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
            made->Open();
            ASSERT_EQ(execRaw(made.get(), createJob(QStringLiteral("J_OTHER"))), QString());
        }
        ASSERT_EQ(connectScott(), QString());
        TSQLConnection* scott = connection.get();
        ASSERT_EQ(execRaw(scott, createJob(QStringLiteral("J_MINE"))), QString());
        switch (c.change) {
        case Change::Deleted:
            ASSERT_TRUE(QFile::remove(path));
            break;
        case Change::MovedAway:
            ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(moved).constData()), 0);
            break;
        case Change::RenamedOver:
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
            break;
        }
        // A write, a read and a block each fail alike, naming the file.
        const QString answers[] = {
            execRaw(scott, createJob(QStringLiteral("J_LOST"))),
            errorOf(scott, QStringLiteral("select count(*) from USER_SCHEDULER_JOBS")),
            execRaw(scott, QStringLiteral("BEGIN\n  sys.dbms_scheduler.set_attribute(name => 'J_MINE', attribute => "
                                          "'comments', value => 'lost');\nEND;")),
            execRaw(scott, createJob(QStringLiteral("J_LOST"))),
        };
        for (const QString& message : answers) {
            EXPECT_EQ(oraCode(message), c.code) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("ORA-01110: data file 1: '%1'").arg(path)))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QLatin1String(c.detail))) << message.toStdString();
        }
        EXPECT_TRUE(IsStorageFailure(c.code));
        // Nothing reached the file that was there, nor the one that went.
        if (c.change == Change::MovedAway)
            EXPECT_EQ(jobsIn(moved), QStringLiteral("J_MINE"));
        if (c.change == Change::RenamedOver)
            EXPECT_EQ(jobsIn(path), QStringLiteral("J_OTHER"));
        // A new connection opens what is there now and works; the old session keeps failing.
        auto again = std::make_unique<TSQLConnection>();
        again->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:faults"));
        again->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
        again->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
        ASSERT_NO_THROW(again->Open());
        EXPECT_EQ(scalar(again.get(), QStringLiteral("select count(*) from USER_SCHEDULER_JOBS where JOB_NAME in "
                                                     "('J_MINE', 'J_LOST', 'J_OTHER')")),
                  QString::number(QString::fromLatin1(c.atPathAfterwards).isEmpty() ? 0 : 1));
        EXPECT_EQ(execRaw(again.get(), createJob(QStringLiteral("J_AFTER"))), QString());
        EXPECT_EQ(oraCode(execRaw(scott, createJob(QStringLiteral("J_LOST")))), c.code);
        again.reset();
        connection.reset();
        if (c.change == Change::MovedAway)
            EXPECT_EQ(jobsIn(moved), QStringLiteral("J_MINE"));
        EXPECT_EQ(jobsIn(path), QString::fromLatin1(c.atPathAfterwards).isEmpty()
                                    ? QString()
                                    : QString::fromLatin1(c.atPathAfterwards));
    }
    removeOthers();
}
