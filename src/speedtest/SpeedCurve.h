#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace tovira {

// A speed curve as the sparkline and the chart draw it: its area filled with
// the colour fading from `topOpacity` at y 0 to nothing at `height`, then the
// line stroked with round joins.
void drawSpeedCurve(QPainter& painter, const QPainterPath& line, const QPainterPath& area,
                    const QColor& color, float topOpacity, double height, double penWidth);

}  // namespace tovira
