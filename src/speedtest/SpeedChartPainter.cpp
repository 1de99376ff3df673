/*
 * Draws download and upload samples from one list as two joined curves on a shared scale, inside a
 * rounded frame. m_downloadCount tells where the list changes from download to upload. paint works
 * out the scale and the split, drawChartSegment draws each part, and chartPoint places curve
 * points and the live dot alike.
 */
#include "speedtest/SpeedChartPainter.h"

#include "speedtest/SpeedCurve.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tovira {

SpeedChartPainter::SpeedChartPainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SpeedChartPainter::setSamples(const QList<double>& samples)
{
    // The card hands its samples over on every change of the application
    // state: the same samples again draw nothing.
    if (samples == m_samples)
        return;
    m_samples = samples;
    emit samplesChanged();
    update();
}

void SpeedChartPainter::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
    update();
}

void SpeedChartPainter::setDownloadCount(int count)
{
    if (count == m_downloadCount)
        return;
    m_downloadCount = count;
    emit downloadCountChanged();
    update();
}

QPointF SpeedChartPainter::chartPoint(const QList<double>& samples, qsizetype i, double w, double h,
                                      qsizetype slotCount, double max)
{
    // Needs a slotCount of at least 2 and a max above 0; paint provides both.
    return {double(i) * w / double(slotCount - 1), h - samples[i] / max * (h - 4)};
}

void SpeedChartPainter::drawChartSegment(QPainter& painter, qsizetype a, qsizetype b,
                                         const QColor& color, double w, double h,
                                         qsizetype slotCount, double max) const
{
    // A single point has no line to draw; this also skips the download curve when the split is 0.
    if (b - a < 1)
        return;
    QPainterPath line;
    line.moveTo(chartPoint(m_samples, a, w, h, slotCount, max));
    for (qsizetype i = a + 1; i <= b; ++i)
        line.lineTo(chartPoint(m_samples, i, w, h, slotCount, max));
    QPainterPath area = line;
    // The area drops to the bottom under the segment's own end points, so the two fills meet at
    // the split without overlapping.
    area.lineTo(chartPoint(m_samples, b, w, h, slotCount, max).x(), h);
    area.lineTo(chartPoint(m_samples, a, w, h, slotCount, max).x(), h);
    area.closeSubpath();
    drawSpeedCurve(painter, line, area, color, 0.32f, h, 1.8);
}

void SpeedChartPainter::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, w, h), 10, 10);
    painter->fillPath(frame, QColor(255, 255, 255, 6));
    const qsizetype n = m_samples.size();
    if (n < 2)
        return;
    // The headroom keeps the peak at about 87% of the usable height, and the small addend avoids
    // dividing by 0 when all samples are 0.
    const double max = *std::max_element(m_samples.cbegin(), m_samples.cend()) * 1.15 + 0.001;
    // Below 20 samples the curve grows from the left instead of stretching: at width 190, five
    // samples are 10 apart and end at x 40.
    const qsizetype slotCount = std::max<qsizetype>(20, n);
    painter->setClipPath(frame);
    // The count and the samples are set separately, so the count may run ahead of the list; the
    // clamp keeps the indexes inside it.
    const qsizetype d = std::clamp<qsizetype>(m_downloadCount, 0, n);
    // With 12 samples and a count of 8, download covers points 0 to 7 and upload 7 to 11. A count
    // of 1 has no download line, so its point begins the upload curve.
    const qsizetype split = d >= 2 ? d - 1 : 0;
    drawChartSegment(*painter, 0, split, QColor(0x34, 0xE1, 0xC4), w, h, slotCount, max);
    // The upload curve starts at the last download point.
    if (d < n)
        drawChartSegment(*painter, split, n - 1, QColor(0x7F, 0xB0, 0xFF), w, h, slotCount, max);
    if (m_running) {
        painter->setPen(Qt::NoPen);
        // The dot marks the newest sample and turns to the upload colour with the first upload
        // sample.
        painter->setBrush(d < n ? QColor(0x7F, 0xB0, 0xFF) : QColor(0x6F, 0xF0, 0xD8));
        painter->drawEllipse(chartPoint(m_samples, n - 1, w, h, slotCount, max), 3.5, 3.5);
    }
}

}  // namespace tovira
