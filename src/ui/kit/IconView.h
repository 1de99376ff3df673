#pragma once

#include "ui/kit/BitmapItem.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>

namespace tovira {

// One icon of the built-in set, `size` by `size`, centred in the item. Its
// bitmap comes from the process-wide icon cache, so a status tick or a list
// refresh that rebuilds the view never renders SVG again.
class IconView : public tovira::BitmapItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qreal size READ iconSize WRITE setIconSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)

public:
    explicit IconView(QQuickItem* parent = nullptr);

    const QString& name() const { return m_name; }
    void setName(const QString& name);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);

signals:
    void nameChanged();
    void sizeChanged();
    void colorChanged();
    void strokeWidthChanged();

protected:
    QRectF bitmapRect() const override;
    QImage makeBitmap(QSize pixels) const override;

private:
    QString m_name;
    qreal m_size = 24;
    QColor m_color{0xFFEEF2FF};
    qreal m_strokeWidth = 2;
};

}  // namespace tovira
