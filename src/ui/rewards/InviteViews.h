#pragma once

#include "app/models/PanelRecords.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovira {

// A share address: the site, "?code=" and the code, then "#" and the suffix
// when there is one. The code is percent-encoded: it comes from the panel and
// must not be able to add query fields or a fragment of its own.
QString buildInviteLink(const InviteInfo& info, const QString& suffix);
// The text "分享给好友" copies: the pitch, the download address, the code.
QString buildInviteShareText(const InviteInfo& info);

// Days earned per invite plus every milestone reached, in any order.
qint64 computeEarnedInviteDays(const InviteInfo& info);
// The first milestone, in the panel's order, above the invited count.
std::optional<InviteMilestone> findNextMilestone(const InviteInfo& info);
// How far the invited count is towards the milestone, within 0 ... 1; a
// milestone of no count at all (0 or less) counts as reached.
double milestoneProgress(qint64 invited, const InviteMilestone& milestone);

// The lines of the rules sheet, each only where it applies.
QStringList inviteRules(const InviteInfo& info);

// "2025-03-07", "--" for none.
QString formatShortDate(const std::optional<QDateTime>& time);
// The first character of an e-mail in upper case, "?" for an empty one.
QString inviteeInitial(const QString& email);
// What the friends list shows without any invitee row.
QString invitedFriendsEmptyText(qint64 count);

// One row of the share-address card.
struct ShareAddress {
    QString icon;
    QColor color;
    QString title;  // translated
    QString address;
    bool divider = false;
};

QList<ShareAddress> shareAddresses(const InviteInfo& info);

}  // namespace tovira
