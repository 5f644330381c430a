#pragma once

#include "platform/DateTime.h"
#include "platform/db/DbTypes.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace sandbox {

class Session;
struct Translation;
enum class TypeHint;

// What a new sandbox database emulates.
struct ServerOptions
{
    int version = 12; // 10, 11 or 12
    bool xe = false;  // Express Edition
    bool seedDemo = false;
};

struct UserOptions
{
    bool locked = false;
    bool expiring = false;             // logon warns with ORA-28002
    bool passwordOnFirstLogon = false; // no password until the first logon sets it
};

// One row of a procedure's argument description. A record argument is a row of data level 0
// followed by its members at data level 1, numbered from 1 within the record.
struct ProcedureArgumentSeed
{
    QString name;
    QString dataType;
    int dataLevel = 0;
    QString inOut = QStringLiteral("IN");
};

// A finished run for the seeding API (wall times in the server's zone).
struct RunSeed
{
    QString owner, jobName;
    QDateTime start;
    double durationSeconds = 1;
    double cpuSeconds = 0;
    QString status = QStringLiteral("SUCCEEDED");
    int error = 0;
    QString additionalInfo;
};

// One sandbox database: the SQLite storage, the emulated server's dictionary, its clock, and the
// hooks tests use. Every connection opened on it is one Session.
//
// Database values the driver opens (options after "?": version=10|11|12, edition=XE|EE, seed=demo|none;
// they choose the server of a new database, default 12 EE with the demo):
//   - "sandbox::memory:" a new private in-memory database for this one connection; Server::lastOpened()
//     hands it to C++ right after the connect;
//   - "sandbox:NAME" the database registered under NAME with Server::registerAs(), or else the file
//     NAME.db in Server::folder(), created when missing.
// A test typically creates a Server, seeds it, registers it, and connects any number of TSQLConnections
// with Database = "sandbox:NAME"; through the same object it sets the clock, reads the statement log
// and injects faults.
class Server : public std::enable_shared_from_this<Server>
{
public:
    // path empty: in memory.
    static std::shared_ptr<Server> create(const ServerOptions& options = {}, const QString& path = QString());
    ~Server();

    void registerAs(const QString& name);
    static void unregister(const QString& name);
    static std::shared_ptr<Server> registered(const QString& name);
    static std::shared_ptr<Server> lastOpened();
    // The folder of the sandbox files: <GenericDataLocation>/Kalyx/sandbox/.
    static QString folder();

    int version() const { return m_version; }
    bool isXE() const { return m_xe; }

    // Clock: the system clock until set; then frozen at the set time (converted to the server's zone)
    // until advanced. The zone defaults to the machine's offset when the server was opened. Jobs whose next
    // run the clock has passed run when the database is next used (a bounded number of runs per job and
    // request; the rest are skipped).
    void setClock(const QDateTime& wallTime);
    void setClock(TDateTime wallTime);
    void advanceClock(double seconds);
    void useSystemClock();
    void setTimeZoneOffset(int minutesEastOfUtc);
    int timeZoneOffset() const { return m_tzMinutes; }
    qint64 nowMicros() const; // wall time of the server, microseconds since 1899-12-30
    TDateTime now() const;

    // Seeding. Users, privileges and roles as Oracle keeps them; objects by their dictionary columns,
    // written as given (no validation, no derived columns), so that any state can be set up.
    void addUser(const QString& name, const QString& password, const UserOptions& options = {});
    void addRole(const QString& role);
    void grantSystemPrivilege(const QString& grantee, const QString& privilege);
    void grantRole(const QString& grantee, const QString& role);
    // Object privilege (EXECUTE, ALTER, ...) on a scheduler object, procedure or job class.
    void grantObject(const QString& owner, const QString& name, const QString& grantee,
                     const QString& privilege = QStringLiteral("EXECUTE"));
    // columns: dictionary column -> value overriding the defaults of a new object. Date columns take a
    // QDateTime (wall time in the server's zone; one in a region, QTimeZone("Europe/Prague"), is stored in that
    // region) or a stored time's text; intervals their text ("+000000000 00:00:05.000000").
    void addJob(const QString& owner, const QString& name, const QVariantMap& columns = {});
    void addProgram(const QString& owner, const QString& name, const QVariantMap& columns = {});
    void addProgramArgument(const QString& owner, const QString& program, int position,
                            const QVariantMap& columns = {});
    void addSchedule(const QString& owner, const QString& name, const QVariantMap& columns = {});
    void addEventSchedule(const QString& owner, const QString& name, const QString& queueOwner,
                          const QString& queueName, const QString& condition);
    // A job class owned by SYS; public classes are visible to everybody, others only to grantees.
    void addJobClass(const QString& name, bool publicAccess = true, const QVariantMap& columns = {});
    // One finished run in the log and the run details.
    void addRun(const RunSeed& run);
    // A procedure without arguments has one nameless row on releases before 12, as those servers
    // describe it, and none on 12.
    void addProcedure(const QString& owner, const QString& packageName, const QString& procedureName,
                      const QVector<ProcedureArgumentSeed>& arguments);
    void seedDemo();

