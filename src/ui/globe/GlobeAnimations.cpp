/*
 * Supplies the timing tools of the globe: a tween that can be redirected midway, a Bézier easing
 * curve and a timer-driven clock. Tween keeps its own m_value, so a new animation starts from
 * wherever the last one stopped.
 */
#include "GlobeAnimations.h"

#include <QPointF>

namespace tovira {

Tween::Tween(double initial, QObject* parent) : QVariantAnimation(parent), m_value(initial) {}

void Tween::animateTo(double target, int ms, const QEasingCurve& curve)
{
    // Stopping first matters: updateCurrentValue ignores values while the tween isn't running, so
    // setting the new ends can't disturb m_value, which is the start value.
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
    // No animation runs here to announce the change, so the signal is sent by hand.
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

namespace tovira {

StepClock::StepClock(int intervalMs, std::function<void(int ms)> tick) : m_tick(std::move(tick))
{
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_tick(int(m_elapsed.elapsed())); });
}

void StepClock::start()
{
    m_elapsed.start();
    m_timer.start();
    // The first tick comes at once, within start(), rather than one interval later.
    m_tick(0);
}

void StepClock::stop()
{
    m_timer.stop();
}

}  // namespace tovira
