#include "GlobeAnimations.h"

#include <QPointF>

namespace tovira {

Tween::Tween(double initial, QObject* parent) : QVariantAnimation(parent), m_value(initial) {}

void Tween::animateTo(double target, int ms, const QEasingCurve& curve)
{
    stop();
    if (ms <= 0) {
        jumpTo(target);
        return;
    }
    setStartValue(m_value);
    setEndValue(target);
    setDuration(ms);
    setEasingCurve(curve);
    start();
}

void Tween::jumpTo(double v)
{
    stop();
    m_value = v;
    emit valueChanged(v);
}

void Tween::updateCurrentValue(const QVariant& value)
{
    // Setting the ends of a stopped tween is no change of its value.
    if (state() == QAbstractAnimation::Running)
        m_value = value.toDouble();
}

QEasingCurve cubicCurve(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

}  // namespace tovira