    // Statement log: every request any session sent, in order.
    struct LogEntry
    {
        int sessionId;
        QString user;
        QString text;
        QString error; // empty on success
    };
    // Only the most recent kStatementLogSize requests are kept.
    static constexpr int kStatementLogSize = 5000;
    QVector<LogEntry> statementLog(int sessionId = 0) const;
    void clearStatementLog() { m_log.clear(); }
    QVector<int> sessionIds() const;

    // Fault injection: the next request whose text matches fails with message; with dropSession the
    // session is lost as well (every later request fails with ORA-03114).
    void failNext(const QRegularExpression& match, const QString& message, bool dropSession = false);
    void failNextLogon(const QString& message);

    // How long a request waits for another process's write transaction before it fails with ORA-00054.
    void setBusyTimeout(int milliseconds);
    // Raw access for tests that inspect storage.
    sqlite3* db() const { return m_db; }
    // Runs SQLite text on the storage; throws EDatabaseError.
    void execStorage(const QString& sql);
    // The error of the storage's last failed call, as the program is told it: a failure of the storage
    // itself as Oracle reports its own (see storageFailure), anything else mapped from SQLite's message.
    EDatabaseError lastError();
    // The Oracle error for a failure of the storage itself (SQLite's full, read-only, I/O, cannot-open and
    // corruption results), SQLite's detail kept in brackets; none for any other result.
    std::optional<EDatabaseError> storageFailure(int extendedCode, const QString& detail);
    // Whether the file at the sandbox's path is still the one it opened (device and inode): a file deleted,
    // or replaced by another, while connected fails every call with ORA-01116, so that nothing is written to
    // the unlinked file or onto the replacement. Throws EDatabaseError.
    void checkFileIdentity();
    bool fileIsStillItsOwn() const;
    EDatabaseError lostFileError() const;
    // Undoes what was done since a savepoint after a failure, whatever the failure left of the transaction
    // (after a full disk or an I/O error SQLite may have rolled it back whole, savepoint and all). Never
    // throws: the failure that brought it here is the one to report.
    void rollbackToSavepoint(const char* name) noexcept;

    // The calendar evaluator plugs in here: the next run of a repeat interval anchored at startMicros,
    // strictly after afterMicros (wall-clock microseconds in the server's zone), or none. Without it,
    // calendar schedules get no NEXT_RUN_DATE and EVALUATE_CALENDAR_STRING fails with ORA-03001. Every server
    // starts with the sandbox's own calendar evaluator here; it throws OraError for an invalid expression.
    using NextRunFunction =
        std::function<std::optional<qint64>(const QString& repeatInterval, qint64 startMicros, qint64 afterMicros)>;
    void setNextRunFunction(NextRunFunction f) { m_nextRun = std::move(f); }
    const NextRunFunction& nextRunFunction() const { return m_nextRun; }

