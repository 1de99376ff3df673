// A large subscription as a node page meets it: the body decoded into nodes,
// then each node's country found and its name localised.
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "panel/SubscriptionService.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <string>

using namespace tovira;

namespace {

// A multiple of four, so the four link kinds below get 2,500 links each.
constexpr int kLinks = 10'000;

// Takes the pattern from i modulo 8 and the two-digit number from i modulo 100: 3 gives 香港 03 and
// 10 gives HK-Premium-10. The pair repeats after 200 links, so the 10,000 links carry 200 distinct
// names.
QString nodeName(int i)
{
    static const QStringList patterns{
        QStringLiteral("日本 东京 %1"),       QStringLiteral("🇺🇸 美国 洛杉矶 IPLC %1"),
        QStringLiteral("HK-Premium-%1"),      QStringLiteral("香港 %1"),
        QStringLiteral("独享 新加坡 CN2 %1"), QStringLiteral("🇩🇪 德国 法兰克福 %1"),
        QStringLiteral("韩国 首尔 家宽 %1"),  QStringLiteral("UK London BGP %1"),
    };
    return patterns[i % patterns.size()].arg(i % 100, 2, 10, QLatin1Char('0'));
}

// Share links of the four node kinds a subscription offers, one per line.
QByteArray subscriptionBody()
{
    QByteArray body;
    for (int i = 0; i < kLinks; ++i) {
        // The name ends up in a URL fragment, where its spaces, Chinese text and flags must be
        // percent-encoded.
        const QString name = QString::fromLatin1(QUrl::toPercentEncoding(nodeName(i)));
        // The remainder keeps the last octet between 0 and 249, a valid address for every link.
        const QString host = QStringLiteral("198.51.100.%1").arg(i % 250);
        QString link;
        switch (i % 4) {
            case 0:
                // Host and name go into one arg call: an encoded name holds sequences such as %20,
                // which a further arg call would take for a place marker.
                link = QStringLiteral(
                           "vless://2b4e6f80-1c3d-4a5b-9e7f-0a1b2c3d4e5f@%1:443"
                           "?encryption=none&security=reality&sni=www.example.com"
                           "&fp=chrome&pbk=DemoRealityPublicKey00000000000000000000000"
                           "&sid=01&type=tcp&flow=xtls-rprx-vision#%2")
                           .arg(host, name);
                break;
            case 1: {
                // This kind carries its fields as JSON inside Base64, so the name goes in as it
                // is, without percent-encoding.
                const QByteArray vmess = QStringLiteral(R"({"v":"2","ps":"%1","add":"%2",)"
                                                        R"("port":"443","id":"2b4e6f80-1c3d-4a5b-)"
                                                        R"(9e7f-0a1b2c3d4e5f","net":"ws"})")
                                             .arg(nodeName(i), host)
                                             .toUtf8();
                link = QStringLiteral("vmess://") + QString::fromLatin1(vmess.toBase64());
                break;
            }
            case 2:
                link =
                    QStringLiteral("trojan://secret@%1:443?sni=t.example.com#%2").arg(host, name);
                break;
            default:
                link = QStringLiteral("ss://YWVzLTI1Ni1nY206Zm9vYmFy@%1:8388#%2").arg(host, name);
        }
        body += link.toUtf8() + "\r\n";
    }
    return body;
}

const QByteArray& plainBody()
{
    // Built once, on the first call; later calls hand out a reference to the same bytes.
    static const QByteArray body = subscriptionBody();
    return body;
}

const QByteArray& base64Body()
{
    // One unbroken Base64 run over the whole body, line ends included, about a third longer than
    // the plain text.
    static const QByteArray body = plainBody().toBase64();
    return body;
}

// False, with the benchmark failed and why, when the reader no longer takes
// every generated link: the figures would time a smaller list.
bool everyLinkIsANode(benchmark::State& state)
{
    const qsizetype nodes = parseSubscriptionBody(plainBody()).size();
    if (nodes == kLinks)
        return true;
    const std::string message = "the reader took " + std::to_string(nodes) + " of the " +
                                std::to_string(kLinks) + " generated links";
    std::fprintf(stderr, "%s\n", message.c_str());
    state.SkipWithError(message.c_str());
    return false;
}

void decodePlainSubscription(benchmark::State& state)
{
    // The check also builds the plain body before the loop, so the timing covers parsing alone.
    if (!everyLinkIsANode(state))
        return;
    for (auto _ : state) benchmark::DoNotOptimize(parseSubscriptionBody(plainBody()));
    state.SetItemsProcessed(state.iterations() * kLinks);
    state.SetBytesProcessed(state.iterations() * plainBody().size());
}
BENCHMARK(decodePlainSubscription)->Unit(benchmark::kMillisecond);

void decodeBase64Subscription(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(parseSubscriptionBody(base64Body()));
    state.SetItemsProcessed(state.iterations() * kLinks);
    state.SetBytesProcessed(state.iterations() * base64Body().size());
}
BENCHMARK(decodeBase64Subscription)->Unit(benchmark::kMillisecond);

// Decoding, then the country and display name of every node.
void decodeAndClassify(benchmark::State& state)
{
    // The argument is the enumerator's integer value, turned back into the language before timing
    // starts.
    setAppLanguage(AppLang(state.range(0)));
    for (auto _ : state) {
        // Decoded afresh in every iteration, so the time beyond decodeBase64Subscription's is
        // roughly the cost of classifying the nodes.
        const QList<NodeInfo> nodes = parseSubscriptionBody(base64Body());
        for (const NodeInfo& node : nodes) {
            benchmark::DoNotOptimize(countryOfName(node.name));
            benchmark::DoNotOptimize(localizeNodeText(node.name));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLinks);
    // The setting outlasts the loop: without this, whatever runs after the English case would
    // start in English.
    setAppLanguage(AppLang::hans);
}
BENCHMARK(decodeAndClassify)
    ->Arg(int(AppLang::hans))
    ->Arg(int(AppLang::en))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
