/*
 * Builds the texts, icon, colour and figures of the profile page from the subscription data.
 * Nothing is kept between calls: the subscription, the tier and the current time come in as
 * arguments, and missing data turns into placeholder text instead of an error. The membership line
 * and the quota tiles are independent of each other, each with its own rules for what is missing.
 */
#include "ui/settings/ProfileView.h"

#include "app/Country.h"
#include "app/base/ByteText.h"
#include "app/base/Localisation.h"
#include "app/models/SubscriptionInfo.h"
#include "ui/kit/TierStyle.h"

#include <algorithm>

namespace tovira {
namespace {

// The plan the panel resets every day; it has no expiry of its own.
const QString kFreePlanName = QStringLiteral("免费体验");

// The order of the checks decides: expired wins over an unknown expiry, and an unknown expiry must
// be caught before a missing date is read as unlimited.
QString membershipState(const SubscriptionInfo& subscription)
{
    if (isSubscriptionExpired(subscription))
        return translate(QStringLiteral("已到期"));
    if (subscription.expiryUnknown)
        return QStringLiteral("--");
    if (!subscription.expiresAt) {
        // Compares the name as the panel sent it, not the localised one shown in the line. A plan
        // without a name does not match and counts as long-term.
        return subscription.planName == kFreePlanName ? translate(QStringLiteral("每天 0 点重置"))
                                                      : translate(QStringLiteral("长期有效"));
    }
    // The day is the user's local one: an expiry at 20:00 UTC on 6 March shows as 03-07 at UTC+8.
    const QDate day = subscription.expiresAt->toLocalTime().date();
    return translate(QStringLiteral("{0}-{1}-{2} 到期"),
                     {day.year(), QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0')),
                      QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'))});
}

ProfileStatTile trafficTile(const std::optional<SubscriptionInfo>& subscription)
{
    ProfileStatTile tile{QStringLiteral("--"), QString(), translate(QStringLiteral("剩余流量"))};
    // A plan without a traffic figure has nothing left to count down.
    if (!subscription || subscription->transferEnable == 0)
        return tile;
    // Use can exceed the allowance: 12 used of 10 would give -2, which is shown as 0.
    const qint64 remaining =
        std::max<qint64>(subscription->transferEnable - subscription->usedBytes, 0);
    const auto [number, unit] = splitByteText(remaining);
    tile.value = number;
    tile.unit = unit;
    return tile;
}

}  // namespace

QString avatarLetter(const QString& email)
{
    return email.isEmpty() ? QStringLiteral("?") : email.left(1).toUpper();
}

QString accountTitle(const QString& email)
{
    return email.isEmpty() ? translate(QStringLiteral("未获取到账号")) : email;
}

MembershipLine membershipLine(const std::optional<SubscriptionInfo>& subscription,
                              const std::optional<PlanTier>& currentTier)
{
    // Without a known tier the line takes the style of level 2.
    const TierStyle style = tierStyle(currentTier ? currentTier->level : 2);
    // Icon and colour are set before the early return, so an account without a plan has them too.
    MembershipLine line{QString(), style.icon(), style.color()};
    if (!subscription || !subscription->hasPlan) {
        line.text = translate(QStringLiteral("未开通会员"));
        return line;
    }
    const QString plan = subscription->planName ? localizeNodeText(*subscription->planName)
                                                : translate(QStringLiteral("会员"));
    line.text = plan + QStringLiteral(" · ") + membershipState(*subscription);
    return line;
}

QList<ProfileStatTile> quotaTiles(const std::optional<SubscriptionInfo>& subscription,
                                  const QDateTime& now)
{
    // The infinity sign stays whenever no day count is available, which includes having no
    // subscription at all.
    ProfileStatTile time{QStringLiteral("∞"), QString(), translate(QStringLiteral("剩余时间"))};
    if (subscription) {
        if (const auto days = daysUntilExpiry(*subscription, now)) {
            time.value = QString::number(*days);
            time.unit = translate(QStringLiteral("天"));
        }
    }
    ProfileStatTile devices{translate(QStringLiteral("不限")), QString(),
                            translate(QStringLiteral("设备上限"))};
    // Without a subscription or a limit in it, the tile keeps the "不限" text and no unit.
    if (subscription && subscription->deviceLimit) {
        devices.value = QString::number(*subscription->deviceLimit);
        devices.unit = translate(QStringLiteral("台"));
    }
    return {trafficTile(subscription), time, devices};
}

}  // namespace tovira
