// Country detection and localisation over a subscription-sized set of node
// names, as a node page does on every rebuild.
#include "app/Country.h"
#include "app/base/Localisation.h"

#include <benchmark/benchmark.h>

#include <QStringList>

using namespace tovira;

namespace {

// Also the item count each benchmark reports per iteration, so the loops below must handle exactly
// this many inputs for items per second to be right.
constexpr int kNames = 10'000;

// Realistic names: Chinese with cities and tags, flag-prefixed, Latin with codes.
const QStringList& nodeNames()
{
    // Filled on the first call and kept, so later iterations read the same strings without
    // building them again.
    static const QStringList names = [] {
        const QStringList patterns{
            QStringLiteral("日本 东京 %1"),       QStringLiteral("🇺🇸 美国 洛杉矶 IPLC %1"),
            QStringLiteral("HK-Premium-%1"),      QStringLiteral("香港 %1"),
            QStringLiteral("独享 新加坡 CN2 %1"), QStringLiteral("🇩🇪 德国 法兰克福 %1"),
            QStringLiteral("Taiwan Hinet %1"),    QStringLiteral("韩国 首尔 家宽 %1"),
            QStringLiteral("🇦🇺 Sydney %1"),       QStringLiteral("UK London BGP %1"),
            QStringLiteral("阿根廷 原生 %1"),     QStringLiteral("中国 回国 专线 %1"),
            QStringLiteral("Relay XX-%1"),        QStringLiteral("剩余流量：100 GB %1"),
        };
        QStringList list;
        list.reserve(kNames);
        // Pattern and number cycle separately: i = 115 takes pattern 115 % 14 = 3 and number 15,
        // giving "香港 15". The pairs repeat after 700 names, so the list holds many duplicates.
        for (int i = 0; i < kNames; ++i)
            list.append(patterns[i % patterns.size()].arg(i % 100, 2, 10, QLatin1Char('0')));
        return list;
    }();
    return names;
}

void countryOfNameOverNodes(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& name : nodeNames()) benchmark::DoNotOptimize(countryOfName(name));
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(countryOfNameOverNodes)->Unit(benchmark::kMillisecond);

void localizeNodeTextOverNodes(benchmark::State& state)
{
    // The language is process-wide state that localizeNodeText reads without a parameter, so it is
    // set before the timed loop.
    setAppLanguage(AppLang(state.range(0)));
    for (auto _ : state) {
        for (const QString& name : nodeNames()) benchmark::DoNotOptimize(localizeNodeText(name));
    }
    state.SetItemsProcessed(state.iterations() * kNames);
    state.SetLabel(appLangName(AppLang(state.range(0))).toStdString());
    // Puts the language back, so that a benchmark run later does not inherit this run's argument.
    setAppLanguage(AppLang::hans);
}
// Each Arg registers a run of its own; the enumerator travels as an integer and is cast back from
// state.range(0).
BENCHMARK(localizeNodeTextOverNodes)
    ->Arg(int(AppLang::hans))
    ->Arg(int(AppLang::en))
    ->Unit(benchmark::kMillisecond);

void transportOfOverLinks(benchmark::State& state)
{
    // Three schemes of different shape and length, built outside the timed loop. With i % 3 the
    // first is parsed 3,334 times per iteration and the others 3,333 times each.
    const QStringList links{
        QStringLiteral("vless://00000000-0000-0000-0000-000000000001@203.0.113.1:443?encryption="
                       "none&security=reality&sni=www.example.com&fp=chrome&pbk=placeholder&sid="
                       "01&type=tcp&flow=xtls-rprx-vision#%E6%97%A5%E6%9C%AC%20%E4%B8%9C%E4%BA%AC"),
        QStringLiteral("trojan://secret@cdn.example.com:443?security=tls&type=ws&path=%2Fws#HK"),
        QStringLiteral("vmess://eyJhZGQiOiIyMDMuMC4xMTMuMSIsInBvcnQiOiI0NDMifQ=="),
    };
    for (auto _ : state) {
        for (int i = 0; i < kNames; ++i)
            benchmark::DoNotOptimize(transportOf(links[i % links.size()]));
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(transportOfOverLinks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
