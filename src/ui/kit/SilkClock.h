#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace tovira {

// Turns the frames of a running ticker into the background's time, at most one
// step per 33 ms however fast the display runs. Stopping and starting again
// continues from the time reached, so a background shown again does not jump.
class SilkClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal time READ time NOTIFY timeChanged)

public:
    using QObject::QObject;

    qreal time() const { return m_time; }

    // A frame, `elapsed` seconds after the ticker (re)started; true when the
    // time moved.
    Q_INVOKABLE bool advance(qreal elapsed);
    // The ticker starts again from zero.
    Q_INVOKABLE void restart();

signals:
    void timeChanged();

private:
    qint64 m_lastTickUs = 0;
    qreal m_base = 0;
    qreal m_time = 0;
};

}  // namespace tovira
