#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace tovira {

// The spam-folder hint's one-off motion over 14 s, from the seconds since it
// appeared: it pops in, its border pulses for 6 s, then it fades and, from
// 12 s, folds away to no height.
class SpamHintMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double elapsed READ elapsed WRITE setElapsed NOTIFY elapsedChanged)
    Q_PROPERTY(double scale READ scale NOTIFY elapsedChanged)
    Q_PROPERTY(double borderOpacity READ borderOpacity NOTIFY elapsedChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY elapsedChanged)
    Q_PROPERTY(double heightFactor READ heightFactor NOTIFY elapsedChanged)

public:
    static constexpr double kDurationSeconds = 14.0;

    using QObject::QObject;

    double elapsed() const { return m_elapsed; }
    void setElapsed(double seconds);

    double scale() const { return scaleAt(m_elapsed); }
    double borderOpacity() const { return borderOpacityAt(m_elapsed); }
    double opacity() const { return opacityAt(m_elapsed); }
    double heightFactor() const { return heightFactorAt(m_elapsed); }

    static double scaleAt(double t);
    static double borderOpacityAt(double t);
    static double opacityAt(double t);
    static double heightFactorAt(double t);

signals:
    void elapsedChanged();

private:
    double m_elapsed = 0.0;
};

}  // namespace tovira
