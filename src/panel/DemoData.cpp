/*
 * Builds the fixed sample records that stand in for the panel's answers in demo mode. Small
 * helpers fill the records by position, and the public functions either keep a sample in a
 * function-local static, handed out by reference, or build it anew on each call. Dates are offsets
 * from one shared moment, so they keep their distance to each other. The samples also refer to one
 * another by name: node names are the keys of the status map, and plan names recur in locked
 * nodes, orders and the subscription, so a rename has to be made in each place.
 */
#include "panel/DemoData.h"

#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"
#include "app/models/OrderInfo.h"

#include <QJsonArray>
#include <QUrl>

namespace tovira {
namespace {

// 64 bits wide, so the product with an int number of days is not computed in int.
constexpr qint64 kDaySeconds = 86400;

// Every date of the samples is taken from this one moment, the first use.
const QDateTime& sampleMoment()
{
    static const QDateTime moment = Clock::instance().now();
    return moment;
}

// Days are exact 24-hour spans, negative for the past: 26 gives 2,246,400 seconds after the sample
// moment, -4 gives 345,600 seconds before it.
QDateTime daysFromSample(int days)
{
    return sampleMoment().addSecs(days * kDaySeconds);
}

QString demoSubscribeUrl()
{
    return build::placeholderPanelAddress() +
           QStringLiteral("/api/v1/client/subscribe?token=demo-subscription");
}

// The two bools stand side by side, free before locked, and swapping them would still compile. The
// plan name stays empty unless the caller gives one, as the two locked nodes do.
NodeStatus status(qint64 online, int load, QStringList unlock, bool free, bool locked,
                  QString plan = {})
{
    return {online, load, std::move(unlock), free, locked, std::move(plan)};
}

PlanInfo plan(qint64 id, const QString& name, const QString& content, PlanPrices prices,
              QStringList tags, std::optional<qint64> trafficGb, std::optional<qint64> devices)
{
    return {id, name, content, std::move(prices), std::move(tags), trafficGb, devices};
}

// A missing half-year price leaves its key out instead of storing 0. The year is appended last to
// keep the periods in rising order: prices(499, 1399, std::nullopt, 4999) gives three entries,
// prices(9900, 26900, 49900, 83100) gives four.
PlanPrices prices(qint64 month, qint64 quarter, std::optional<qint64> halfYear, qint64 year)
{
    PlanPrices list{{QStringLiteral("month_price"), month},
                    {QStringLiteral("quarter_price"), quarter}};
    if (halfYear)
        list.append({QStringLiteral("half_year_price"), *halfYear});
    list.append({QStringLiteral("year_price"), year});
    return list;
}

// Takes the age as a positive number and negates it, so 4 means four days before the sample
// moment.
OrderInfo order(const QString& tradeNo, const QString& planName, qint64 amount, int daysAgo)
{
    return {tradeNo, planName, orderPeriodLabel(QStringLiteral("month_price")),
            amount,  3,        daysFromSample(-daysAgo)};
}

}  // namespace

// arg() replaces both %1 markers, so n ends the user id as well as the host, which lies in a range
// reserved for documentation. The id's last group has eleven zeros before the marker and needs
// twelve digits, so n must be a single digit. The name is added after arg(), which keeps its
// percent escapes, such as %20 for a space, from being read as markers.
QString demoShareLink(const QString& name, int n)
{
    return QStringLiteral(
               "vless://00000000-0000-0000-0000-00000000000%1@203.0.113.%1:443"
               "?encryption=none&security=reality&sni=www.example.com&fp=chrome"
               "&pbk=DemoRealityPublicKey00000000000000000000000&sid=01&type=tcp"
               "&flow=xtls-rprx-vision#")
               .arg(n) +
           QString::fromLatin1(QUrl::toPercentEncoding(name));
}

const QList<NodeInfo>& demoNodes()
{
    static const QList<NodeInfo> nodes = [] {
        const QStringList names{QStringLiteral("日本 东京 01"),    QStringLiteral("香港 01"),
                                QStringLiteral("新加坡 01"),       QStringLiteral("日本 大阪 02"),
                                QStringLiteral("韩国 首尔 01"),    QStringLiteral("美国 洛杉矶 01"),
                                QStringLiteral("德国 法兰克福 01")};
        QList<NodeInfo> list;
        // Indexes start at 0 and link numbers at 1, so the first name gets link 1 and the seventh
        // link 7.
        for (int i = 0; i < names.size(); ++i)
            list.append({names[i], demoShareLink(names[i], i + 1)});
        return list;
    }();
    return nodes;
}

const NodeStatusMap& demoNodeStatuses()
{
    static const NodeStatusMap statuses = [] {
        const QString netflix = QStringLiteral("Netflix");
        const QString chatGpt = QStringLiteral("ChatGPT");
        const QString youTube = QStringLiteral("YouTube Premium");
        const QString disney = QStringLiteral("Disney+");
        const QString tikTok = QStringLiteral("TikTok");
        NodeStatusMap map;
        // The plan names given for the two locked nodes are those of plan 1 in demoMemberPlans and
        // plan 21 in demoExclusivePlans.
        map.insert(QStringLiteral("美国 01"),
                   status(0, 0, {netflix, chatGpt}, false, true, QStringLiteral("轻量 VIP")));
        map.insert(QStringLiteral("独享 日本 东京 CN2"),
                   status(0, 0, {netflix, chatGpt, tikTok}, false, true,
                          QStringLiteral("独享 新加坡 标准型")));
        map.insert(QStringLiteral("日本 东京 01"),
                   status(86, 72, {netflix, chatGpt, youTube, disney, tikTok}, false, false));
        map.insert(QStringLiteral("香港 01"), status(124, 91, {netflix, disney}, true, false));
        map.insert(QStringLiteral("新加坡 01"),
                   status(53, 46, {netflix, chatGpt, youTube, disney, tikTok}, true, false));
        map.insert(QStringLiteral("日本 大阪 02"),
                   status(31, 28, {netflix, youTube, tikTok}, false, false));
        map.insert(QStringLiteral("韩国 首尔 01"),
                   status(18, 15, {netflix, chatGpt}, false, false));
        map.insert(QStringLiteral("美国 洛杉矶 01"),
                   status(42, 60, {netflix, chatGpt, youTube, disney, tikTok}, false, false));
        map.insert(QStringLiteral("德国 法兰克福 01"),
                   status(9, 7, {chatGpt, youTube}, false, false));
        return map;
    }();
    return statuses;
}

// The ids 1 to 3 must stay apart from the exclusive plans' 21 to 24, because fetchPlans joins both
// lists into one.
const QList<PlanInfo>& demoMemberPlans()
{
    static const QList<PlanInfo> plans{
        plan(1, QStringLiteral("轻量 VIP"),
             QStringLiteral("节点数：12\n标签：亚洲精选\n适合日常浏览"),
             prices(499, 1399, std::nullopt, 4999), {}, 100, 2),
        plan(2, QStringLiteral("标准 VIP"),
             QStringLiteral("节点数：28\n标签：全部地区、流媒体解锁\n晚高峰不限速"),
             prices(799, 2199, std::nullopt, 7999), {QStringLiteral("推荐")}, 200, 3),
        plan(3, QStringLiteral("重度 VIP"),
             QStringLiteral("节点数：36\n标签：8 条专属专线、不限速\n"
                            "专属节点：日本 东京 专线 01、美国 洛杉矶 专线 01、德国 法兰克福 "
                            "专线 01\n"
                            "IPLC 专线，晚高峰也稳定不卡\n36 个节点全部可用"),
             prices(1299, 3599, std::nullopt, 12999), {}, 500, 5),
    };
    return plans;
}

const QList<PlanInfo>& demoExclusivePlans()
{
    static const QList<PlanInfo> plans = [] {
        const QString standard = QStringLiteral("独立 IP · 100Mbps 独享带宽\n送全部会员节点");
        const QString premium = QStringLiteral("独立 IP · 300Mbps 独享带宽\n送全部会员节点");
        // No plan here has a device count, and only plan 21 has a traffic figure; std::nullopt
        // marks what is not given. Plan 24 alone lacks the half-year price.
        return QList<PlanInfo>{
            plan(21, QStringLiteral("独享 新加坡 标准型"), standard,
                 prices(9900, 26900, 49900, 83100), {}, 500, std::nullopt),
            plan(22, QStringLiteral("独享 美国 标准型"), standard,
                 prices(8900, 23900, 44900, 74900), {}, std::nullopt, std::nullopt),
            plan(23, QStringLiteral("独享 香港 标准型"), standard,
                 prices(12900, 34900, 64900, 108300), {}, std::nullopt, std::nullopt),
            plan(24, QStringLiteral("独享 香港 高级型"), premium,
                 prices(19900, 53900, std::nullopt, 167100), {}, std::nullopt, std::nullopt),
        };
    }();
    return plans;
}

QDateTime demoExpiryDate()
{
    return daysFromSample(26);
}

const SubscriptionInfo& demoSubscription()
{
    // The sizes are in bytes: 214'748'364'800 is 200 × 1024³, matching the 200 of the plan of the
    // same name in demoMemberPlans, and 40'802'189'312 is 38 × 1024³.
    static const SubscriptionInfo subscription{QStringLiteral("标准 VIP"),
                                               demoExpiryDate(),
                                               40'802'189'312,
                                               0,
                                               0,
                                               214'748'364'800,
                                               demoSubscribeUrl(),
                                               true,
                                               build::demoEmail(),
                                               3};
    return subscription;
}

const SubscriptionInfo& demoFreeTrialSubscription()
{
    // No expiry date here, unlike demoSubscription. The sizes are 120 × 1024² and 500 × 1024²
    // bytes.
    static const SubscriptionInfo subscription{
        QStringLiteral("免费体验"), std::nullopt, 125'829'120,        0, 0, 524'288'000,
        demoSubscribeUrl(),         true,         build::demoEmail(), 1};
    return subscription;
}

const InviteInfo& demoInviteInfo()
{
    static const InviteInfo info{
        QStringLiteral("TVR8K2QD"),
        3,
        1,
        1,
        {{10, 30}, {30, 90}},
        {{QStringLiteral("li***@gmail.com"), daysFromSample(-1)},
         {QStringLiteral("wa***@qq.com"), daysFromSample(-3)},
         {QStringLiteral("zh***@outlook.com"), daysFromSample(-8)}},
        20,
        build::placeholderPanelAddress() + QStringLiteral("/app/"),
    };
    return info;
}

QList<OrderInfo> demoOrders()
{
    // The amounts 799 and 499 repeat the month prices of the same plans in demoMemberPlans and
    // have to change with them. The trade numbers are fixed text, while the dates move with the
    // sample moment.
    return {
        order(QStringLiteral("2026101012345678"), QStringLiteral("标准 VIP"), 799, 4),
        order(QStringLiteral("2026091012345678"), QStringLiteral("轻量 VIP"), 499, 34),
    };
}

const RewardsInfo& demoRewards()
{
    // Filled by position: reordering numeric fields of RewardsInfo could still compile and
    // silently shift these values.
    static const RewardsInfo rewards{
        true, {50, 50, 100, 100, 150, 150, 500}, 3, false, 1280, true, 3680, 5240, 2};
    return rewards;
}

QJsonObject demoGuestConfig()
{
    // The switch is the number 1, not a JSON true. is_invite_force is left out, so looking it up
    // gives an undefined value.
    return {{QStringLiteral("is_email_verify"), 1},
            {QStringLiteral("email_whitelist_suffix"),
             QJsonArray{QStringLiteral("gmail.com"), QStringLiteral("qq.com"),
                        QStringLiteral("163.com"), QStringLiteral("outlook.com"),
                        QStringLiteral("icloud.com"), QStringLiteral("yahoo.com")}}};
}

QList<PaymentMethod> demoPaymentMethods()
{
    return {{1, QStringLiteral("USDT (TRC20)")}, {2, QStringLiteral("BTC")}};
}

}  // namespace tovira
