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

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

// Target: connecting to a database with 10,000 jobs in the real main window (connect, version read,
// folders built) takes 0.3 s or less on the sandbox.
namespace {

std::shared_ptr<sandbox::Server> g_server;

void makeServer(int jobs)
{
    sandbox::registerSandboxDriver();
    g_server = sandbox::Server::create();
    seedBenchmarkJobs(*g_server, jobs);
    g_server->registerAs(QStringLiteral("connect%1").arg(jobs));
}

// From the connect dialog's OK to the connected node with its folders painted, in a fresh shown main window
// each time.
void BM_ConnectMainWindow(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    makeServer(jobs);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TQVXFormMain>();
        QVXFormMain = window.get();
        window->show();
        QApplication::processEvents();
        auto* c = new TORAConnection();
        c->ConnectionName = QStringLiteral("Main");
        c->DBAliasName = QStringLiteral("sandbox:connect%1").arg(jobs);
        c->DBUserName = QStringLiteral("scott");
        window->TVMain()->AddChild(window->GetRootNode(), c->GetTreeText(), c, true);
        window->TVMain()->SetSelected(window->FindNodeByObject(c));
        ModalAnswer a;
        a.useDialogResult = true;
        a.action = [](QDialog* d) {
            auto* cd = static_cast<TConnectionDialog*>(d);
            cd->EDPass()->setText(QStringLiteral("tiger"));
            cd->BOk()->click();
        };
        ModalService::pushAnswer(a);
        state.ResumeTiming();
        window->ConnectSelectedDB();
        // What the user sees: the window laid out and painted with the connected tree.
        QApplication::processEvents();
        state.PauseTiming();
        TTreeNode* node = window->FindNodeByObject(c);
        TTreeNode* jobsFolder = nullptr;
        for (int i = 0; node && i < node->Count(); ++i)
            if (node->Item(i)->Text() == QLatin1String("Jobs"))
                jobsFolder = node->Item(i);
        if (!c->IsConnected() || c->OraVersion != 12 || !jobsFolder || jobsFolder->Count() != jobs)
            state.SkipWithError("not connected with its folders");
        window.reset();
        QVXFormMain = nullptr;
        state.ResumeTiming();
    }
    sandbox::Server::unregister(QStringLiteral("connect%1").arg(jobs));
    g_server.reset();
}
BENCHMARK(BM_ConnectMainWindow)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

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
    return 0;
}
