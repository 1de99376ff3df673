/*
 * Draws two expanding, fading circles from one progress value; it runs no timer, so whoever sets
 * that value drives the animation.
 */
#include "speedtest/StartPulsePainter.h"

#include <QPainter>

#include <cmath>

namespace tovira {

StartPulsePainter::StartPulsePainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void StartPulsePainter::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    emit progressChanged();
    update();
}

void StartPulsePainter::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    const QPointF centre(width() / 2, height() / 2);
    for (int k = 0; k < 2; ++k) {
        // The fraction wraps, so progress 0.75 gives the rings m = 0.75 and 0.25: radii 93.5 and
        // 76.5, the larger one fainter.
        const double m = std::fmod(m_progress + k / 2.0, 1.0);
        QColor color(0x34, 0xE1, 0xC4);
        color.setAlphaF(float((1 - m) * 0.35));
        painter->setPen(QPen(color, 2));
        const double radius = 68 + 34 * m;
        painter->drawEllipse(centre, radius, radius);
    }
}

}  // namespace tovira
