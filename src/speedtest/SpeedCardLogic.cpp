/*
 * Turns speed test snapshots into what the cards display: usage ratings with their words and
 * colours, the age of the last test, and progress values. The functions keep no state apart from
 * two process-wide slots for the last test's node and time, which callers read and write through
 * references.
 */
#include "speedtest/SpeedCardLogic.h"

#include "app/base/Localisation.h"

namespace tovira {

QList<UsageRating> buildUsageRatings(const SpeedTestSnapshot& s)
{
    const double down = s.downloadMbps().value_or(0);
    const double up = s.uploadMbps().value_or(0);
    const double ping = s.pingMs().value_or(999);
    const double jitter = s.jitterMs().value_or(99);
    UsageRating video;
    if (down >= 25)
        video = {QStringLiteral("4K 视频"), 2};
    else if (down >= 8)
        video = {QStringLiteral("高清视频"), 2};
    else if (down >= 3)
        video = {QStringLiteral("高清视频"), 1};
    else
        video = {QStringLiteral("视频"), 0};
    // Upload decides first: 5 Mbps with a 300 ms ping is fair, and below 1 Mbps is poor whatever
    // the ping.
    const int calls = up >= 3 && ping < 250 ? 2 : up >= 1 ? 1 : 0;
    // Both limits of a level must hold: 70 ms ping with 20 ms jitter is only fair.
    const int games = ping < 80 && jitter < 15 ? 2 : ping < 160 && jitter < 40 ? 1 : 0;
    return {video, {QStringLiteral("视频通话"), calls}, {QStringLiteral("游戏"), games}};
}

QString ratingWord(int level)
{
    // Any level other than 1 or 2 reads as poor, here and in ratingColor.
    switch (level) {
        case 2:
            return translate(QStringLiteral("流畅"));
        case 1:
            return translate(QStringLiteral("一般"));
        default:
            return translate(QStringLiteral("较卡"));
    }
}

QColor ratingColor(int level)
{
    switch (level) {
        case 2:
            return QColor(0x34, 0xE1, 0xC4);
        case 1:
            return QColor(0xFF, 0xC8, 0x57);
        default:
            return QColor(0xFF, 0x8A, 0x65);
    }
}

QString formatTestAge(const std::optional<QDateTime>& finishedAt, const QDateTime& now)
{
    if (!finishedAt)
        return translate(QStringLiteral("刚刚"));
    const qint64 micros = finishedAt->msecsTo(now) * 1000;
    // Whole units, rounded down: 59 min 59 s shows 59 minutes, 119 minutes show 1 hour. A finish
    // time later than now gives no positive minutes and falls through to the last text.
    const qint64 minutes = micros / 60'000'000;
    if (minutes > 59)
        return translate(QStringLiteral("{0} 小时前"), {micros / 3'600'000'000});
    if (minutes > 0)
        return translate(QStringLiteral("{0} 分钟前"), {minutes});
    return translate(QStringLiteral("刚刚"));
}

double overallSpeedProgress(const SpeedTestSnapshot& s)
{
    // Each phase starts where the one before ends: 0.02, 0.10, 0.65, then 1. A download at half
    // way gives 0.10 + 0.275 = 0.375. Phases that measure nothing, such as idle, give 1.
    switch (s.phase()) {
        case SpeedPhase::meta:
            return 0.02;
        case SpeedPhase::ping:
            return 0.02 + 0.08 * s.progress();
        case SpeedPhase::download:
            return 0.10 + 0.55 * s.progress();
        case SpeedPhase::upload:
            return 0.65 + 0.35 * s.progress();
        default:
            return 1;
    }
}

double phaseSegmentProgress(const SpeedTestSnapshot& s, int segment)
{
    int current = 0;
    switch (s.phase()) {
        case SpeedPhase::done:
            return 1;
        case SpeedPhase::idle:
        case SpeedPhase::meta:
        case SpeedPhase::error:
            return 0;
        case SpeedPhase::ping:
            current = 0;
            break;
        case SpeedPhase::download:
            current = 1;
            break;
        case SpeedPhase::upload:
            current = 2;
            break;
    }
    // Segments before the running one are full and later ones empty: a download at 0.4 gives 1,
    // 0.4 and 0.
    if (segment < current)
        return 1;
    return segment == current ? s.progress() : 0;
}

std::optional<QString>& lastSpeedTestNode()
{
    // Empty until a caller assigns it through the returned reference.
    static std::optional<QString> node;
    return node;
}

std::optional<QDateTime>& lastSpeedTestTime()
{
    static std::optional<QDateTime> time;
    return time;
}

}  // namespace tovira
