#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickItem>

namespace tovira {

// An item that shows one bitmap, made by the subclass at the item's pixel size
// and uploaded only when `invalidate()` asked for a new one: moving, fading or
// rebuilding the surrounding view never remakes it.
class BitmapItem : public QQuickItem {
    Q_OBJECT
    // Known to QML tooling as a base, so its subclasses resolve as items; they
    // name it with its namespace, the only form Qt 6.4's type registrar finds.
    QML_ANONYMOUS
public:
    explicit BitmapItem(QQuickItem* parent = nullptr);

protected:
    // The logical rectangle the bitmap fills, in item coordinates.
    virtual QRectF bitmapRect() const = 0;
    // The bitmap for that rectangle at `pixels`; a null image draws nothing.
    virtual QImage makeBitmap(QSize pixels) const = 0;

    // The bitmap must be made again (a property it depends on changed).
    void invalidate();

    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    bool m_bitmapDirty = true;
    QSize m_pixels;
};

// A bitmap item that fills itself, with corners of `radius` cut round.
class RoundedBitmapItem : public tovira::BitmapItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    using BitmapItem::BitmapItem;

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

signals:
    void radiusChanged();

protected:
    QRectF bitmapRect() const override;
    // The radius in the window's pixels.
    qreal pixelRadius() const;

private:
    qreal m_radius = 0;
};

// The part of a picture of `size` that covers `pixels` when scaled to fill
// them, centred.
QRectF coverSource(QSizeF size, QSize pixels);

// The `source` part of `picture`, smoothly scaled over a bitmap of `pixels`,
// with corners of `radius` pixels cut round (transparent outside them).
QImage roundedBitmap(const QImage& picture, const QRectF& source, QSize pixels, qreal radius);

}  // namespace tovira
