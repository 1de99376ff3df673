#pragma once

#include "speedtest/SpeedTestSnapshot.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tovira {

// How well the measured line serves one kind of use: 2 smooth, 1 fair, 0 poor.
struct UsageRating {
    QString usage;  // the untranslated key ("4K 视频", "视频通话", "游戏")
    int level = 0;
};

// Video, video calls and games, in this order; missing results count as the
// worst (no throughput, 999 ms, 99 ms jitter).
QList<UsageRating> buildUsageRatings(const SpeedTestSnapshot& snapshot);
// "流畅", "一般", "较卡" and their colours.
QString ratingWord(int level);
QColor ratingColor(int level);

// The age of the last test: "刚刚", "{0} 分钟前" or "{0} 小时前", translated.
QString formatTestAge(const std::optional<QDateTime>& finishedAt, const QDateTime& now);

// The progress of the whole card test (0 to 1) while it runs.
double overallSpeedProgress(const SpeedTestSnapshot& snapshot);

// The fill of one segment (0 latency, 1 download, 2 upload) of the page's phase bar.
double phaseSegmentProgress(const SpeedTestSnapshot& snapshot, int segment);

// Process-wide, shared by every card: the node of the last test started while
// connected, and when the last test ended in done.
std::optional<QString>& lastSpeedTestNode();
std::optional<QDateTime>& lastSpeedTestTime();

}  // namespace tovira
