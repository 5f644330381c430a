/*
 * Seeds a sandbox database file with a measured job of 100,000 finished runs among 105,000 rows of
 * other jobs, then times the job statistics window on it. The analysis tab and the log tab are
 * each timed, and a direct read-only SQLite select of the same rows from the same file runs beside
 * them for comparison. `main` sets `g_dir` before `makeSandbox` fills the file, registers the
 * server and opens the shared `g_connection`. Every window of `openWindow` uses that connection.
 * Teardown releases the connection before the server is unregistered and dropped.
 */
#include "mainwindow/QVX_JobStatistics.h"
#include "ui_QVX_JobStatistics.h"

#include "core/QVXConst.h"
#include "platform/Modal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SQLConnection.h"
#include "sandbox/OraValue.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include "bench/support/PrivateHome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

// Target: the run statistics of a job with 100,000 log rows take under 0.3 s on the sandbox, the analysis
// and the log grid each, measured in the real window beside a plain SQLite select of the same rows from the
// sandbox's own file.
namespace {

// The measured job's row count: the analysis label, the grid's record count and the plain select
// must all show exactly this many.
constexpr int kRuns = 100000;
// Other jobs' rows around the measured job's: the same job name under another owner and other jobs of its
// owner, so that the filter has to pick the rows out.
constexpr int kOtherJobs = 20;
// The other owner's same-named job gets 5,000 rows and each of the 20 other jobs gets 5,000 more,
// so `SB_JOB_RUN_DETAILS` holds 205,000 rows in all.
constexpr int kRunsPerOtherJob = 5000;
const QString kJob = QStringLiteral("BIG_JOB");

// Not owning: it points at `main`'s temporary directory and must be set before `makeSandbox`.
QTemporaryDir* g_dir = nullptr;
std::shared_ptr<sandbox::Server> g_server;
std::unique_ptr<TSQLConnection> g_connection;
// The sandbox's database file, which `plainSelect` opens on its own, read-only.
QString g_file;
// The date interval typed into the window and bound into the plain select, so both cover the same
// rows.
QDate g_firstDay, g_lastDay;

// One finished run every minute, going back from yesterday, in both logs.
void addRuns(sandbox::Server& server, const QString& owner, const QString& job, int count, qint64 lastStart,
             qint64* logId)
{
    using namespace sandbox;
    const int tz = server.timeZoneOffset();
    for (int i = 0; i < count; ++i) {
        // Each earlier run starts one minute (60,000,000 µs) before the previous one, and i = 0
        // starts at `lastStart`.
        const qint64 start = lastStart - qint64(i) * 60000000LL;
        // Durations cycle through 1 to 50 s: i = 49 lasts 50 s and i = 50 lasts 1 s again.
        const qint64 duration = qint64(1 + i % 50) * 1000000LL;
        const qint64 cpu = qint64(i % 7) * 100000LL;
        // Runs i = 0, 97, 194, … fail, which is 1,031 failures among 100,000 runs.
        const QString status = i % 97 == 0 ? QStringLiteral("FAILED") : QStringLiteral("SUCCEEDED");
        // `LOG_DATE` is the end of the run, so the window and the plain select filter on end
        // times.
        const QString logDate = storeTime(makeTimestampTz(start + duration, tz));
        const QString startText = storeTime(makeTimestampTz(start, tz));
        // Failed runs get error number 20002 and an additional-info text, and the others get 0 and
        // null. `logId` is incremented before each insert and shared by both tables, so every log
        // id is unique across both logs.
        server.storageExec(
            QStringLiteral("INSERT INTO SB_JOB_RUN_DETAILS (LOG_ID, LOG_DATE, OWNER, JOB_NAME, STATUS, \"ERROR#\", "
                           "REQ_START_DATE, ACTUAL_START_DATE, RUN_DURATION, INSTANCE_ID, SESSION_ID, SLAVE_PID, "
                           "CPU_USED, ADDITIONAL_INFO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '101,7', '4001', ?, ?)"),
            {++*logId, logDate, owner, job, status, status == QLatin1String("FAILED") ? 20002 : 0, startText, startText,
             storeTime(makeInterval(duration)), storeTime(makeInterval(cpu)),
             status == QLatin1String("FAILED") ? QVariant(QStringLiteral("ORA-20002: Staging area full"))
                                               : QVariant()});
        server.storageExec(QStringLiteral("INSERT INTO SB_JOB_LOG (LOG_ID, LOG_DATE, OWNER, JOB_NAME, JOB_CLASS, "
                                          "OPERATION, STATUS) VALUES (?, ?, ?, ?, 'DEFAULT_JOB_CLASS', 'RUN', ?)"),
                           {++*logId, logDate, owner, job, status});
    }
}

void makeSandbox()
{
    sandbox::registerSandboxDriver();
    g_file = g_dir->filePath(QStringLiteral("stats.db"));
    g_server = sandbox::Server::create({}, g_file);
    sandbox::Server& s = *g_server;
    for (const char* user : {"SCOTT", "HR"}) {
        s.addUser(QLatin1String(user), QStringLiteral("tiger"));
        s.grantSystemPrivilege(QLatin1String(user), QStringLiteral("CREATE JOB"));
    }
    // Today's midnight in the sandbox's time fields; if `microsOf` gives no value, the runs are
    // counted back from 0.
    const QDate today = QDate::currentDate();
    const sandbox::TimeFields y{today.year(), today.month(), today.day(), 0, 0, 0, 0};
    // The last run starts one hour (3,600,000,000 µs) before today's midnight.
    const qint64 lastStart = sandbox::microsOf(y).value_or(0) - 3600000000LL;
    // All 205,000 runs go in as one transaction, so each insert is not committed on its own.
    s.execStorage(QStringLiteral("BEGIN"));
    qint64 logId = 0;
    const QVariantMap disabled{{QStringLiteral("ENABLED"), QStringLiteral("FALSE")},
                               {QStringLiteral("STATE"), QStringLiteral("DISABLED")}};
    for (const char* owner : {"SCOTT", "HR"})
        s.addJob(QLatin1String(owner), kJob, disabled);
    addRuns(s, QStringLiteral("SCOTT"), kJob, kRuns, lastStart, &logId);
    // This job overlaps SCOTT's in time and name, so only the owner filter keeps it out.
    addRuns(s, QStringLiteral("HR"), kJob, kRunsPerOtherJob, lastStart, &logId);
    for (int j = 0; j < kOtherJobs; ++j) {
        const QString other = QStringLiteral("OTHER_%1").arg(j, 2, 10, QLatin1Char('0'));
        s.addJob(QStringLiteral("SCOTT"), other, disabled);
        // Each other job is shifted back a further 7 s per index, so its timestamps do not
        // coincide with the measured job's.
        addRuns(s, QStringLiteral("SCOTT"), other, kRunsPerOtherJob, lastStart - j * 7000000LL, &logId);
    }
    s.execStorage(QStringLiteral("COMMIT"));
    // 100,000 / 1,440 is 69 in integer division, so the interval starts 71 days back. The earliest
    // run starts about 69 days and 12 hours before today's midnight, which is inside that
    // interval.
    g_firstDay = today.addDays(-(kRuns / 1440) - 2);
    g_lastDay = today;
    // Must come before `Open`: the connection's database `sandbox:stats` names this registration.
    s.registerAs(QStringLiteral("stats"));
    g_connection = std::make_unique<TSQLConnection>();
    g_connection->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:stats"));
    g_connection->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("scott"));
    g_connection->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
    g_connection->Open();
}

