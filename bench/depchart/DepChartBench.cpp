#include "mainwindow/QVXDependenciDialog.h"
#include "mainwindow/QVXFrame_Object.h"

#include "platform/Modal.h"
#include "platform/db/SQLConnection.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include "ui_QVXDependenciDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

// Targets: the dependency chart of a program used by 5,000 jobs drawn and shown in under 1 s, the process
// under 100 MB at its peak, and no memory kept over 100 redraws of a 500-job chart. The window is made once
// and opened again and again, as the main window does: each opening of a program used by 5,000 or 10,000
// jobs under 1 s, the first and every later one, and no memory kept from one opening to the next.
namespace {

constexpr int kHugeJobs = 10000;
constexpr int kBigJobs = 5000;
constexpr int kSmallJobs = 500;
constexpr int kHalfJobs = 250;

std::shared_ptr<sandbox::Server> g_server;
std::unique_ptr<TSQLConnection> g_conn;

// A field of /proc/self/status in kB (VmRSS: resident now, VmHWM: the peak so far); 0 where there is none.
double statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr);
    return 0;
}

// The bytes malloc has handed out and not had back.
double heapInUseKb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1024.0;
}

void seed()
{
    sandbox::registerSandboxDriver();
    g_server = sandbox::Server::create();
    g_server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    g_server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
    g_server->execStorage(QStringLiteral("BEGIN"));
    for (const auto& [program, jobs] : {std::pair{"P_HUGE", kHugeJobs}, std::pair{"P_BIG", kBigJobs},
                                        std::pair{"P_SMALL", kSmallJobs}, std::pair{"P_HALF", kHalfJobs}}) {
        g_server->addProgram(QStringLiteral("SCOTT"), QString::fromLatin1(program),
                             {{"PROGRAM_TYPE", QStringLiteral("PLSQL_BLOCK")},
                              {"PROGRAM_ACTION", QStringLiteral("begin null; end;")},
                              {"COMMENTS", QStringLiteral("used by %1 jobs").arg(jobs)}});
        for (int i = 0; i < jobs; ++i)
            g_server->addJob(QStringLiteral("SCOTT"),
                             QStringLiteral("%1_JOB_%2").arg(program).arg(i, 5, 10, QChar('0')),
                             {{"PROGRAM_OWNER", QStringLiteral("SCOTT")},
                              {"PROGRAM_NAME", QString::fromLatin1(program)},
                              {"JOB_TYPE", QVariant()},
                              {"JOB_ACTION", QVariant()},
                              {"SCHEDULE_TYPE", QStringLiteral("CALENDAR")},
                              {"REPEAT_INTERVAL", QStringLiteral("FREQ=DAILY;BYHOUR=%1").arg(i % 24)},
                              {"COMMENTS", QStringLiteral("benchmark job %1").arg(i)}});
    }
    g_server->execStorage(QStringLiteral("COMMIT"));
    g_server->registerAs(QStringLiteral("depchart"));
    g_conn = std::make_unique<TSQLConnection>();
    g_conn->Params.SetValues(QStringLiteral("Database"), QStringLiteral("sandbox:depchart"));
    g_conn->Params.SetValues(QStringLiteral("User_Name"), QStringLiteral("SCOTT"));
    g_conn->Params.SetValues(QStringLiteral("Password"), QStringLiteral("tiger"));
    g_conn->Open();
}

int jobBoxes(TDialogSchedDepend& chart)
{
    int n = 0;
    for (auto* b : chart.ui()->SBProgram->widget()->findChildren<TFRSchedObj*>(Qt::FindDirectChildrenOnly))
        n += b->ObjectType() == qvxJob && !b->isHidden();
    return n;
}

// Draws the chart and lets it be shown and painted, as the user sees it.
void drawAndShow(TDialogSchedDepend& chart, const char* program)
{
    chart.DrawSchema(g_conn.get(), qvxProgram, QString::fromLatin1(program), QString());
    chart.show();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A new chart window each time: the first drawing and its showing.
void BM_DrawAndShow5000Jobs(benchmark::State& state)
{
    const double before = statusKb("VmRSS") / 1024.0;
    double worst = 0, peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto chart = std::make_unique<TDialogSchedDepend>();
        DialogSchedDepend = chart.get();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        drawAndShow(*chart, "P_BIG");
        const double s = since(t0);
        state.PauseTiming();
        worst = std::max(worst, s);
        peakMb = std::max(peakMb, statusKb("VmHWM") / 1024.0);
        if (jobBoxes(*chart) != kBigJobs)
            state.SkipWithError("not every job has its box");
        DialogSchedDepend = nullptr;
        chart.reset();
        state.ResumeTiming();
    }
    state.counters["worst_s"] = worst;
    state.counters["peak_MB"] = peakMb;
    std::printf("depchart %d jobs drawn and shown: %.3f s at worst (target < 1 s); process peak %.1f MB (target "
                "< 100 MB; %.1f MB resident before the chart)\n",
                kBigJobs, worst, peakMb, before);
}
BENCHMARK(BM_DrawAndShow5000Jobs)->Unit(benchmark::kMillisecond)->Iterations(3);

// The chart shown, drawn again for the same program.
void BM_Redraw5000Jobs(benchmark::State& state)
{
    auto chart = std::make_unique<TDialogSchedDepend>();
    DialogSchedDepend = chart.get();
    drawAndShow(*chart, "P_BIG");
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        drawAndShow(*chart, "P_BIG");
        worst = std::max(worst, since(t0));
    }
    if (jobBoxes(*chart) != kBigJobs)
        state.SkipWithError("not every job has its box");
    state.counters["worst_s"] = worst;
    std::printf("depchart %d jobs redrawn: %.3f s at worst (target < 1 s)\n", kBigJobs, worst);
    DialogSchedDepend = nullptr;
}
BENCHMARK(BM_Redraw5000Jobs)->Unit(benchmark::kMillisecond)->Iterations(3);

