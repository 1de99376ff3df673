#pragma once

#include <QString>

#include <utility>

namespace tovira {

// A byte count in the largest unit up to TB: "1023 B", "2 KB", "1.5 MB", "1.2 GB".
QString formatBytes(qint64 bytes);

// formatBytes split at its blank: ("1.5", "MB").
std::pair<QString, QString> splitByteText(qint64 bytes);

}  // namespace tovira
