#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

namespace tovira {

// The 270° gauge of the speed-test page: track, tick scale, the glowing value
// arc and the needle (none while idle). It repaints only when an input changed;
// the background and the glows are drawn once per size and colour.
class SpeedGaugePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool idle READ idle WRITE setIdle NOTIFY idleChanged)

public:
    explicit SpeedGaugePainter(QQuickItem* parent = nullptr);

    double value() const { return m_value; }
    QColor color() const { return m_color; }
    bool idle() const { return m_idle; }
    void setValue(double value);
    void setColor(const QColor& color);
    void setIdle(bool idle);

    void paint(QPainter* painter) override;

signals:
    void valueChanged();
    void colorChanged();
    void idleChanged();

private:
    struct Geometry;
    void prepareCaches(const Geometry& g, double dpr);
    QImage faceImage(const Geometry& g, QSizeF size, double dpr) const;
    void renderGlows(const Geometry& g, QSizeF size, double dpr);
    QBrush arcBrush(const Geometry& g) const;

    double m_value = 0;
    QColor m_color = QColor(0x34, 0xE1, 0xC4);
    bool m_idle = true;

    QSizeF m_cacheSize;
    double m_cacheDpr = 0;
    QColor m_cacheColor;
    QImage m_face;        // track and ticks
    QImage m_litArc;      // the whole value arc on its blurred glow
    QImage m_capGlow;     // the blurred round end of the arc
    QImage m_needleGlow;  // the blurred needle, pointing right
};

}  // namespace tovira
