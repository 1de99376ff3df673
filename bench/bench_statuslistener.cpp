// The application state's status listener on a statistics tick while
// connected: what every second of a connection costs on the UI thread.
#include "app/AppState.h"
#include "engine/ConnectionStatus.h"
#include "engine/SystemProxy.h"
#include "engine/XrayEngine.h"
#include "support/AppStateSeed.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace tovira;

namespace {

void listenerOnATick(benchmark::State& state)
{
    AppState appState(std::make_unique<XrayEngine>(platformSystemProxy()));
    test::seed(appState).lastStatus = QStringLiteral("CONNECTED");
    const ConnectionStatus tick = ConnectionStatus::connected(42, 12'000, 345'000);
    for (auto _ : state) {
        appState.onEngineStatusChanged(tick);
        benchmark::DoNotOptimize(appState.session().downBytes());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(listenerOnATick);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
