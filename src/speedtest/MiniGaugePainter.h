#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QColor>
#include <QQuickPaintedItem>

namespace tovira {

// The semicircle gauge of the home card: a track and the filled part, blue
// at the left turning into the colour at the right.
class MiniGaugePainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY fractionChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit MiniGaugePainter(QQuickItem* parent = nullptr);
    double fraction() const { return m_fraction; }
    QColor color() const { return m_color; }
    void setFraction(double fraction);
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;

signals:
    void fractionChanged();
    void colorChanged();

private:
    double m_fraction = 0;
    QColor m_color = QColor(0x34, 0xE1, 0xC4);
};

}  // namespace tovira
