/*
 * Computes the globe's colours, star positions and land shadow offset as plain values; it draws
 * nothing and keeps no state between calls, so equal arguments give equal results.
 */
#include "GlobePainter.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tovira {

QColor lerpColour(QRgb a, QRgb b, double g)
{
    const auto ch = [g](int x, int y) {
        // Red 13 to 11 at g 0.5 gives 12; g must stay within 0 to 1, or a channel can leave 0 to
        // 255 and make the QColor invalid.
        return int(std::lround(x + (y - x) * g));
    };
    return QColor(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)),
                  ch(qAlpha(a), qAlpha(b)));
}

GlobePalette globePalette(double g)
{
    GlobePalette p;
    p.backgroundInner = lerpColour(0xFF0D1630, 0xFF0B2230, g);
    p.backgroundOuter = QColor::fromRgba(0xFF05070F);
    p.glow = lerpColour(0xFF7896D2, 0xFF34E1C4, g);
    p.sphere0 = lerpColour(0xFF25407A, 0xFF1F6A7A, g);
    p.sphere1 = lerpColour(0xFF132552, 0xFF0F3A4C, g);
    p.sphere2 = lerpColour(0xFF060C1C, 0xFF061520, g);
    // The grid switches hue once g passes 0.5 instead of blending; its opacity is set afterwards
    // because both constants are opaque.
    p.grid = QColor::fromRgba(g > 0.5 ? 0xFF7FF5DC : 0xFFA0B4E6);
    p.grid.setAlphaF(0.07f);
    p.landShadow = lerpColour(0xFF141F38, 0xFF0D4A40, g);
    p.landFrom = lerpColour(0xFF4A5D86, 0xFF3FD1A6, g);
    p.landTo = lerpColour(0xFF2A3757, 0xFF1A8A72, g);
    p.outline = lerpColour(0xFF5C70A0, 0xFF7FF5DC, g);
    p.outline.setAlphaF(0.35f);
    return p;
}

std::vector<Star> starField(QSizeF size, QPointF centre, double radius)
{
    std::mt19937 generator(3);
    const auto rand = [&generator] {
        // Dividing by 2^32 gives [0, 1) identically everywhere, whereas standard distributions may
        // differ between libraries.
        return double(generator()) / 4294967296.0;
    };
    std::vector<Star> stars;
    stars.reserve(150);
    const double keepOut = 1.05 * radius;
    for (int i = 0; i < 150; ++i) {
        // Reordering these four draws would change the whole sky.
        const double x = rand() * size.width();
        const double y = rand() * size.height();
        const double alpha = rand() * 0.5 + 0.12;
        const double r = rand() * 1.1 + 0.2;
        if (std::hypot(x - centre.x(), y - centre.y()) < keepOut)
            continue;
        stars.push_back({QPointF(x, y), r, alpha});
    }
    return stars;
}

QPointF landShadowOffset(double radius)
{
    // Radius 240 gives k = 1.5 and offset (2.4, 3.3); growth stops at radius 480.
    const double k = std::clamp(radius / 160.0, 1.0, 3.0);
    return {1.6 * k, 2.2 * k};
}

}  // namespace tovira
