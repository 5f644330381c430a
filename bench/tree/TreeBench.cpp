#include "core/QVXConnections.h"
#include "core/QVX_Jobs.h"
#include "core/QVX_Programs.h"
#include "core/QVX_Schedules.h"

#include "platform/Modal.h"
#include "platform/widgets/TreeView.h"

#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

// Rebuilding the three folders of a connection that holds 10,000 jobs, 2,000 programs and 2,000
// schedules in the sandbox.

namespace {

const char* const kStates[] = {"DISABLED", "SCHEDULED", "RETRY SCHEDULED", "RUNNING", "SUCCEEDED", "FAILED"};

struct Fixture
{
    std::shared_ptr<sandbox::Server> server;
    TORAConnection conn;
    TTreeView tree;
    TQVXJobs* jobs = nullptr;
    TQVXPrograms* programs = nullptr;
    TQVXSchedules* schedules = nullptr;
    TTreeNode* jobsNode = nullptr;
    TTreeNode* programsNode = nullptr;
    TTreeNode* schedulesNode = nullptr;

    Fixture(int jobCount, int programCount, int scheduleCount)
    {
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create(sandbox::ServerOptions{12, false});
        server->registerAs(QStringLiteral("bench_tree"));
        server->addUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        server->grantSystemPrivilege(QStringLiteral("SCOTT"), QStringLiteral("CREATE JOB"));
        server->execStorage(QStringLiteral("BEGIN"));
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
        conn.DBAliasName = QStringLiteral("sandbox:bench_tree");
        conn.DBUserName = QStringLiteral("scott");
        conn.DBPass = QStringLiteral("tiger");
        conn.ConnectDB();
        conn.OraVersion = 12;
        conn.XE = false;

        TTreeNode* root = tree.AddChild(nullptr, QStringLiteral("Connections"), nullptr, false);
        TTreeNode* connNode = tree.AddChild(root, conn.GetTreeText(), &conn, false);
        jobs = new TQVXJobs;
        programs = new TQVXPrograms;
        schedules = new TQVXSchedules;
        jobsNode = tree.AddChild(connNode, jobs->GetTreeText(), jobs, true);
        programsNode = tree.AddChild(connNode, programs->GetTreeText(), programs, true);
        schedulesNode = tree.AddChild(connNode, schedules->GetTreeText(), schedules, true);
        for (TTreeObject* f : std::initializer_list<TTreeObject*>{jobs, programs, schedules})
            f->SetDBEXPConnection(conn.DBEXPConnection());
    }

    ~Fixture()
    {
        tree.ClearAll();
        conn.DisconnectDB();
        sandbox::Server::unregister(QStringLiteral("bench_tree"));
    }
};

Fixture* g_fixture = nullptr;

void RebuildThreeFolders(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        f.jobs->ReadToTreeView(&f.tree, osUser, QStringLiteral("JOB_05000"));
        f.programs->ReadToTreeView(&f.tree, osUser, QStringLiteral("PROGRAM_1000"));
        f.schedules->ReadToTreeView(&f.tree, osUser, QStringLiteral("SCHEDULE_1000"));
    }
    if (f.jobsNode->Count() != 10000 || f.programsNode->Count() != 2000 || f.schedulesNode->Count() != 2000)
        state.SkipWithError("the folders were not filled");
    state.counters["nodes"] = f.jobsNode->Count() + f.programsNode->Count() + f.schedulesNode->Count();
}
BENCHMARK(RebuildThreeFolders)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void RebuildJobsFolder(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    for (auto _ : state)
        f.jobs->ReadToTreeView(&f.tree, osUser, QString());
}
BENCHMARK(RebuildJobsFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Nothing may block: an error dialog would mean the rebuild failed.
    ModalService::beginScript([](const ModalRequest& r) {
        std::fprintf(stderr, "unexpected prompt: %s\n", qPrintable(r.text));
        std::exit(1);
    });
    benchmark::Initialize(&argc, argv);
    Fixture fixture(10000, 2000, 2000);
    g_fixture = &fixture;
    benchmark::RunSpecifiedBenchmarks();
    g_fixture = nullptr;
    benchmark::Shutdown();
    return 0;
}
