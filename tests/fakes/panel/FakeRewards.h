#pragma once

#include "FakePanel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace tovira::test {

// The check-in and commission state behind the rewards endpoints. Installed on
// a fake panel, it answers "/tovira/rewards" from its fields, and a check-in or
// a transfer changes them the way the panel does: a check-in credits the next
// day of the cycle (refused when done or not allowed), a transfer moves the
// whole balance (refused for any other amount).
struct FakeRewards {
    bool enabled = true;
    QJsonArray rewardsMb{50, 50, 100, 100, 150, 150, 500};
    qint64 streak = 2;
    bool todayDone = false;
    qint64 monthMb = 600;
    bool can = true;
    qint64 balance = 1250;  // cents
    qint64 total = 4800;
    qint64 paidFriends = 1;

    QJsonObject toJson() const;
};

// The rewards state a panel serves, shared with the handlers installed.
class FakeRewardsBook {
public:
    explicit FakeRewardsBook(FakePanel& panel, FakeRewards rewards = {});

    FakeRewards& rewards() { return *m_rewards; }

    // The invite answer of "/tovira/invite": `count` invited, one day per
    // invite, milestones 30 -> 90 days before 10 -> 30 days (out of order).
    static FakeAnswer unorderedMilestonesInvite(qint64 count, const QString& siteUrl);

private:
    std::shared_ptr<FakeRewards> m_rewards;
};

}  // namespace tovira::test
