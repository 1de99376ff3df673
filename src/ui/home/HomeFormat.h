#pragma once

#include <QString>

#include <chrono>

namespace tovira {

// The result sheets' figures, with "|" between numbers and units so that the
// sheet can draw them in two sizes: "1.4|MB", "1|分|1|秒".
QString formatSessionBytes(qint64 bytes);
QString formatSessionDuration(std::chrono::milliseconds span);

// An address with every hexadecimal digit hidden behind "•".
QString maskAddress(const QString& address);

}  // namespace tovira