// The window opened for the job over the whole interval of its runs, as the main window opens it.
std::unique_ptr<TFormJobStat> openWindow(int tab)
{
    // `SQLCon` is set before `Prepare`, since the window reads through the shared connection.
    auto w = std::make_unique<TFormJobStat>();
    w->SQLCon = g_connection.get();
    w->SetJobName(kJob);
    w->Prepare(tab);
    w->ui()->DTStart->setDate(g_firstDay);
    w->ui()->DTTStart->setTime(QTime(0, 0));
    w->ui()->DTEnd->setDate(g_lastDay);
    w->ui()->DTTEnd->setTime(QTime(23, 59, 59));
    // Shown and given one pass of events, so the first timed iteration does not also pay for
    // showing the window.
    w->show();
    QApplication::processEvents();
    return w;
}

// The same rows straight from the sandbox's file, each value taken as SQLite gives it.
qint64 plainSelect(const char* sql)
{
    sqlite3* db = nullptr;
    // On failure the handle from `sqlite3_open_v2` is still closed, and -1 never equals `kRuns`,
    // so the caller reports an error.
    if (sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    const QByteArray job = kJob.toUtf8();
    // Parameter 1 is the job name and 2 and 3 are the interval bounds, compared with the stored
    // `LOG_DATE` as text.
    sqlite3_bind_text(st, 1, job.constData(), job.size(), SQLITE_TRANSIENT);
    const QByteArray from = g_firstDay.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
    const QByteArray to = g_lastDay.toString(QStringLiteral("yyyy-MM-dd 23:59:59")).toUtf8();
    sqlite3_bind_text(st, 2, from.constData(), from.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, to.constData(), to.size(), SQLITE_TRANSIENT);
    qint64 rows = 0;
    std::size_t bytes = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // Every column is fetched as text, and its byte count is summed so the reads are not
            // optimised away.
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            bytes += std::size_t(sqlite3_column_bytes(st, i));
        }
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

const char* const kPlainAnalysis = "select LOG_DATE, ACTUAL_START_DATE, RUN_DURATION, CPU_USED, STATUS "
                                   "from SB_JOB_RUN_DETAILS where OWNER = 'SCOTT' and JOB_NAME = ?1 "
                                   "and LOG_DATE between ?2 and ?3";
// Ordered newest first, with the additional info cut to 200 characters, as the grid shows it.
const char* const kPlainLog = "select LOG_DATE, REQ_START_DATE, ACTUAL_START_DATE, STATUS, \"ERROR#\", RUN_DURATION, "
                              "CPU_USED, substr(ADDITIONAL_INFO, 1, 200) from SB_JOB_RUN_DETAILS "
                              "where OWNER = 'SCOTT' and JOB_NAME = ?1 and LOG_DATE between ?2 and ?3 "
                              "order by LOG_DATE desc";

// Only `measure` is reported as the iteration's time, through manual timing. The check and the
// plain select run in every iteration outside that span. The plain time is kept as a per-iteration
// average, and `ratio` is the window's time over the plain time.
template <typename Measure, typename Check>
void timeWithPlain(benchmark::State& state, Measure measure, Check check, const char* plainSql)
{
    using Clock = std::chrono::steady_clock;
    double seconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        measure();
        const auto t1 = Clock::now();
        // A wrong result stops the benchmark, so a fast but wrong window is never reported as a
        // time.
        if (!check()) {
            state.SkipWithError("wrong rows shown");
            break;
        }
        const auto t2 = Clock::now();
        if (plainSelect(plainSql) != kRuns) {
            state.SkipWithError("wrong row count of the plain select");
            break;
        }
        const auto t3 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        seconds += s;
        plainSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(s);
    }
    state.counters["sqlite_ms"] = benchmark::Counter(plainSeconds * 1e3, benchmark::Counter::kAvgIterations);
    // The ratio is 0 when no plain time was taken, so it never divides by zero.
    state.counters["ratio"] = plainSeconds > 0 ? seconds / plainSeconds : 0;
    state.SetLabel("target < 0.3 s");
}

