/*
 * Works out what the check-in card shows from the rewards answer: a strip of at most seven day
 * tiles, a streak line, and either a banner once today is done or a button before that.
 * checkinCardView places the streak in the reward cycle, whose length is the size of rewardsMb,
 * and sets the flags of each tile. The tile methods then derive their texts and colours from the
 * tile's own fields.
 */
#include "ui/rewards/CheckinCard.h"

#include "app/base/Localisation.h"

#include <algorithm>
#include <utility>

namespace tovira {
namespace {

constexpr QRgb kGreen = 0xFF6FF0D8;
constexpr QRgb kGold = 0xFFFFC857;
constexpr QRgb kBlue = 0xFF7FB0FF;
constexpr QRgb kLight = 0xFFEEF2FF;

// The non-negative remainder: a streak the panel sends below 0 still lands in
// the cycle.
qint64 cycleIndex(qint64 value, qint64 length)
{
    // In C++ the remainder takes the sign of the dividend: -1 % 7 is -1, which becomes 6 here. The
    // length must not be 0, which checkinCardView ensures by returning early for an empty reward
    // list.
    const qint64 rest = value % length;
    return rest < 0 ? rest + length : rest;
}

bool openBigPrize(const CheckinDayTile& tile)
{
    return tile.bigPrize && !tile.done;
}

// A week of tiles: a longer cycle shows one week of it at a time.
constexpr qint64 kStripDays = 7;

// The days the strip shows: the whole cycle when it fits one week, else the
// week of the cycle that holds `focus`, always seven days wide.
std::pair<qint64, qint64> shownDays(qint64 n, qint64 focus)
{
    if (n <= kStripDays)
        return {1, n};
    // With n = 30, focus 10 shows days 8 to 14; focus 30 would start at 29 and is pulled back to
    // 24.
    const qint64 first = std::min((focus - 1) / kStripDays * kStripDays + 1, n - kStripDays + 1);
    return {first, first + kStripDays - 1};
}

}  // namespace

QString CheckinDayTile::dayLabel() const
{
    return translate(QStringLiteral("第{0}天"), {day});
}

QString CheckinDayTile::amountText() const
{
    return QString::number(megabytes) + QLatin1Char('M');
}

QString CheckinDayTile::markText() const
{
    if (done)
        return {};
    if (today)
        return translate(QStringLiteral("今天"));
    if (bigPrize)
        return translate(QStringLiteral("大奖"));
    return {};
}

// Tests today before the prize, as markText does, so text and colour agree when today is the prize
// day.
QColor CheckinDayTile::markColor() const
{
    return QColor::fromRgba(today ? kBlue : kGold);
}

QColor CheckinDayTile::amountColor() const
{
    if (done)
        return QColor::fromRgba(kGreen);
    return QColor::fromRgba(openBigPrize(*this) ? kGold : kLight);
}

QColor CheckinDayTile::fillColor() const
{
    if (done)
        return QColor::fromRgba(0x1A34E1C4);
    return QColor::fromRgba(openBigPrize(*this) ? 0x14FFC857 : 0xFF0B1020);
}

QColor CheckinDayTile::borderColor() const
{
    if (today)
        return QColor::fromRgba(0xFF4C8DFF);
    if (done)
        return QColor::fromRgba(0x5934E1C4);
    return QColor::fromRgba(openBigPrize(*this) ? 0x59FFC857 : 0x12FFFFFF);
}

qreal CheckinDayTile::borderWidth() const
{
    return today ? 1.5 : 1.0;
}

CheckinCardView checkinCardView(const std::optional<RewardsInfo>& rewards, bool busy)
{
    CheckinCardView view;
    if (!rewards || !rewards->checkinEnabled || rewards->rewardsMb.isEmpty())
        return view;
    const RewardsInfo& info = *rewards;
    const qint64 n = info.rewardsMb.size();
    // Before today's check-in a finished cycle starts over: with n = 7, streak 7 leaves no day
    // done and makes today day 1, while streak 3 makes it day 4.
    const qint64 doneDays = info.todayDone ? info.streak : cycleIndex(info.streak, n);
    const qint64 today = info.todayDone ? info.streak : doneDays + 1;

    view.shown = true;
    view.todayDone = info.todayDone;
    view.streakText = info.streak < 1
                          ? translate(QStringLiteral("断签会从第 1 天重新开始"))
                          : translate(QStringLiteral("已连续签到 {0} 天"), {info.streak});
    const auto [first, last] =
        shownDays(n, info.todayDone ? std::clamp<qint64>(info.streak, 1, n) : today);
    for (qint64 j = first; j <= last; ++j) {
        CheckinDayTile tile;
        tile.day = int(j);
        tile.megabytes = info.rewardsMb[j - 1];
        tile.done = j <= doneDays;
        tile.today = j == today && !info.todayDone;
        tile.bigPrize = j == n;
        view.tiles.append(tile);
    }

    if (info.todayDone) {
        // Days count from 1 and the list from 0, so the streak itself indexes the next reward:
        // with n = 7, streak 3 reads day 4 and streak 7 wraps to day 1.
        view.bannerText = translate(QStringLiteral("今天已签到，明天可领 {0} MB"),
                                    {info.rewardsMb[cycleIndex(info.streak, n)]});
        return view;
    }
    view.buttonEnabled = info.canCheckIn && !busy;
    if (!info.canCheckIn)
        view.buttonLabel = translate(QStringLiteral("有有效套餐才能签到"));
    else if (busy)
        view.buttonLabel = translate(QStringLiteral("正在签到…"));
    else
        view.buttonLabel =
            translate(QStringLiteral("签到领 {0} MB"), {info.rewardsMb[cycleIndex(today - 1, n)]});
    return view;
}

}  // namespace tovira