// The job boxes alive anywhere in the program, parented or not.
int liveBoxes()
{
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<TFRSchedObj*>(w))
            n += box->ObjectType() == qvxJob;
    return n;
}

struct Memory
{
    double heapKb, rssKb;
    int boxes;
};

Memory memoryNow()
{
    // The sandbox keeps the statements it ran: that log is the server's, not the chart's.
    g_server->clearStatementLog();
    malloc_trim(0);
    return {heapInUseKb(), statusKb("VmRSS"), liveBoxes()};
}

// 100 redraws of a shown 500-job chart: what the heap and the resident memory hold after the last one beyond
// what they held before the first. Measured after 100 redraws more, while malloc's per-thread cache of
// freed blocks and Qt's caches fill once (shown beside it). With argument 1 every other drawing is of a
// 250-job program, so half the boxes are freed and made again each time.
void BM_MemoryOver100Redraws(benchmark::State& state)
{
    const bool alternate = state.range(0) == 1;
    auto chart = std::make_unique<TDialogSchedDepend>();
    DialogSchedDepend = chart.get();
    const auto redraws = [&] {
        for (int i = 0; i < 100; ++i)
            drawAndShow(*chart, alternate && i % 2 == 0 ? "P_HALF" : "P_SMALL");
    };
    for (auto _ : state) {
        drawAndShow(*chart, "P_SMALL");
        const Memory first = memoryNow();
        redraws();
        const Memory warm = memoryNow();
        redraws();
        const Memory last = memoryNow();
        state.counters["heap_growth_kB"] = last.heapKb - warm.heapKb;
        state.counters["rss_growth_kB"] = last.rssKb - warm.rssKb;
        state.counters["boxes_alive"] = last.boxes;
        std::printf("depchart %d jobs, 100 redraws%s: heap %+.0f kB, resident %+.0f kB, job boxes alive %d then %d "
                    "(target: flat); the 100 redraws before: heap %+.0f kB, resident %+.0f kB\n",
                    kSmallJobs, alternate ? " alternating with a 250-job chart" : "", last.heapKb - warm.heapKb,
                    last.rssKb - warm.rssKb, warm.boxes, last.boxes, warm.heapKb - first.heapKb,
                    warm.rssKb - first.rssKb);
    }
    if (jobBoxes(*chart) != kSmallJobs)
        state.SkipWithError("not every job has its box");
    DialogSchedDepend = nullptr;
}
BENCHMARK(BM_MemoryOver100Redraws)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// One opening as the main window makes it: the chart drawn on the closed window, the window run as a modal
// dialog, shown and painted, and closed by its Cancel.
double openAndClose(TDialogSchedDepend& chart, const char* program)
{
    const auto t0 = Clock::now();
    ModalAnswer close;
    close.action = [](QDialog* d) {
        d->show();
        QApplication::processEvents();
        d->reject();
    };
    close.useDialogResult = true;
    ModalService::pushAnswer(std::move(close));
    chart.DrawSchema(g_conn.get(), qvxProgram, QString::fromLatin1(program), QString());
    chart.Execute();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return since(t0);
}

// The window made once, its chart of a program used by 5,000 or 10,000 jobs opened and closed again and
// again: the first opening, the slowest later one, and what the memory holds after the last beyond what it
// held after the second (the first fills malloc's and Qt's caches).
void BM_Reopen(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    const char* program = jobs == kHugeJobs ? "P_HUGE" : "P_BIG";
    constexpr int kReopenings = 5;
    for (auto _ : state) {
        auto chart = std::make_unique<TDialogSchedDepend>();
        DialogSchedDepend = chart.get();
        const double first = openAndClose(*chart, program);
        double worst = openAndClose(*chart, program);
        const Memory second = memoryNow();
        for (int i = 1; i < kReopenings; ++i)
            worst = std::max(worst, openAndClose(*chart, program));
        const Memory last = memoryNow();
        if (jobBoxes(*chart) != jobs)
            state.SkipWithError("not every job has its box");
        state.counters["first_s"] = first;
        state.counters["worst_reopen_s"] = worst;
        state.counters["heap_growth_kB"] = last.heapKb - second.heapKb;
        state.counters["rss_growth_kB"] = last.rssKb - second.rssKb;
        std::printf("depchart %d jobs opened: first %.3f s, %d reopenings %.3f s at worst (target < 1 s each); "
                    "over the last %d: heap %+.0f kB, resident %+.0f kB, job boxes alive %d then %d (target: "
                    "flat)\n",
                    jobs, first, kReopenings, worst, kReopenings - 1, last.heapKb - second.heapKb,
                    last.rssKb - second.rssKb, second.boxes, last.boxes);
        DialogSchedDepend = nullptr;
        chart.reset();
    }
}
BENCHMARK(BM_Reopen)->Arg(kBigJobs)->Arg(kHugeJobs)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    QApplication app(argc, argv);
    ModalService::beginScript([](const ModalRequest& r) {
        std::fprintf(stderr, "unexpected prompt: %s\n", qPrintable(r.caption + QStringLiteral(": ") + r.text));
        std::exit(1);
    });
    benchmark::Initialize(&argc, argv);
    seed();
    benchmark::RunSpecifiedBenchmarks();
    g_conn.reset();
    sandbox::Server::unregister(QStringLiteral("depchart"));
    g_server.reset();
    benchmark::Shutdown();
    ModalService::endScript();
    return 0;
}
