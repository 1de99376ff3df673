#pragma once

#include <QAbstractAnimation>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>

namespace tovira {

// Runs until stopped and reports its elapsed time on every frame. Driven by
// Qt's animation timer, so a slowed animation time slows it too.
class FrameClock : public QAbstractAnimation {
public:
    explicit FrameClock(std::function<void(int ms)> tick, QObject* parent = nullptr)
        : QAbstractAnimation(parent), m_tick(std::move(tick))
    {
    }
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int ms) override { m_tick(ms); }

private:
    std::function<void(int)> m_tick;
};

// Runs until stopped and reports its elapsed time every intervalMs, from a
// timer rather than Qt's animation timer: while any animation runs the window
// draws every frame the display offers, even those in which nothing moved.
class StepClock {
public:
    StepClock(int intervalMs, std::function<void(int ms)> tick);
    void start();
    void stop();
    bool running() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    std::function<void(int)> m_tick;
};

// A value between 0 and 1 animated to a target along a curve.
class Tween : public QVariantAnimation {
public:
    explicit Tween(double initial, QObject* parent = nullptr);
    double value() const { return m_value; }
    // Animates from the current value to target; a zero duration jumps.
    void animateTo(double target, int ms, const QEasingCurve& curve);
    void jumpTo(double v);
    bool running() const { return state() == QAbstractAnimation::Running; }

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    double m_value;
};

// The cubic curve through (0, 0), (x1, y1), (x2, y2), (1, 1).
QEasingCurve cubicCurve(double x1, double y1, double x2, double y2);

}  // namespace tovira
