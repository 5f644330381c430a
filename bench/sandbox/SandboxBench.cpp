#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include "bench/support/BenchJobs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <sqlite3.h>

#include <chrono>

// Targets: the jobs list over 10,000 jobs returns all rows in under 100 ms and at most 1.5 times the
// plain SQLite select of the same rows; one DBMS_SCHEDULER
// call takes under 1 ms (median); catching up a minutely job that missed a year takes under 50 ms.
namespace {

std::shared_ptr<sandbox::Server> g_server;

TSQLConnection* connection(int jobs)
{
    static std::map<int, std::unique_ptr<TSQLConnection>> connections;
    auto& c = connections[jobs];
    if (c)
        return c.get();
    sandbox::registerSandboxDriver();
    auto server = sandbox::Server::create();
    seedBenchmarkJobs(*server, jobs);
    const QString name = QStringLiteral("bench%1").arg(jobs);
    server->registerAs(name);
    c = std::make_unique<TSQLConnection>();
    c->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:") + name);
    c->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
    c->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
    c->Open();
    g_server = server;
    return c.get();
}

// The jobs list of the All column set on a version 12 server, as the jobs folder builds it.
const char* const kJobsList =
    " select ' ' x, STATE,JOB_NAME,ENABLED,PROGRAM_OWNER,PROGRAM_NAME,JOB_TYPE,JOB_ACTION,NUMBER_OF_ARGUMENTS,"
    "SCHEDULE_OWNER,SCHEDULE_NAME,SCHEDULE_TYPE,REPEAT_INTERVAL, TO_CHAR(START_DATE) START_DATE, TO_CHAR(END_DATE) "
    "END_DATE, TO_CHAR(LAST_START_DATE) LAST_START_DATE,LAST_RUN_DURATION, TO_CHAR(NEXT_RUN_DATE) NEXT_RUN_DATE,"
    "JOB_CLASS,JOB_STYLE,AUTO_DROP,RESTARTABLE,JOB_PRIORITY,RUN_COUNT,MAX_RUNS,FAILURE_COUNT,MAX_FAILURES,RETRY_COUNT,"
    "SCHEDULE_LIMIT,MAX_RUN_DURATION,LOGGING_LEVEL,STOP_ON_WINDOW_CLOSE,INSTANCE_STICKINESS,RAISE_EVENTS,SYSTEM,"
    "JOB_WEIGHT,JOB_SUBNAME,NLS_ENV,SOURCE,DESTINATION,CREDENTIAL_OWNER,CREDENTIAL_NAME,INSTANCE_ID,DEFERRED_DROP,"
    "JOB_CREATOR,CLIENT_ID,GLOBAL_UID,EVENT_QUEUE_OWNER,EVENT_QUEUE_NAME,EVENT_QUEUE_AGENT,EVENT_CONDITION,EVENT_RULE,"
    "COMMENTS from USER_SCHEDULER_JOBS order by JOB_NAME";

// The same rows and columns read straight from the sandbox's storage, each value taken as SQLite gives it.
const char* const kPlainList =
    "select ' ' x, STATE,JOB_NAME,ENABLED,PROGRAM_OWNER,PROGRAM_NAME,JOB_TYPE,JOB_ACTION,NUMBER_OF_ARGUMENTS,"
    "SCHEDULE_OWNER,SCHEDULE_NAME,SCHEDULE_TYPE,REPEAT_INTERVAL,START_DATE,END_DATE,LAST_START_DATE,LAST_RUN_DURATION,"
    "NEXT_RUN_DATE,JOB_CLASS,JOB_STYLE,AUTO_DROP,RESTARTABLE,JOB_PRIORITY,RUN_COUNT,MAX_RUNS,FAILURE_COUNT,"
    "MAX_FAILURES,RETRY_COUNT,SCHEDULE_LIMIT,MAX_RUN_DURATION,LOGGING_LEVEL,STOP_ON_WINDOW_CLOSE,INSTANCE_STICKINESS,"
    "RAISE_EVENTS,SYSTEM,JOB_WEIGHT,JOB_SUBNAME,NLS_ENV,SOURCE,DESTINATION,CREDENTIAL_OWNER,CREDENTIAL_NAME,"
    "INSTANCE_ID,DEFERRED_DROP,JOB_CREATOR,CLIENT_ID,GLOBAL_UID,EVENT_QUEUE_OWNER,EVENT_QUEUE_NAME,EVENT_QUEUE_AGENT,"
    "EVENT_CONDITION,EVENT_RULE,COMMENTS from SB_JOBS where OWNER = 'SCOTT' order by JOB_NAME";

qint64 plainSelect(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, kPlainList, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    qint64 rows = 0;
    std::size_t bytes = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                bytes += std::size_t(sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                bytes += std::size_t(sqlite3_column_double(st, i));
                break;
            case SQLITE_NULL:
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                bytes += std::size_t(sqlite3_column_bytes(st, i));
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// Times the list and, in the same run, the plain select of its rows; the ratio is the list's overhead.
void BM_JobsList(benchmark::State& state)
{
    TSQLConnection* c = connection(int(state.range(0)));
    TSimpleDataSet ds;
    ds.SetConnection(c);
    ds.SetCommandText(QLatin1String(kJobsList));
    using Clock = std::chrono::steady_clock;
    double listSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ds.Close();
        ds.Open();
        const auto t1 = Clock::now();
        if (ds.RecordCount() != state.range(0))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(ds.Rows().data());
        const auto t2 = Clock::now();
        if (plainSelect(g_server->db()) != state.range(0))
            state.SkipWithError("wrong row count of the plain select");
        const auto t3 = Clock::now();
        const double list = std::chrono::duration<double>(t1 - t0).count();
        listSeconds += list;
        plainSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(list);
    }
    state.counters["sqlite_ms"] = benchmark::Counter(plainSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = plainSeconds > 0 ? listSeconds / plainSeconds : 0;
}
BENCHMARK(BM_JobsList)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SchedulerCall(benchmark::State& state)
{
    TSQLConnection* c = connection(1000);
    TSQLQuery q;
    q.SetSQLConnection(c);
    q.ParamCheck = false;
    int i = 0;
    for (auto _ : state) {
        q.SQL = QStringList{QStringLiteral("BEGIN"),
                            QStringLiteral("  sys.dbms_scheduler.set_attribute( name=> '\"SCOTT\".\"JOB_00042\"' , "
                                           "attribute => 'comments', value=>'call %1'); ")
                                .arg(++i),
                            QStringLiteral("END;")};
        q.ExecSQL();
    }
}
BENCHMARK(BM_SchedulerCall)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first request after the clock has jumped a year past a minutely job: the bounded catch-up runs, the
// rest skipped, and the next run found after now.
void BM_CatchUpMinutelyJobAfterAYear(benchmark::State& state)
{
    sandbox::registerSandboxDriver();
    auto server = sandbox::Server::create();
    server->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC));
    server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
    server->registerAs(QStringLiteral("catchup"));
    TSQLConnection c;
    c.Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:catchup"));
    c.Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
    c.Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
    c.Open();
    TSQLQuery create;
    create.SetSQLConnection(&c);
    create.ParamCheck = false;
    create.SQL << QStringLiteral("BEGIN DBMS_SCHEDULER.CREATE_JOB('MINUTELY', 'PLSQL_BLOCK', 'begin null; end;', "
                                 "repeat_interval => 'FREQ=MINUTELY', enabled => TRUE); END;");
    create.ExecSQL();
    TSQLQuery q;
    q.SetSQLConnection(&c);
    q.SQL << QStringLiteral("select RUN_COUNT from USER_SCHEDULER_JOBS where JOB_NAME = 'MINUTELY'");
    qint64 runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        q.Close();
        server->advanceClock(365.0 * 86400);
        state.ResumeTiming();
        q.Open();
        const qint64 now = q.Fields(0).AsInteger();
        if (now <= runs)
            state.SkipWithError("no run was recorded");
        runs = now;
    }
    q.Close();
    c.Close();
    sandbox::Server::unregister(QStringLiteral("catchup"));
}
BENCHMARK(BM_CatchUpMinutelyJobAfterAYear)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    return 0;
}
