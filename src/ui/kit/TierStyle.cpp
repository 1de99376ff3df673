/*
 * Looks a plan level up in a table built on the first call and returns a copy of the entry. The
 * position in the table is the level, so the entries must stay in level order.
 */
#include "ui/kit/TierStyle.h"

#include <algorithm>
#include <array>

namespace tovira {

TierStyle::TierStyle(int level, QString icon, QColor color, QColor background, bool hasGradient,
                     QColor gradientStart, QColor gradientEnd)
    : m_level(level)
    , m_icon(std::move(icon))
    , m_color(color)
    , m_background(background)
    , m_hasGradient(hasGradient)
    , m_gradientStart(gradientStart)
    , m_gradientEnd(gradientEnd)
{
}

TierStyle tierStyle(int level)
{
    // Colours are ARGB: 0x24 as the first byte is 36 of 255, about 14 percent opacity.
    static const std::array<TierStyle, 3> styles{
        TierStyle(0, QStringLiteral("wave"), QColor::fromRgba(0xFF7FB0FF),
                  QColor::fromRgba(0x247FB0FF)),
        TierStyle(1, QStringLiteral("globe"), QColor::fromRgba(0xFF34E1C4),
                  QColor::fromRgba(0x2434E1C4)),
        TierStyle(2, QStringLiteral("crown"), QColor::fromRgba(0xFFFFD27A),
                  QColor::fromRgba(0x1FFFD27A), true, QColor::fromRgba(0xFFFFD27A),
                  QColor::fromRgba(0xFFFF8A65)),
    };
    // Level -1 gives the first entry and 7 the last, so the index stays inside the array.
    return styles[std::clamp(level, 0, 2)];
}

}  // namespace tovira