    // --- used by the driver and the interpreter ---
    std::unique_ptr<IDbSession> logon(const QString& user, const QString& password, QStringList* warnings);
    DbResult runSql(Session& session, const DbRequest& request);
    Session* current() const { return m_current; }
    void setCurrent(Session* s) { m_current = s; }
    bool hasPrivilege(const QString& user, const QString& privilege);
    bool hasDictionaryAccess(const QString& user);
    // What a session may name in a query: the dictionary views it has access to and DUAL, never the
    // storage's own tables. Throws OraError ORA-00942 otherwise.
    void checkReadable(const QStringList& objects, const QString& user);
    void invalidatePrivileges() { m_privCache.clear(); }
    // Storage helpers: statements on the base tables with positional values.
    void storageExec(const QString& sql, const QVariantList& values = {});
    QVector<QVariantList> storageQuery(const QString& sql, const QVariantList& values = {});
    void logRequest(int sessionId, const QString& user, const QString& text, const QString& error);
    bool takeFault(const QString& text, QString* message, bool* drop);
    int nextSessionId() { return ++m_sessionCounter; }
    void sessionClosed(int id);
    void sessionOpened(int id);
    QString storeWall(qint64 micros, bool withZone) const;
    // What the storage has been through: this connection's writes and the commits of other processes.
    struct StorageVersion
    {
        qint64 changes = -1;
        qint64 dataVersion = -1;
        bool operator==(const StorageVersion&) const = default;
    };
    StorageVersion storageVersion();
    // Catch-up bookkeeping. After a catch-up has committed, the storage's version is kept with the earliest
    // times anything can fall due in it (a background run's end, wall time; a job's next run, UTC). While the
    // storage is unchanged, the clock is before both and the day's log purge is done, there is nothing to
    // catch up.
    bool catchUpMayBeDue();
    void noteCaughtUp(const StorageVersion& version, qint64 runningEndWall, qint64 nextDueUtc);
    // Test hook: called at each step of creating a new database file (the step's name), so that a test
    // can end the process half-way.
    static inline std::function<void(const char* step)> creationStepHook;
    // The server day (days since 1899-12-30) of the last automatic log purge.
    qint64 lastLogPurgeDay = -1;

private:
    Server() = default;
    void open(const QString& path, const ServerOptions& options);
    void createSchema();
    void createLogIndexes();
    void createDatabase(const ServerOptions& options);
    bool openExisting(const ServerOptions& options);
    void openStorage(const QString& path);
    void loadPublicObjects();
    void createViews();
    void registerFunctions();
    void seedLoadHistory(const QDateTime& now);
    sqlite3_stmt* prepare(const QString& sql);
    DbResult fetch(sqlite3_stmt* stmt, const Translation& tr, bool wantRows);

    sqlite3* m_db = nullptr;
    QString m_path;
    // The file's identity when it was opened (none for a database in memory).
    std::optional<std::pair<quint64, quint64>> m_fileIdentity;
    bool m_fileLost = false;
    void releaseLostFile();
    int m_version = 12;
    bool m_xe = false;
    int m_tzMinutes = 0;
    bool m_clockFrozen = false;
    qint64 m_clockMicros = 0;
    Session* m_current = nullptr;
    int m_sessionCounter = 0;
    QVector<int> m_openSessions;
    std::deque<LogEntry> m_log;
    struct Fault
    {
        QRegularExpression match;
        QString message;
        bool drop;
    };
    QVector<Fault> m_faults;
    QString m_logonFault;
    QHash<QString, std::shared_ptr<Translation>> m_translations;
    QHash<QString, sqlite3_stmt*> m_statements;
    QHash<QString, bool> m_privCache;
    QSet<QString> m_publicObjects; // the names a session may select from
    // Their columns' declared types, read when a statement first needs them.
    QHash<QString, QHash<QString, TypeHint>> m_columnTypes;
    const QHash<QString, QHash<QString, TypeHint>>& columnTypes();
    NextRunFunction m_nextRun;
    struct CatchUpMark
    {
        bool valid = false;
        StorageVersion version;
        qint64 runningEnd = 0;
        qint64 nextDue = 0;
    };
    CatchUpMark m_caughtUp;
};

// One write transaction on the storage, begun IMMEDIATE so that a writer in another process is waited for
// (the busy timeout) instead of failing the upgrade of a read transaction at once. Inside an open
// transaction it does nothing; not committed, it rolls back.
class StorageTransaction
{
public:
    explicit StorageTransaction(Server& server);
    ~StorageTransaction();
    void commit();
    // Commits what is left after a failure was handled, or rolls back when even that fails, and returns that
    // failure; never throws, so that the caller chooses what to report. Nothing when SQLite has already
    // ended the transaction.
    std::optional<EDatabaseError> commitAfterFailure() noexcept;

private:
    Server& m_server;
    bool m_owner = false;
};

// A logged-on session. Session state lives here (user, client info); requests run on its Server.
class Session : public IDbSession
{
public:
    Session(std::shared_ptr<Server> server, const QString& user);
    ~Session() override;
    DbResult run(const DbRequest& request) override;
    void disconnect() override;

    Server& server() { return *m_server; }
    int id() const { return m_id; }
    const QString& user() const { return m_user; }
    QString clientInfo;
    QString module;
    QString action;

private:
    std::shared_ptr<Server> m_server;
    QString m_user;
    int m_id;
    bool m_dropped = false;
    bool m_closed = false;
};

} // namespace sandbox
