// Icons and flags: the first use of every flag and icon (each one rendered from
// its SVG), then the cached uses that every later view of them costs.
#include "ui/kit/Flags.h"
#include "ui/kit/IconSet.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace tovira;

namespace {

const QColor kColor(0xFF34E1C4);

// Every flag through the cache, waiting on the UI thread until all are stored.
double firstUseOfAllFlagsMs()
{
    QElapsedTimer timer;
    timer.start();
    int ready = 0;
    for (const QString& code : flagCodes()) flagImage(code, [&ready] { ++ready; });
    while (ready < flagCodes().size())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return timer.nsecsElapsed() / 1e6;
}

double firstUseOfAllIconsMs()
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& name : iconNames()) iconImage(name, 24, kColor, 2);
    return timer.nsecsElapsed() / 1e6;
}

// One flag drawn from its SVG, on one thread: the work behind a first use.
double rasterizeAllFlagsMs()
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& code : flagCodes()) benchmark::DoNotOptimize(rasterizeFlag(code));
    return timer.nsecsElapsed() / 1e6;
}

void cachedFlags(benchmark::State& state)
{
    for (auto _ : state)
        for (const QString& code : flagCodes()) benchmark::DoNotOptimize(flagImage(code));
    state.SetItemsProcessed(state.iterations() * flagCodes().size());
}
BENCHMARK(cachedFlags);

void cachedIcons(benchmark::State& state)
{
    const QStringList names = iconNames();
    for (auto _ : state)
        for (const QString& name : names) benchmark::DoNotOptimize(iconImage(name, 24, kColor, 2));
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(cachedIcons);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double flags = firstUseOfAllFlagsMs();
    const double icons = firstUseOfAllIconsMs();
    std::printf("first use of %lld flags (background, to the last stored): %.1f ms\n",
                qsizetype(flagCodes().size()), flags);
    std::printf("first use of %lld icons at 24 px: %.1f ms\n", qsizetype(iconNames().size()),
                icons);
    std::printf("first use of all flags and icons: %.1f ms (target under 50 ms)\n", flags + icons);
    std::printf("SVG renderings: %d flags, %d icons\n", flagRasterCount(), iconRenderCount());
    std::printf("all flags rasterised again on one thread: %.1f ms\n", rasterizeAllFlagsMs());
    const int rendered = flagRasterCount() + iconRenderCount();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("SVG renderings during the cached runs: %d\n",
                flagRasterCount() + iconRenderCount() - rendered);
    return 0;
}
