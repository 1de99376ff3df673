#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QQuickPaintedItem>

namespace tovira {

// The line and area of a rate history: the newest sample on the right edge, 60
// samples across the width, the scale never below 1 KB/s. Repaints only when
// its samples, colour or size change.
class RateChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> samples READ samples WRITE setSamples NOTIFY samplesChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The tile's corner radius: the chart fills the tile's bottom edge and is
    // cut to its rounded corners there.
    Q_PROPERTY(
        qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY bottomRadiusChanged)

public:
    explicit RateChart(QQuickItem* parent = nullptr);

    const QList<double>& samples() const { return m_samples; }
    void setSamples(const QList<double>& samples);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal radius);

    void paint(QPainter* painter) override;

    // The curve through the samples on a canvas of the given size; empty below
    // two samples (the chart then draws its flat baseline).
    static QPainterPath linePath(const QList<double>& samples, QSizeF size);

signals:
    void samplesChanged();
    void colorChanged();
    void bottomRadiusChanged();

private:
    QList<double> m_samples;
    QColor m_color{0xFF4C8DFF};
    qreal m_bottomRadius = 0;
};

}  // namespace tovira
