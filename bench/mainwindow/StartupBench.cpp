#include "mainwindow/QVXMainForm.h"

#include "core/QVXConnections.h"
#include "core/QVXMisc.h"

#include "platform/widgets/TreeView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>

// Target: the main window starts with 10,000 stored connections, each in its place in the tree, in under 1 s.
namespace {

// The connections file as the program writes it, with `connections` sections.
void storeConnections(int connections)
{
    ForceSettingsFolder();
    QByteArray ini;
    for (int i = 0; i < connections; ++i)
        ini += QStringLiteral("[SQLConn Conn %1]\r\nDatabase=DB%1\r\nUser_Name=scott\r\n")
                   .arg(i, 5, 10, QLatin1Char('0'))
                   .toUtf8();
    QFile f(GetIniFileName());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ini) != ini.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(GetIniFileName()));
}

// From nothing to the main window shown and painted with every stored connection in its tree.
void BM_StartWithStoredConnections(benchmark::State& state)
{
    const int connections = int(state.range(0));
    storeConnections(connections);
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto window = std::make_unique<TQVXFormMain>();
        QVXFormMain = window.get();
        window->show();
        QApplication::processEvents();
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        TTreeNode* root = window->GetRootNode();
        const int last = connections - 1;
        auto* c = root->Count() == connections ? dynamic_cast<TORAConnection*>(root->Item(last)->Data()) : nullptr;
        if (!c || c->ConnectionName != QStringLiteral("Conn %1").arg(last, 5, 10, QLatin1Char('0')) ||
            c->DBAliasName != QStringLiteral("DB%1").arg(last, 5, 10, QLatin1Char('0')) ||
            c->DBUserName != QLatin1String("scott"))
            state.SkipWithError("not every stored connection is in the tree as stored");
        window.reset();
        QVXFormMain = nullptr;
        state.ResumeTiming();
    }
    state.counters["worst_s"] = worst;
    std::printf("main window started with %d stored connections: %.3f s at worst (target < 1 s at 10,000)\n",
                connections, worst);
}
BENCHMARK(BM_StartWithStoredConnections)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
