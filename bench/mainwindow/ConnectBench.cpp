#include "mainwindow/QVXMainForm.h"

#include "core/QVXConnDialog.h"
#include "core/QVXConnections.h"
#include "core/QVXMisc.h"

#include "platform/Modal.h"
#include "platform/widgets/TreeView.h"
#include "sandbox/SandboxDriver.h"
#include "sandbox/Server.h"

#include "bench/support/BenchJobs.h"
#include "bench/support/PrivateHome.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

// Targets: connecting to a database with 10,000 jobs in the real main window (connect, version read, folders
// built) takes 0.3 s or less on the sandbox, 50,000 jobs under 1 s, growing no faster than the jobs; the first
// Refresh of the Jobs folder after the tree's expand-everything key (`*`) at 20,000 jobs costs at most 1.5 times
// one without it.
namespace {

// One seeded sandbox per job count, kept for the whole run: seeding 50,000 jobs is slow.
std::map<int, std::shared_ptr<sandbox::Server>> g_servers;

QString serverName(int jobs)
{
    auto& server = g_servers[jobs];
    if (!server) {
        sandbox::registerSandboxDriver();
        server = sandbox::Server::create();
        seedBenchmarkJobs(*server, jobs);
        server->registerAs(QStringLiteral("connect%1").arg(jobs));
    }
    return QStringLiteral("connect%1").arg(jobs);
}

// A fresh shown main window with one stored connection to the server of `jobs` jobs, selected.
std::unique_ptr<TQVXFormMain> windowWithConnection(int jobs, TORAConnection** connection)
{
    const QString name = serverName(jobs);
    auto window = std::make_unique<TQVXFormMain>();
    QVXFormMain = window.get();
    window->show();
    QApplication::processEvents();
    auto* c = new TORAConnection();
    c->ConnectionName = QStringLiteral("Main");
    c->DBAliasName = QStringLiteral("sandbox:") + name;
    c->DBUserName = QStringLiteral("scott");
    window->TVMain()->AddChild(window->GetRootNode(), c->GetTreeText(), c, true);
    window->TVMain()->SetSelected(window->FindNodeByObject(c));
    *connection = c;
    return window;
}

// Connects the selected connection as the user does: the connect dialog, its password, OK.
void connectSelected(TQVXFormMain& window)
{
    ModalAnswer a;
    a.useDialogResult = true;
    a.action = [](QDialog* d) {
        auto* cd = static_cast<TConnectionDialog*>(d);
        cd->EDPass()->setText(QStringLiteral("tiger"));
        cd->BOk()->click();
    };
    ModalService::pushAnswer(a);
    window.ConnectSelectedDB();
}

TTreeNode* jobsFolderOf(TQVXFormMain& window, TORAConnection* c)
{
    TTreeNode* node = window.FindNodeByObject(c);
    for (int i = 0; node && i < node->Count(); ++i)
        if (node->Item(i)->Text() == QLatin1String("Jobs"))
            return node->Item(i);
    return nullptr;
}

void closeWindow(std::unique_ptr<TQVXFormMain>& window)
{
    window.reset();
    QVXFormMain = nullptr;
}

// From the connect dialog's OK to the connected node with its folders painted, in a fresh shown main window
// each time.
void BM_ConnectMainWindow(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TORAConnection* c = nullptr;
        auto window = windowWithConnection(jobs, &c);
        state.ResumeTiming();
        connectSelected(*window);
        // What the user sees: the window laid out and painted with the connected tree.
        QApplication::processEvents();
        state.PauseTiming();
        TTreeNode* jobsFolder = jobsFolderOf(*window, c);
        if (!c->IsConnected() || c->OraVersion != 12 || !jobsFolder || jobsFolder->Count() != jobs)
            state.SkipWithError("not connected with its folders");
        closeWindow(window);
        state.ResumeTiming();
    }
    state.SetComplexityN(jobs);
}
BENCHMARK(BM_ConnectMainWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

// The Jobs folder's Refresh command, from its popup menu, with the folder selected, until the window is painted
// again. With the second argument 1 the user first pressed `*` on the connection, which expands every node below
// it; each Refresh is then the first one after `*`.
void BM_RefreshJobsFolder(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    const bool expandAll = state.range(1) != 0;
    TORAConnection* c = nullptr;
    auto window = windowWithConnection(jobs, &c);
    connectSelected(*window);
    QApplication::processEvents();
    TTreeView* tree = window->TVMain();
    TTreeNode* connNode = window->FindNodeByObject(c);
    QAction* refresh = window->Action(QStringLiteral("PMItemRefreshJobs"));
    for (auto _ : state) {
        state.PauseTiming();
        TTreeNode* folder = jobsFolderOf(*window, c);
        if (!folder || !refresh) {
            state.SkipWithError("no Jobs folder to refresh");
            break;
        }
        tree->SetSelected(connNode);
        folder->setExpanded(false);
        if (expandAll) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
            QApplication::sendEvent(tree, &key);
            if (!folder->isExpanded() || folder->Count() == 0 || !folder->Item(0)->isExpanded())
                state.SkipWithError("the key did not expand the jobs");
        }
        tree->SetSelected(folder);
        QApplication::processEvents();
        if (!window->IsCommandEnabled(QStringLiteral("PMItemRefreshJobs")))
            state.SkipWithError("Refresh is not enabled on the Jobs folder");
        state.ResumeTiming();
        refresh->trigger();
        QApplication::processEvents();
    }
    TTreeNode* folder = jobsFolderOf(*window, c);
    if (!folder || folder->Count() != jobs)
        state.SkipWithError("the folder was not refilled");
    closeWindow(window);
}
BENCHMARK(BM_RefreshJobsFolder)
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    usePrivateHome(home);
    QApplication app(argc, argv);
    ModalService::beginScript([](const ModalRequest& r) {
        std::fprintf(stderr, "unscripted prompt: %s\n", qPrintable(r.caption + QStringLiteral(": ") + r.text));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ModalService::endScript();
    for (const auto& [jobs, server] : g_servers)
        sandbox::Server::unregister(QStringLiteral("connect%1").arg(jobs));
    g_servers.clear();
    return 0;
}
