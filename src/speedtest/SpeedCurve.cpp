/*
 * Paints one curve in two passes, first the gradient-filled area and then the line, so that the
 * translucent fill never lies over the stroke.
 */
#include "speedtest/SpeedCurve.h"

#include <QLinearGradient>
#include <QPainter>

namespace tovira {

void drawSpeedCurve(QPainter& painter, const QPainterPath& line, const QPainterPath& area,
                    const QColor& color, float topOpacity, double height, double penWidth)
{
    QLinearGradient fill(0, 0, 0, height);
    // Both stops share the same RGB and differ only in alpha.
    QColor top = color;
    top.setAlphaF(topOpacity);
    QColor bottom = color;
    bottom.setAlphaF(0);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillPath(area, fill);
    QPen pen(color, penWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(line, pen);
}

}  // namespace tovira
