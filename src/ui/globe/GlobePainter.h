#pragma once

#include "GlobeGeometry.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <vector>

namespace tovira {

// The globe's colours at glow g: idle at 0, connected at 1.
struct GlobePalette {
    QColor backgroundInner, backgroundOuter;
    QColor glow;
    QColor sphere0, sphere1, sphere2;
    QColor grid;  // opacity included
    QColor landShadow, landFrom, landTo;
    QColor outline;  // opacity included
};
GlobePalette globePalette(double g);

// Channel by channel between a and b at g.
QColor lerpColour(QRgb a, QRgb b, double g);

struct Star {
    QPointF centre;
    double radius;
    double alpha;
};

// The fixed starfield for a view size and globe: 150 attempts from a generator
// seeded with 3; attempts inside 1.05 R draw nothing but use up their numbers,
// so the stars outside stay where they are while the globe zooms.
std::vector<Star> starField(QSizeF size, QPointF centre, double radius);

// The land shadow's offset at radius R.
QPointF landShadowOffset(double radius);

}  // namespace tovira
