#pragma once

#include "app/AppState.h"
#include "app/models/SubscriptionInfo.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

namespace tovira {

// A byte count in the largest unit up to TB: "1023 B", "2 KB", "1.5 MB", "1.2 GB".
QString formatBytes(qint64 bytes);

// formatBytes split at its blank: ("1.5", "MB").
std::pair<QString, QString> splitByteText(qint64 bytes);

// Whole days left until the subscription expires (rounded up from whole
// hours), 0..99999; none when it never expires.
std::optional<int> daysUntilExpiry(const SubscriptionInfo& subscription,
                                   const QDateTime& now = QDateTime::currentDateTime());

// The locked node named `name`, else the first locked node; none without any.
std::optional<LockedNode> firstOfLockedNodes(const QList<LockedNode>& locked,
                                             const std::optional<QString>& name = std::nullopt);

// The result sheets' figures, with "|" between numbers and units so that the
// sheet can draw them in two sizes: "1.4|MB", "1|分|1|秒".
QString formatSessionBytes(qint64 bytes);
QString formatSessionDuration(std::chrono::milliseconds span);

// An address with every hexadecimal digit hidden behind "•".
QString maskAddress(const QString& address);

}  // namespace tovira
