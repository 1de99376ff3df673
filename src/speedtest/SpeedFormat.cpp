/*
 * Turns Mbit/s figures into display text and into gauge positions from 0 to 1, without keeping any
 * state.
 */
#include "speedtest/SpeedFormat.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tovira {

QString formatSpeedNumber(double mbps)
{
    // The format follows the rounded value: 99.96 rounds to 100.0 and is
    // therefore written as a whole number.
    const double tenths = std::round(mbps * 10) / 10;
    if (tenths >= 100)
        return QString::number(std::llround(mbps));
    return QString::number(tenths, 'f', 1);
}

std::optional<QString> formatMbps(const std::optional<double>& mbps)
{
    if (!mbps)
        return std::nullopt;
    return formatSpeedNumber(*mbps);
}

double gaugeFraction(double mbps)
{
    static constexpr std::array<double, 9> ticks{0, 1, 5, 10, 50, 100, 250, 500, 1000};
    // The negated comparison catches NaN as well as zero and negatives.
    if (!(mbps > 0))
        return 0;
    // Example: 30 lies between 10 and 50, so j is 4 and the result (3 + 20 / 40) / 8 = 0.4375.
    for (std::size_t j = 1; j < ticks.size(); ++j) {
        if (mbps <= ticks[j])
            return (double(j - 1) + (mbps - ticks[j - 1]) / (ticks[j] - ticks[j - 1])) / 8;
    }
    return 1;
}

double miniGaugeFraction(double mbps)
{
    // The inner max keeps the logarithm's argument at 1 or more.
    return std::clamp(std::log(std::max(mbps, 0.0) + 1) / std::log(501.0), 0.0, 1.0);
}

}  // namespace tovira
