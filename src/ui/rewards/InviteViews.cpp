/*
 * Derives the texts, numbers and addresses of the invitation sections from an InviteInfo and keeps
 * no state. The share text and the share addresses both go through buildInviteLink, so the code is
 * encoded the same way in each. Milestones are compared inclusively: computeEarnedInviteDays
 * counts one equal to the invited count as reached, and findNextMilestone passes over it.
 */
#include "ui/rewards/InviteViews.h"

#include "app/base/Localisation.h"

#include <QUrl>

#include <algorithm>

namespace tovira {

QString buildInviteLink(const InviteInfo& info, const QString& suffix)
{
    QString link = info.siteUrl + QStringLiteral("?code=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(info.code));
    if (!suffix.isEmpty())
        link += QLatin1Char('#') + suffix;
    return link;
}

QString buildInviteShareText(const InviteInfo& info)
{
    // The phrase brings its own leading comma and fills {0} below; without a bonus the empty
    // string leaves the sentence whole.
    const QString bonus = info.inviteeDays > 0 ? translate(QStringLiteral("，注册就送 {0} 天会员"),
                                                           {info.inviteeDays})
                                               : QString();
    return translate(QStringLiteral("我在用「Tovira」，一键连接、速度很快{0}。\n"), {bonus}) +
           translate(QStringLiteral("下载地址：{0}\n"), {buildInviteLink(info, QString())}) +
           translate(QStringLiteral("注册时填我的邀请码：{0}"), {info.code});
}

qint64 computeEarnedInviteDays(const InviteInfo& info)
{
    // Five invites at 3 days each give 15; with milestones of 10 days at 5 invites and 30 days at
    // 10, only the first is added, which makes 25.
    qint64 days = info.count * info.perInviteDays;
    for (const InviteMilestone& milestone : info.milestones) {
        if (milestone.count <= info.count)
            days += milestone.days;
    }
    return days;
}

std::optional<InviteMilestone> findNextMilestone(const InviteInfo& info)
{
    // With milestones at 5, 10 and 20 and 10 invited, this returns 20. The list is not sorted
    // here, so an unsorted one gives its first match, not the nearest.
    for (const InviteMilestone& milestone : info.milestones) {
        if (milestone.count > info.count)
            return milestone;
    }
    return std::nullopt;
}

double milestoneProgress(qint64 invited, const InviteMilestone& milestone)
{
    // Also keeps a zero divisor out of the division below.
    if (milestone.count <= 0)
        return 1.0;
    // Progress runs from 0, not from the milestone before: 7 of 10 is 0.7 even when one at 5 is
    // already passed.
    return std::clamp(double(invited) / double(milestone.count), 0.0, 1.0);
}

QStringList inviteRules(const InviteInfo& info)
{
    QStringList lines;
    if (info.perInviteDays > 0)
        lines.append(
            translate(QStringLiteral("好友用你的邀请码注册成功，你立即获得 {0} 天会员时长。"),
                      {info.perInviteDays}));
    if (info.inviteeDays > 0)
        lines.append(translate(QStringLiteral("好友通过邀请注册，也能获得 {0} 天会员试用。"),
                               {info.inviteeDays}));
    for (const InviteMilestone& milestone : info.milestones)
        lines.append(translate(QStringLiteral("累计邀请满 {0} 人，额外再送 {1} 天。"),
                               {milestone.count, milestone.days}));
    if (info.commissionRate > 0)
        lines.append(translate(QStringLiteral("好友之后每次付费，你还能获得 {0}% 返佣。"),
                               {info.commissionRate}));
    lines.append(
        translate(QStringLiteral("奖励自动发到你的账号，在首页套餐卡片里可以看到到期时间。")));
    lines.append(translate(
        QStringLiteral("同一个人重复注册、批量注册的账号不计入邀请，情节严重的会取消奖励。")));
    return lines;
}

QString formatShortDate(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid())
        return QStringLiteral("--");
    return time->toString(QStringLiteral("yyyy-MM-dd"));
}

QString inviteeInitial(const QString& email)
{
    if (email.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane is two UTF-16 units; keep it whole.
    const qsizetype length = email.at(0).isHighSurrogate() && email.size() > 1 ? 2 : 1;
    return email.left(length).toUpper();
}

QString invitedFriendsEmptyText(qint64 count)
{
    return count < 1 ? translate(QStringLiteral("还没有邀请好友，分享你的邀请码试试吧"))
                     : translate(QStringLiteral("已经邀请了 {0} 位好友"), {count});
}

QList<ShareAddress> shareAddresses(const InviteInfo& info)
{
    struct Row {
        const char16_t* icon;
        QRgb color;
        const char16_t* title;
        const char16_t* suffix;
    };
    // Raw UTF-16 literals let the table be constexpr; the titles are translated in the loop on
    // each call, so they follow the current language.
    static constexpr Row rows[] = {
        {u"globe", 0xFF4C8DFF, u"推广到官网", u""},
        {u"android", 0xFF34E1C4, u"安卓版下载", u"android"},
        {u"apple", 0xFFC7CEDD, u"iOS 版下载", u"ios"},
        {u"monitor", 0xFFFFC857, u"电脑版下载", u"pc"},
    };
    QList<ShareAddress> list;
    for (const Row& row : rows) {
        const QString suffix = QString::fromUtf16(row.suffix);
        // The last row goes without a divider and is recognised by its suffix, so reordering the
        // table means changing this test too.
        list.append({QString::fromUtf16(row.icon), QColor::fromRgba(row.color),
                     translate(QString::fromUtf16(row.title)), buildInviteLink(info, suffix),
                     suffix != QStringLiteral("pc")});
    }
    return list;
}

}  // namespace tovira
