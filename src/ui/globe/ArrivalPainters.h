#pragma once

#include "PaintCanvas.h"

#include <QtQml/qqmlregistration.h>
#include <QQuickItem>

namespace tovira {

// The boat rocking on the water in the arrival pill.
void paintSuccessBoat(PaintCanvas& canvas, QSizeF size, double time);
// The node country's flag bitmap waving on a pole; a null bitmap (an empty or
// unknown code, or one not made yet) draws the pole only.
void paintFlagPole(PaintCanvas& canvas, QSizeF size, const QImage& flag, double time);

// The pill's opacity and its vertical shift at arrival progress p: it drops in
// over the first 15 % and fades over the last 20 %.
double successPillOpacity(double p);
double successPillShift(double p);

// Scene-graph items for the two painters.
class ArrivalBoatPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal time READ time WRITE setTime NOTIFY timeChanged)

public:
    explicit ArrivalBoatPainter(QQuickItem* parent = nullptr);
    qreal time() const { return m_time; }
    void setTime(qreal time);

signals:
    void timeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    qreal m_time = 0;
};

class ArrivalFlagPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(qreal time READ time WRITE setTime NOTIFY timeChanged)

public:
    explicit ArrivalFlagPainter(QQuickItem* parent = nullptr);
    QString code() const { return m_code; }
    void setCode(const QString& code);
    qreal time() const { return m_time; }
    void setTime(qreal time);

signals:
    void codeChanged();
    void timeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    // Takes the flag from the flag cache, which lives on the GUI thread; the
    // render thread only paints the bitmap taken here.
    void takeFlag();

    QString m_code;
    QImage m_flag;
    qreal m_time = 0;
};

}  // namespace tovira
