/*
 * Benchmarks rebuilding the scheduler folders of one sandbox connection in a tree widget. A
 * `Fixture` seeds a sandbox with the given numbers of jobs, programs and schedules, connects to it
 * and builds a tree of a root, a connection node and three folder nodes. It hands the folder
 * objects the connection's handle. `fixture` keeps one such sandbox and builds a new one only when
 * the requested counts change, so benchmarks with equal counts share it. Each benchmark times
 * `ReadToTreeView`, and the tree-shown benchmarks also time the expand-everything key, pausing the
 * timer while the tree is reset.
 */
#include "core/QVXConnections.h"
#include "core/QVX_Jobs.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedules.h"

#include "platform/Modal.h"
#include "platform/widgets/TreeView.h"

#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

// Rebuilding the folders of a connection in the sandbox: the three folders with 10,000 jobs, 2,000 programs and
// 2,000 schedules, and the Jobs folder alone at 1,000 to 50,000 jobs, collapsed or after the tree's own
// expand-everything key (`*`), and that key itself. Target: the rebuild grows no faster than its nodes, and the
// first rebuild after `*` at 20,000 jobs costs at most 1.5 times one without it.

namespace {

// Jobs take these six states in turn: job i gets `kStates[i % 6]`, so `JOB_00007` is SCHEDULED.
const char* const kStates[] = {"DISABLED", "SCHEDULED", "RETRY SCHEDULED", "RUNNING", "SUCCEEDED", "FAILED"};

struct Fixture
{
    // Includes the three counts, so each seeded sandbox registers under its own name.
    QString serverName;
    std::shared_ptr<sandbox::Server> server;
    TORAConnection conn;
    TTreeView tree;
    TQVXJobs* jobs = nullptr;
    TQVXPrograms* programs = nullptr;
    TQVXSchedules* schedules = nullptr;
    TTreeNode* connNode = nullptr;
    TTreeNode* jobsNode = nullptr;
    TTreeNode* programsNode = nullptr;
    TTreeNode* schedulesNode = nullptr;

    Fixture(int jobCount, int programCount, int scheduleCount)
        : serverName(QStringLiteral("bench_tree_%1_%2_%3").arg(jobCount).arg(programCount).arg(scheduleCount))
    {
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create(sandbox::ServerOptions{12, false});
        server->registerAs(serverName);
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        server->execStorage(QStringLiteral("BEGIN"));
        // Names are zero-padded to five digits, so `JOB_05000` names a seeded job. Programs and
        // schedules use four digits.
        for (int i = 0; i < jobCount; ++i)
            server->addJob(QStringLiteral("SCOTT"), QStringLiteral("JOB_%1").arg(i, 5, 10, QLatin1Char('0')),
                           {{"STATE", QLatin1String(kStates[i % 6])}});
        for (int i = 0; i < programCount; ++i)
            server->addProgram(QStringLiteral("SCOTT"), QStringLiteral("PROGRAM_%1").arg(i, 4, 10, QLatin1Char('0')),
                               {{"ENABLED", i % 2 ? "TRUE" : "FALSE"}});
        for (int i = 0; i < scheduleCount; ++i)
            server->addSchedule(QStringLiteral("SCOTT"), QStringLiteral("SCHEDULE_%1").arg(i, 4, 10, QLatin1Char('0')));
        server->execStorage(QStringLiteral("COMMIT"));

        conn.ConnectionName = QStringLiteral("Bench");
        // The alias names the server registered above.
        conn.DBAliasName = QStringLiteral("sandbox:") + serverName;
        conn.DBUserName = QStringLiteral("scott");
        conn.DBPass = QStringLiteral("tiger");
        conn.ConnectDB();
        // These match the options the server was created with.
        conn.OraVersion = 12;
        conn.XE = false;

        TTreeNode* root = tree.AddChild(nullptr, QStringLiteral("Connections"), nullptr, false);
        connNode = tree.AddChild(root, conn.GetTreeText(), &conn, false);
        jobs = new TQVXJobs;
        programs = new TQVXPrograms;
        schedules = new TQVXSchedules;
        jobsNode = tree.AddChild(connNode, jobs->GetTreeText(), jobs, true);
        programsNode = tree.AddChild(connNode, programs->GetTreeText(), programs, true);
        schedulesNode = tree.AddChild(connNode, schedules->GetTreeText(), schedules, true);
        // Each folder needs the connection's handle before its first `ReadToTreeView`.
        for (TTreeObject* f : std::initializer_list<TTreeObject*>{jobs, programs, schedules})
            f->SetDBEXPConnection(conn.DBEXPConnection());
    }

