// Stateful answers for the rewards page: check-in data, check-in, transfer.
#include "FakeRewards.h"

namespace tovira::test {
namespace {

QString path(const char* endpoint)
{
    return FakePanel::apiPath(QString::fromLatin1(endpoint));
}

// Both refusals return before anything is written, so a refused check-in leaves the state as it
// was. `can` is tested first: a user without a plan gets that message even when today's check-in
// is done.
FakeAnswer checkIn(FakeRewards& rewards)
{
    if (!rewards.can)
        return FakeAnswer::fail(QStringLiteral("有有效套餐才能签到领流量"));
    if (rewards.todayDone)
        return FakeAnswer::fail(QStringLiteral("今天已经签到过了"));
    const qint64 days = rewards.rewardsMb.size();
    // The streak before this check-in picks the day, wrapping round the list: with the seven
    // default entries a streak of 2 credits entry 2, 100 MB, and so does a streak of 9. An empty
    // list credits 0, and the test also keeps the modulo from dividing by zero.
    const qint64 mb = days > 0 ? rewards.rewardsMb.at(rewards.streak % days).toInteger() : 0;
    rewards.streak += 1;
    rewards.todayDone = true;
    rewards.monthMb += mb;
    // The streak sent is the one already raised, so the default state answers 3.
    return FakeAnswer::data(
        QJsonObject{{QStringLiteral("mb"), mb}, {QStringLiteral("streak"), rewards.streak}});
}

FakeAnswer transfer(FakeRewards& rewards, const FakeRequest& request)
{
    bool ok = false;
    const qint64 amount = request.field(QStringLiteral("transfer_amount")).toLongLong(&ok);
    // Only the exact balance passes: with the default 1250, "1250" is accepted while "1249" and
    // "12.50" are refused. The test against 1 matters once the balance is 0, where an amount of 0
    // would otherwise match.
    if (!ok || amount < 1 || amount != rewards.balance)
        return FakeAnswer::fail(QStringLiteral("推广佣金余额不足"));
    rewards.balance = 0;
    return FakeAnswer::data(true);
}

}  // namespace

QJsonObject FakeRewards::toJson() const
{
    return {
        {QStringLiteral("checkin"), QJsonObject{{QStringLiteral("enabled"), enabled},
                                                {QStringLiteral("rewards_mb"), rewardsMb},
                                                {QStringLiteral("streak"), streak},
                                                {QStringLiteral("today_done"), todayDone},
                                                {QStringLiteral("month_mb"), monthMb},
                                                {QStringLiteral("can"), can}}},
        {QStringLiteral("commission"), QJsonObject{{QStringLiteral("balance"), balance},
                                                   {QStringLiteral("total"), total},
                                                   {QStringLiteral("paid_friends"), paidFriends}}}};
}

FakeRewardsBook::FakeRewardsBook(FakePanel& panel, FakeRewards rewards)
    : m_rewards(std::make_shared<FakeRewards>(std::move(rewards)))
{
    // Each handler holds its own reference to the state and none captures `this`, so they stay
    // valid after the book is gone. A test's changes through rewards() show in the next answer.
    const std::shared_ptr<FakeRewards> state = m_rewards;
    panel.setHandler(path("/tovira/rewards"),
                     [state](const FakeRequest&) { return FakeAnswer::data(state->toJson()); });
    panel.setHandler(path("/tovira/checkin"),
                     [state](const FakeRequest&) { return checkIn(*state); });
    panel.setHandler(path("/user/transfer"),
                     [state](const FakeRequest& request) { return transfer(*state, request); });
}

FakeAnswer FakeRewardsBook::unorderedMilestonesInvite(qint64 count, const QString& siteUrl)
{
    const auto milestone = [](qint64 invites, qint64 days) {
        return QJsonObject{{QStringLiteral("count"), invites}, {QStringLiteral("days"), days}};
    };
    return FakeAnswer::data(QJsonObject{
        {QStringLiteral("code"), QStringLiteral("K7Q2M9XA")},
        {QStringLiteral("count"), count},
        {QStringLiteral("per_invite_days"), 1},
        {QStringLiteral("invitee_days"), 0},
        {QStringLiteral("milestones"), QJsonArray{milestone(30, 90), milestone(10, 30)}},
        {QStringLiteral("invitees"), QJsonArray{}},
        {QStringLiteral("commission_rate"), 0},
        {QStringLiteral("site_url"), siteUrl}});
}

}  // namespace tovira::test
