// The connection engine against the stand-in core (build/tests/fakes): the time
// from `connect` to the first CONNECTED status, and the cost of one statistics
// tick while connected. Uses the core's fixed local ports: run it alone.
#include "engine/ProcessRunner.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"
#include "engine/TrafficStats.h"
#include "engine/XrayEngine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace tovira;

namespace {

const QString kLink = QStringLiteral("socks://127.0.0.1:1080#bench");

// Runs an event loop until the engine reports the state. The handler is connected before the state
// is checked, and the loop is skipped if the state is already there, since no further change might
// come to end it. There is no timeout, so the state must be one the engine will reach.
void waitForState(ConnectionEngine& engine, const QString& state)
{
    QEventLoop loop;
    QObject::connect(&engine, &ConnectionEngine::statusChanged, &loop, [&] {
        if (engine.status().state() == state)
            loop.quit();
    });
    if (engine.status().state() != state)
        loop.exec();
}

// On an error the wait is left out, because CONNECTED may never come. SkipWithError also ends the
// caller's timing loop: when called before that loop, its body does not run at all.
void connectOrFail(benchmark::State& state, XrayEngine& engine)
{
    if (const auto error = QCoro::waitFor(engine.connect(kLink)))
        state.SkipWithError(error->toUtf8().constData());
    else
        waitForState(engine, QStringLiteral("CONNECTED"));
}

void ConnectToConnected(benchmark::State& state)
{
    XrayEngine engine(platformSystemProxy());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        connectOrFail(state, engine);
        // Only the span from connect to CONNECTED is reported; the disconnect below stays out of
        // the figure but must finish before the next iteration connects again.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        QCoro::waitFor(engine.disconnect());
    }
}
// The count is fixed at 20 because the library would otherwise choose it from the manual time,
// which leaves out the disconnects.
BENCHMARK(ConnectToConnected)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void StatisticsTick(benchmark::State& state)
{
    XrayEngine engine(platformSystemProxy());
    // Connecting once before the loop keeps its cost out of the tick's figure.
    connectOrFail(state, engine);
    for (auto _ : state) QCoro::waitFor(engine.refreshXrayStatus());
    QCoro::waitFor(engine.disconnect());
}
// Counts the CPU time of the whole process, so work done on other threads is included, while time
// spent waiting is not.
BENCHMARK(StatisticsTick)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The reading part of a tick, on a document of the size a real core serves
// (its memory statistics make up most of it).
void ReadMetricsDocument(benchmark::State& state)
{
    // Entries run from Size 0 to 67 * 16 = 1072, the last with 67000 Mallocs and 60300 Frees.
    QJsonArray bySize;
    for (int i = 0; i < 68; ++i)
        bySize.append(QJsonObject{{"Size", i * 16}, {"Mallocs", i * 1000}, {"Frees", i * 900}});
    const QJsonObject outbound{
        {"proxy", QJsonObject{{"uplink", 123456789}, {"downlink", 987654321}}},
        {"direct", QJsonObject{{"uplink", 5}, {"downlink", 6}}},
        {"block", QJsonObject{{"uplink", 0}, {"downlink", 0}}}};
    // QJsonObject keeps its keys sorted, so "stats" is written after the bulky "memstats" and the
    // reader meets the counters last.
    const QByteArray document =
        QJsonDocument(
            QJsonObject{{"cmdline", QJsonArray{"xray", "run", "-c", "config.json"}},
                        {"memstats", QJsonObject{{"Alloc", 4'000'000}, {"BySize", bySize}}},
                        {"stats", QJsonObject{{"outbound", outbound}}}})
            .toJson(QJsonDocument::Compact);
    for (auto _ : state) benchmark::DoNotOptimize(readOutboundTraffic(document));
    state.SetBytesProcessed(state.iterations() * document.size());
}
BENCHMARK(ReadMetricsDocument)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Holds the files of this run and is deleted with them when main returns.
    QTemporaryDir data;
    // The environment and search path are set before any benchmark builds an engine, so every
    // engine starts with the same settings.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("TOVIRA_XRAY_DIR", TOVIRA_FAKES_DIR "/xray-core");
    qputenv("TOVIRA_FAKE_COMMAND_STATE", data.filePath(QStringLiteral("proxy.json")).toUtf8());
    ProcessRunner::setSearchPath({QStringLiteral(TOVIRA_FAKES_DIR "/commands")});
    ProxyHttpOverrides::install();

    // Takes the library's own flags out of argv before the registered benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