    ~Fixture()
    {
        // The tree is cleared while the connection is still open, then the connection is closed,
        // and the server's name is unregistered last.
        tree.ClearAll();
        conn.DisconnectDB();
        sandbox::Server::unregister(serverName);
    }
};

// One seeded sandbox at a time: the largest holds 50,000 jobs.
std::unique_ptr<Fixture> g_fixture;
// -1 matches no count, so the first call always builds a fixture.
int g_fixtureKey[3] = {-1, -1, -1};

Fixture& fixture(int jobs, int programs, int schedules)
{
    if (!g_fixture || g_fixtureKey[0] != jobs || g_fixtureKey[1] != programs || g_fixtureKey[2] != schedules) {
        // The old sandbox is released before the new one is built, so two seeded sandboxes never
        // exist at once.
        g_fixture.reset();
        g_fixture = std::make_unique<Fixture>(jobs, programs, schedules);
        g_fixtureKey[0] = jobs;
        g_fixtureKey[1] = programs;
        g_fixtureKey[2] = schedules;
    }
    return *g_fixture;
}

void RebuildThreeFolders(benchmark::State& state)
{
    Fixture& f = fixture(10000, 2000, 2000);
    for (auto _ : state) {
        f.jobs->ReadToTreeView(&f.tree, osUser, QStringLiteral("JOB_05000"));
        f.programs->ReadToTreeView(&f.tree, osUser, QStringLiteral("PROGRAM_1000"));
        f.schedules->ReadToTreeView(&f.tree, osUser, QStringLiteral("SCHEDULE_1000"));
    }
    // Checked after the loop: each folder must hold exactly the seeded number of children.
    if (f.jobsNode->Count() != 10000 || f.programsNode->Count() != 2000 || f.schedulesNode->Count() != 2000)
        state.SkipWithError("the folders were not filled");
    // 14,000 for 10,000 jobs, 2,000 programs and 2,000 schedules.
    state.counters["nodes"] = f.jobsNode->Count() + f.programsNode->Count() + f.schedulesNode->Count();
}
BENCHMARK(RebuildThreeFolders)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void RebuildJobsFolder(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    Fixture& f = fixture(jobs, 0, 0);
    for (auto _ : state)
        f.jobs->ReadToTreeView(&f.tree, osUser, QString());
    if (f.jobsNode->Count() != jobs)
        state.SkipWithError("the folder was not filled");
    // With `oN`, the four sizes are fitted to linear growth.
    state.SetComplexityN(jobs);
}
BENCHMARK(RebuildJobsFolder)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The tree shown and laid out as the user sees it; with the second argument 1 the user pressed `*` on the
// connection before each rebuild, so every node below it is expanded.
void RebuildJobsFolderAfterExpandAll(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    const bool expandAll = state.range(1) != 0;
    Fixture& f = fixture(jobs, 0, 0);
    f.tree.resize(280, 600);
    f.tree.show();
    // One rebuild before timing, so the folder has job nodes for `*` to expand.
    f.jobs->ReadToTreeView(&f.tree, osUser, QString());
    for (auto _ : state) {
        // The reset and the key press are untimed, so only the rebuild and the layout after it are
        // measured.
        state.PauseTiming();
        f.tree.collapseAll();
        f.tree.Node(0)->setExpanded(true);
        f.connNode->setExpanded(true);
        f.tree.SetSelected(f.connNode);
        if (expandAll) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
            QApplication::sendEvent(&f.tree, &key);
            // Both the folder and its first job must be expanded, or the expanded case would
            // measure a collapsed tree.
            if (!f.jobsNode->isExpanded() || !f.jobsNode->Item(0)->isExpanded())
                state.SkipWithError("the key did not expand the jobs");
        }
        // Pending layout from the reset is flushed before the clock resumes.
        QApplication::processEvents();
        state.ResumeTiming();
        f.jobs->ReadToTreeView(&f.tree, osUser, QString());
        // Layout and painting of the rebuilt tree are part of the measured time.
        QApplication::processEvents();
    }
    if (f.jobsNode->Count() != jobs)
        state.SkipWithError("the folder was not filled");
    // Left collapsed and hidden for the next benchmark that shares this fixture.
    f.tree.collapseAll();
    f.tree.hide();
}
// Comparing the two argument pairs gives the cost of `*` before a rebuild at 20,000 jobs.
BENCHMARK(RebuildJobsFolderAfterExpandAll)
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

// The key itself: `*` on the connection expands its 20,000 jobs, until the tree is laid out and painted again.
void ExpandEverything(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    Fixture& f = fixture(jobs, 0, 0);
    f.tree.resize(280, 600);
    f.tree.show();
    f.jobs->ReadToTreeView(&f.tree, osUser, QString());
    for (auto _ : state) {
        state.PauseTiming();
        f.tree.collapseAll();
        f.tree.Node(0)->setExpanded(true);
        f.connNode->setExpanded(true);
        f.tree.SetSelected(f.connNode);
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
        QApplication::sendEvent(&f.tree, &key);
        QApplication::processEvents();
    }
    // The last job must be expanded too, so the key reached every job.
    if (f.jobsNode->Count() != jobs || !f.jobsNode->Item(jobs - 1)->isExpanded())
        state.SkipWithError("the jobs were not expanded");
    f.tree.collapseAll();
    f.tree.hide();
}
BENCHMARK(ExpandEverything)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nothing may block: an error dialog would mean the rebuild failed.
    ModalService::beginScript([](const ModalRequest& r) {
        std::fprintf(stderr, "unexpected prompt: %s\n", qPrintable(r.text));
        // Exits rather than returning, because a prompt here means a rebuild failed and no time
        // should be reported.
        std::exit(1);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The fixture holds a widget, so it is released while `QApplication` still exists rather than
    // at program exit.
    g_fixture.reset();
    benchmark::Shutdown();
    return 0;
}
