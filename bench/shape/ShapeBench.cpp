#include "mainwindow/mtShape.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

// One paint of a 263 x 191 shape control: the plain outline, and the gradient of each direction
// (up to 1,024 fills under the outline's clip), which nothing caches between paints.

namespace {

void paintOnce(MultiShape& s, QImage& img)
{
    s.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
}

void PlainOutline(benchmark::State& state)
{
    MultiShape s;
    s.resize(263, 191);
    s.SetShape(TmtShapeType(state.range(0)));
    QImage img(s.size(), QImage::Format_RGB32);
    for (auto _ : state)
        paintOnce(s, img);
}
BENCHMARK(PlainOutline)->Arg(jstRectangle)->Arg(jstArrowDown)->Arg(jstflower)->Unit(benchmark::kMicrosecond);

void GradientFill(benchmark::State& state)
{
    MultiShape s;
    s.resize(263, 191);
    s.SetShape(jstTorus);
    s.SetGradientColor(clBlue);
    s.SetFillDirection(TmtFillDirection(state.range(0)));
    s.SetGradient(true);
    QImage img(s.size(), QImage::Format_RGB32);
    for (auto _ : state)
        paintOnce(s, img);
}
BENCHMARK(GradientFill)->DenseRange(jgdUp, jgdLeftRight)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
