/*
 * Draws a semicircular track and, over it, an arc as long as the fraction; a changed fraction or
 * colour requests a repaint.
 */
#include "speedtest/MiniGaugePainter.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace tovira {

MiniGaugePainter::MiniGaugePainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void MiniGaugePainter::setFraction(double fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    emit fractionChanged();
    update();
}

void MiniGaugePainter::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void MiniGaugePainter::paint(QPainter* painter)
{
    const double w = width();
    // Only the width sets the size. At width 100 the centre is (50, 54) and the radius 46, which
    // leaves room for half of the 8 wide stroke.
    const QPointF c(w / 2, w / 2 + 4);
    const double r = w / 2 - 4;
    if (r <= 0)
        return;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    painter->setRenderHint(QPainter::Antialiasing);
    // The upper half, from the left clockwise over the top.
    painter->setPen(QPen(QColor(0x22, 0x30, 0x4F), 8, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts sixteenths of a degree from three o'clock, and a negative span runs
    // clockwise.
    painter->drawArc(box, 180 * 16, -180 * 16);
    // The round caps would show a dot even for a nearly empty arc.
    if (m_fraction > 0.001) {
        QLinearGradient gradient(box.left(), 0, box.right(), 0);
        gradient.setColorAt(0, QColor(0x4C, 0x8D, 0xFF));
        gradient.setColorAt(1, m_color);
        painter->setPen(QPen(QBrush(gradient), 8, Qt::SolidLine, Qt::RoundCap));
        // Fraction 0.5 gives a span of -1440, a quarter circle; anything above 1 stops at the full
        // half.
        painter->drawArc(box, 180 * 16, -int(std::lround(std::min(m_fraction, 1.0) * 180 * 16)));
    }
}

}  // namespace tovira