// "Run statistics": the job's state, the figures and the chart of all its runs.
void BM_Analysis(benchmark::State& state)
{
    // Tab 0 is the run-statistics tab.
    auto w = openWindow(0);
    timeWithPlain(
        state,
        [&] {
            w->RunAnalyze();
            // Painted before the clock stops: the chart's lines are drawn on the next paint.
            w->repaint();
            QApplication::processEvents();
        },
        [&] { return w->ui()->LBDataInfo->text() == QStringLiteral("Samples: %1").arg(kRuns); }, kPlainAnalysis);
}
// Manual time, 5 iterations and 3 repetitions: each iteration reads 100,000 rows twice.
BENCHMARK(BM_Analysis)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// "Read log": the run details of all states, newest first, in the grid as it is painted.
void BM_LogGrid(benchmark::State& state)
{
    // Tab 1 is the log tab.
    auto w = openWindow(1);
    timeWithPlain(
        state,
        [&] {
            w->ReadLog();
            w->repaint();
            QApplication::processEvents();
        },
        [&] { return w->SDLog()->RecordCount() == kRuns; }, kPlainLog);
}
BENCHMARK(BM_LogGrid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Must come before `QApplication` is constructed, as `usePrivateHome` requires.
    usePrivateHome(home);
    QApplication app(argc, argv);
    // Any prompt is printed rather than shown, so an unexpected dialog cannot stop the run.
    ModalService::beginScript([](const ModalRequest& r) {
        std::fprintf(stderr, "unscripted prompt: %s\n", qPrintable(r.caption + QStringLiteral(": ") + r.text));
    });
    // Declared after `home` and destroyed before it, after the server that uses the file inside it
    // has been released.
    QTemporaryDir dir;
    g_dir = &dir;
    makeSandbox();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModalService::endScript();
    // The connection is released before its server is unregistered and dropped.
    g_connection.reset();
    sandbox::Server::unregister(QStringLiteral("stats"));
    g_server.reset();
    return 0;
}
