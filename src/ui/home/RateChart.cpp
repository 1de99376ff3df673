/*
 * Draws a smoothed line over a fading fill from a list of numbers. A setter ignores a value equal
 * to the stored one; otherwise it stores the value, emits its signal and asks for a repaint.
 * paint() then rebuilds the curve from the stored samples through linePath() and closes a copy of
 * it along the bottom edge to get the fill.
 */
#include "ui/home/RateChart.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace tovira {

RateChart::RateChart(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RateChart::setSamples(const QList<double>& samples)
{
    if (samples == m_samples)
        return;
    m_samples = samples;
    emit samplesChanged();
    update();
}

void RateChart::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

QPainterPath RateChart::linePath(const QList<double>& samples, QSizeF size)
{
    QPainterPath path;
    const qsizetype n = samples.size();
    if (n < 2)
        return path;
    const double w = size.width();
    const double h = size.height();
    // The floor also keeps the divisor below above zero when every sample is 0.
    const double max = std::max(1024.0, *std::max_element(samples.begin(), samples.end()));
    // Sixty samples have 59 gaps between them.
    const double step = w / 59.0;
    auto pointAt = [&](qsizetype i) {
        // Counted back from the right edge: with w = 590 and n = 3 the points stand at 570, 580
        // and 590. With h = 100 a zero sample lies at y = 90 and the largest possible one at y =
        // 12.
        return QPointF(w - double(n - 1 - i) * step, h - 10 - samples[i] / max * (h - 22));
    };
    QPointF previous = pointAt(0);
    path.moveTo(previous);
    for (qsizetype i = 1; i < n; ++i) {
        const QPointF point = pointAt(i);
        const double middle = (previous.x() + point.x()) / 2;
        // Both control points lie halfway across, each at its own end's height, so neighbouring
        // pieces join with a flat tangent and the curve does not overshoot the samples.
        path.cubicTo(QPointF(middle, previous.y()), QPointF(middle, point.y()), point);
        previous = point;
    }
    return path;
}

void RateChart::setBottomRadius(qreal radius)
{
    if (qFuzzyCompare(m_bottomRadius, radius))
        return;
    m_bottomRadius = radius;
    emit bottomRadiusChanged();
    update();
}

void RateChart::paint(QPainter* painter)
{
    const QSizeF canvas = size();
    if (m_bottomRadius > 0) {
        // A rounded rectangle reaching above the canvas keeps only the bottom
        // corners round.
        QPainterPath clip;
        clip.addRoundedRect(
            QRectF(0, -m_bottomRadius, canvas.width(), canvas.height() + m_bottomRadius),
            m_bottomRadius, m_bottomRadius);
        painter->setClipPath(clip);
    }
    const QPainterPath line = linePath(m_samples, canvas);
    QColor stroke = m_color;
    if (line.isEmpty()) {
        stroke.setAlphaF(0.25);
        painter->setPen(QPen(stroke, 1.5));
        painter->drawLine(QPointF(0, canvas.height() - 12),
                          QPointF(canvas.width(), canvas.height() - 12));
        return;
    }
    QPainterPath area = line;
    area.lineTo(canvas.width(), canvas.height());
    // Down from the first sample's x, not from 0, because a short history starts partway across.
    area.lineTo(line.elementAt(0).x, canvas.height());
    area.closeSubpath();
    QLinearGradient fill(0, 0, 0, canvas.height());
    QColor top = m_color;
    top.setAlphaF(0.32);
    QColor bottom = m_color;
    bottom.setAlphaF(0);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter->fillPath(area, fill);
    painter->setPen(QPen(stroke, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(line);
}

}  // namespace tovira
