// Time to parse a share link and to build its whole core configuration, per
// kind, over 10,000 generated links of varied transports and security.
#include "engine/CoreConfig.h"
#include "engine/ShareLink.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace tovira;

namespace {

// Must stay above zero: callers of parsedLinks take an empty list for a refused link, and both
// timed loops wrap their index with a modulo by the list's size.
constexpr int kLinkCount = 10000;
// Transports the reader takes; every generated link must parse.
const std::array<const char*, 6> kNetworks = {"tcp", "ws", "grpc", "h2", "kcp", "xhttp"};

// Set when a generated link was refused: the run then ends with a failure.
bool g_refused = false;

// The index fills the first group as eight zero-padded hex digits, so each link gets its own
// well-formed id: 255 gives 000000ff-6324-4d53-ad4f-8cda48b30811.
QString uuid(int i)
{
    return QStringLiteral("%1-6324-4d53-ad4f-8cda48b30811").arg(i, 8, 16, QLatin1Char('0'));
}

QString host(int i)
{
    return QStringLiteral("node%1.example.com").arg(i);
}

QString vless(int i)
{
    const QString network = QLatin1String(kNetworks[i % kNetworks.size()]);
    // Because 3 divides the 6 transports, i % 6 fixes both choices and only six pairings occur:
    // tcp and h2 with reality, ws and kcp with tls, grpc and xhttp with neither.
    const QString security = i % 3 == 0 ? QStringLiteral(
                                              "&security=reality&pbk=SbVKOEMjK0sIlbwg"
                                              "4akyBg5mL5KZwwB-ed4eEE7YnRc&sid=6ba8")
                             : i % 3 == 1 ? QStringLiteral("&security=tls&alpn=h2,http/1.1")
                                          : QString();
    return QStringLiteral(
               "vless://%1@%2:%3?type=%4&host=cdn.example.com&path=%2Fray&sni=s.example"
               "&fp=chrome&flow=xtls-rprx-vision%5#%E9%A6%99%E6%B8%AF%20%6")
        .arg(uuid(i), host(i), QString::number(1000 + i % 60000), network, security,
             QString::number(i));
}

QString vmess(int i)
{
    // The port stays valid for any non-negative index, from 1000 to 60999. Odd links carry tls,
    // which here means ws, h2 and xhttp; tcp, grpc and kcp go without.
    const QString json =
        QStringLiteral(R"({"v":"2","ps":"US %1","add":"%2","port":"%3","id":"%4","aid":"0",)"
                       R"("scy":"auto","net":"%5","type":"none","host":"cdn.example.com",)"
                       R"("path":"/ray","tls":"%6","fp":"chrome","alpn":"h2"})")
            .arg(QString::number(i), host(i), QString::number(1000 + i % 60000), uuid(i),
                 QLatin1String(kNetworks[i % kNetworks.size()]),
                 i % 2 ? QStringLiteral("tls") : QString());
    // The whole JSON object is encoded, so its values need no percent-escaping.
    return QStringLiteral("vmess://") + QString::fromLatin1(json.toUtf8().toBase64());
}

QString trojan(int i)
{
    const QString query =
        i % 2 ? QStringLiteral("?type=ws&host=cdn.example.com&path=%2Fws&sni=s.ex") : QString();
    // All values go in through one arg call: it does not scan inserted text again, so the %2F
    // inside the query is not taken for placeholder 2. Chained calls would corrupt the path.
    return QStringLiteral("trojan://secret%1@%2:443%3#T%1").arg(QString::number(i), host(i), query);
}

QString shadowsocks(int i)
{
    const QByteArray credentials = "aes-256-gcm:password" + QByteArray::number(i);
    // The core runs no plugin, so the reader refuses those links; a transport
    // in the query takes the other half through the query's reading.
    const QString query =
        i % 2 ? QStringLiteral("/?type=ws&host=cdn.example.com&path=%2Fws") : QString();
    // The URL-safe alphabet without padding keeps '+', '/' and '=' out of the part before the '@'.
    // As in trojan, a single arg call leaves the query's %2F alone.
    return QStringLiteral("ss://%1@%2:8388%3#S%4")
        .arg(QString::fromLatin1(credentials.toBase64(QByteArray::Base64UrlEncoding |
                                                      QByteArray::OmitTrailingEquals)),
             host(i), query, QString::number(i));
}

QString socks(int i)
{
    // Standard base64 with its padding kept, unlike the ss links: "user0:pass" is 10 bytes, so its
    // encoded form ends in "==".
    const QByteArray credentials = "user" + QByteArray::number(i) + ":pass";
    return QStringLiteral("socks://%1@%2:1080#K%3")
        .arg(QString::fromLatin1(credentials.toBase64()), host(i), QString::number(i));
}

// Holds only pointers to a literal and a function, so copies made when a benchmark is registered
// stay valid for the whole run.
struct Kind {
    const char* name;
    QString (*make)(int);
};
const std::array<Kind, 5> kKinds = {{{"vless", vless},
                                     {"vmess", vmess},
                                     {"trojan", trojan},
                                     {"ss", shadowsocks},
                                     {"socks", socks}}};

// Each link depends on its index alone, so repeated calls give the same list and runs can be
// compared.
QStringList generate(const Kind& kind)
{
    QStringList links;
    links.reserve(kLinkCount);
    for (int i = 0; i < kLinkCount; ++i) links.append(kind.make(i));
    return links;
}

// Every generated link parsed; none, with the benchmark failed and the first
// refused link and its reason printed, when the reader refuses one.
std::vector<std::unique_ptr<ShareLink>> parsedLinks(benchmark::State& state, const Kind& kind)
{
    std::vector<std::unique_ptr<ShareLink>> links;
    for (const auto& text : generate(kind)) {
        QString error;
        auto link = parseShareLink(text, &error);
        if (!link) {
            const std::string message = QStringLiteral("a generated %1 link did not parse (%2): %3")
                                            .arg(QLatin1String(kind.name), error, text)
                                            .toStdString();
            // Printed here as well as handed to the library, so the reason reaches stderr whatever
            // report format is chosen.
            std::fprintf(stderr, "%s\n", message.c_str());
            state.SkipWithError(message.c_str());
            g_refused = true;
            return {};
        }
        links.push_back(std::move(link));
    }
    return links;
}

void parseLinks(benchmark::State& state, const Kind& kind)
{
    // Checks every link before timing starts; the parsed result is dropped, since the loop needs
    // the texts again.
    if (parsedLinks(state, kind).empty())
        return;
    const QStringList links = generate(kind);
    qsizetype i = 0;
    for (auto _ : state) {
        // The returned link is destroyed within the same statement, so its release is part of the
        // measured time.
        benchmark::DoNotOptimize(parseShareLink(links[i]));
        // The library chooses the iteration count, so the index wraps: after 9999 comes 0.
        i = (i + 1) % links.size();
    }
}

// The whole configuration with every step at work: smart mode, both switches on.
void buildConfigs(benchmark::State& state, const Kind& kind)
{
    // Parsing happens before the timed loop, so only building the configuration is measured.
    const auto links = parsedLinks(state, kind);
    if (links.empty())
        return;
    // These switches outlive this function. They are set after the early return above, so a
    // refused link leaves them untouched, and are turned off below for whichever benchmark runs
    // next.
    setCoreAdBlock(true);
    setCoreMalwareBlock(true);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildCoreConfig(*links[i], RouteMode::smart));
        i = (i + 1) % links.size();
    }
    setCoreAdBlock(false);
    setCoreMalwareBlock(false);
}

}  // namespace

int main(int argc, char** argv)
{
    // Registration has to come before the run. Names such as "build/vmess" let the library's
    // filter option pick one operation or one kind.
    for (const auto& kind : kKinds) {
        benchmark::RegisterBenchmark((std::string("parse/") + kind.name).c_str(), parseLinks, kind)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("build/") + kind.name).c_str(), buildConfigs,
                                     kind)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark skipped with an error does not change the exit status by itself, so the flag
    // carries the refusal out to the caller.
    return g_refused ? 1 : 0;
}
