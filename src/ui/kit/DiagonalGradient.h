#pragma once

#include "ui/kit/BitmapItem.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>

namespace tovira {

// Evenly spaced colours from the top-left corner to the bottom-right one, drawn
// without shaders (the background's stand-in when they are not available).
class DiagonalGradient : public tovira::BitmapItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QColor> colors READ colors WRITE setColors NOTIFY colorsChanged)

public:
    explicit DiagonalGradient(QQuickItem* parent = nullptr);

    const QList<QColor>& colors() const { return m_colors; }
    void setColors(const QList<QColor>& colors);

signals:
    void colorsChanged();

protected:
    QRectF bitmapRect() const override;
    QImage makeBitmap(QSize pixels) const override;

private:
    QList<QColor> m_colors;
};

}  // namespace tovira
