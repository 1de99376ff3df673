/*
 * Draws a list of samples as a small filled curve. The setters store a changed value, signal it
 * and request a repaint; paint then rebuilds the whole geometry from the current item size.
 */
#include "speedtest/MetricSparklinePainter.h"

#include "speedtest/SpeedCurve.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tovira {

MetricSparklinePainter::MetricSparklinePainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void MetricSparklinePainter::setSamples(const QList<double>& samples)
{
    // The same list (shared data) or an equal one draws the same curve.
    if (samples == m_samples)
        return;
    m_samples = samples;
    emit samplesChanged();
    update();
}

void MetricSparklinePainter::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void MetricSparklinePainter::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    painter->setRenderHint(QPainter::Antialiasing);
    const qsizetype n = m_samples.size();
    // One sample gives no line, and the spacing below divides by n - 1. A pen of width 0 stays one
    // pixel wide at any scale.
    if (n < 2) {
        painter->setPen(QPen(QColor(0x1B, 0x24, 0x40), 0));
        painter->drawLine(QPointF(0, h - 1), QPointF(w, h - 1));
        return;
    }
    // The floor keeps the division defined when all samples are 0.
    const double max = std::max(*std::max_element(m_samples.cbegin(), m_samples.cend()), 0.001);
    QPainterPath line;
    for (qsizetype i = 0; i < n; ++i) {
        // Leaves 2 units free above and below for the stroke: with h 40 and a maximum of 50,
        // sample 50 lies at y 2, 25 at 20 and 0 at 38.
        const QPointF point(double(i) * w / double(n - 1), h - 2 - m_samples[i] / max * (h - 4));
        if (i == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    QPainterPath area = line;
    area.lineTo(w, h);
    area.lineTo(0, h);
    area.closeSubpath();
    drawSpeedCurve(*painter, line, area, m_color, 0.3f, h, 1.6);
}

}  // namespace tovira
