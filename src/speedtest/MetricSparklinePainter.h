#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QColor>
#include <QList>
#include <QQuickPaintedItem>

namespace tovira {

// The small curve of a metric card: the samples scaled to the card's height
// with a fading area below; a flat hairline until two samples exist. Repaints
// only when it gets another list or colour.
class MetricSparklinePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> samples READ samples WRITE setSamples NOTIFY samplesChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit MetricSparklinePainter(QQuickItem* parent = nullptr);
    QList<double> samples() const { return m_samples; }
    QColor color() const { return m_color; }
    void setSamples(const QList<double>& samples);
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

signals:
    void samplesChanged();
    void colorChanged();

private:
    QList<double> m_samples;
    QColor m_color = Qt::white;
};

}  // namespace tovira
