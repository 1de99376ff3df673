/*
 * Computes the hint's look from m_elapsed alone: the static functions of t keep no state between
 * calls, so time may jump or run backwards, and the one elapsedChanged signal refreshes every
 * derived property.
 */
#include "ui/account/SpamHintMotion.h"

#include <QEasingCurve>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace tovira {
namespace {

QEasingCurve cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1.0, 1.0));
    return curve;
}

double progress(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

void SpamHintMotion::setElapsed(double seconds)
{
    if (m_elapsed == seconds)
        return;
    m_elapsed = seconds;
    emit elapsedChanged();
}

double SpamHintMotion::scaleAt(double t)
{
    static const QEasingCurve popIn = cubic(0.175, 0.885, 0.32, 1.275);
    // The curve overshoots 1, so the scale briefly passes 1.0 before settling there at 0.4 s.
    return 0.9 + 0.1 * popIn.valueForProgress(progress(t / 0.4));
}

double SpamHintMotion::borderOpacityAt(double t)
{
    if (t >= 6.0)
        return 0.35 + 0.45 * 0.5;
    // A triangle wave with a period of 2 / 1.2, about 1.67 s: o is 1 at t = 0, giving 0.575, and 0
    // at about 0.83 s, giving the peak of 0.8.
    const double o = std::abs(std::fmod(1.2 * std::max(t, 0.0), 2.0) - 1.0);
    return 0.35 + 0.45 * (0.5 + 0.5 * (1.0 - o));
}

double SpamHintMotion::opacityAt(double t)
{
    static const QEasingCurve fade = cubic(0.42, 0.0, 1.0, 1.0);
    return t < 6.0 ? 1.0 : 1.0 - fade.valueForProgress(progress((t - 6.0) / 6.0));
}

double SpamHintMotion::heightFactorAt(double t)
{
    static const QEasingCurve fold = cubic(0.42, 0.0, 0.58, 1.0);
    return t < 12.0 ? 1.0 : 1.0 - fold.valueForProgress(progress((t - 12.0) / 2.0));
}

}  // namespace tovira
