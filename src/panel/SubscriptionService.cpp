#include "panel/SubscriptionService.h"

#include "app/base/DemoMode.h"
#include "app/base/Localisation.h"
#include "app/base/QuietFailure.h"
#include "app/models/JsonConvert.h"
#include "engine/ShareLink.h"
#include "panel/DemoData.h"
#include "panel/PanelClient.h"
#include "panel/PanelSigning.h"

#include <QJsonArray>
#include <QStringView>

#include <algorithm>
#include <array>

namespace tovira {
namespace {

// The schemes a subscription line may carry; socks links and anything else are
// not offered as nodes.
bool isNodeLine(QStringView line)
{
    static constexpr std::array<QLatin1StringView, 4> kPrefixes{
        QLatin1StringView("vless://"), QLatin1StringView("vmess://"),
        QLatin1StringView("trojan://"), QLatin1StringView("ss://")};
    for (const auto prefix : kPrefixes) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QSet<QString> panelHostSet()
{
    QSet<QString> hosts;
    for (const QString& base : panelBaseAddresses()) hosts.insert(hostOfAddress(base));
    return hosts;
}

// A status takes about a hundred bytes; a few hundred leave room for long
// service lists. The ceiling stays within what a subscription may list.
constexpr qint64 kNodeStatusBytesPerNode = 512;
constexpr qint64 kNodeStatusAnswerCeiling = 2 * kSubscriptionAnswerLimit;

}  // namespace

QString hostOfAddress(const QString& address)
{
    return QUrl(address).host();
}

QCoro::Task<HttpResponse> sendSubscriptionGet(QUrl address, QSet<QString> panelHosts)
{
    if (panelHosts.contains(address.host()))
        address.setHost(hostOfAddress(currentPanelBase()));
    HttpHeaders headers = signedHeaders();
    headers.emplaceBack("User-Agent", "Tovira/1.0");
    // The subscription may live behind a redirect; the signature stays with
    // the host it was made for.
    static constexpr HttpLimits kLimits{kSubscriptionAnswerLimit, kPanelAttemptTimeout,
                                        kRedirectLimit};
    co_return co_await sendHttpRequest(HttpMethod::get, address, std::move(headers), kLimits);
}

QList<NodeInfo> parseSubscriptionBody(const QByteArray& body)
{
    QString text = QString::fromUtf8(body).trimmed();
    if (!text.contains(QLatin1String("://")))
        text = normalizeBase64(text);
    QList<NodeInfo> nodes;
    // One pass over the text; every line is looked at once.
    for (const QStringView piece : QStringView(text).tokenize(u'\n')) {
        for (const QStringView part : piece.tokenize(u'\r')) {
            const QStringView line = part.trimmed();
            if (!isNodeLine(line))
                continue;
            const QString link = line.toString();
            // A link the core cannot run is no node: connecting to it could
            // only fail. The connect and the probes tell why (parseShareLink).
            if (!parseShareLink(link))
                continue;
            nodes.append({nodeNameFromLink(link), link});
        }
    }
    return nodes;
}

QCoro::Task<QList<NodeInfo>> fetchSubscriptionNodes(QString subscribeUrl)
{
    if (isDemoMode())
        co_return demoNodes();
    const QUrl address(subscribeUrl);
    // Only a web address is fetched: any other (a local file, a named pipe)
    // would be opened on this machine.
    if (!isWebAddress(address))
        throw PanelError(translate(QStringLiteral("订阅地址无效，请联系客服")));
    const QSet<QString> panelHosts = panelHostSet();
    // Named first: GCC 12 destroys a capturing lambda temporary twice when it
    // sits inside a co_await expression.
    PanelAttempt attempt = [address, panelHosts] {
        return sendSubscriptionGet(address, panelHosts);
    };
    const HttpResponse response = co_await requestWithFailover(std::move(attempt));
    if (response.status == 426)
        throw PanelError(
            translate(QStringLiteral("当前版本已停止使用，请到官网下载最新版本后继续使用")));
    if (response.status != 200)
        throw PanelError(translate(QStringLiteral("获取节点失败（{0}）"), {response.status}));
    co_return parseSubscriptionBody(response.body);
}

NodeStatusMap parseNodeStatuses(const QJsonValue& data)
{
    NodeStatusMap statuses;
    if (!data.isArray())
        return statuses;
    try {
        for (const QJsonValue item : data.toArray()) {
            if (!item.isObject())
                continue;
            const QJsonObject object = item.toObject();
            statuses.insert(jsonText(object.value(QLatin1String("name"))), parseNodeStatus(object));
        }
    } catch (const JsonConversionError&) {
        // One unreadable number makes the whole list untrustworthy.
        return {};
    }
    return statuses;
}

qint64 nodeStatusAnswerLimit(qsizetype nodeCount)
{
    return std::clamp(qint64(nodeCount) * kNodeStatusBytesPerNode, kPanelAnswerLimit,
                      kNodeStatusAnswerCeiling);
}

QCoro::Task<NodeStatusMap> fetchNodeStatuses(qsizetype nodeCount)
{
    if (isDemoMode())
        co_return demoNodeStatuses();
    QJsonValue data;
    try {
        data = co_await panelClient().panelGet(QString(endpoint::nodeStatuses), {},
                                               nodeStatusAnswerLimit(nodeCount));
    } catch (...) {
        // Statuses are decoration; without them the node list still works.
        ignoreQuietFailure(QuietFailure::nodeStatuses);
        co_return NodeStatusMap{};
    }
    co_return parseNodeStatuses(data);
}

}  // namespace tovira
