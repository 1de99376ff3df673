#include "ui/kit/BitmapItem.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

namespace tovira {

BitmapItem::BitmapItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void BitmapItem::invalidate()
{
    m_bitmapDirty = true;
    update();
}

void BitmapItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void BitmapItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    // Another window may have another pixel ratio.
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        invalidate();
    // A bitmap put off while hidden is made once the item shows.
    if (change == ItemVisibleHasChanged && data.boolValue && m_bitmapDirty)
        update();
    QQuickItem::itemChange(change, data);
}

QSGNode* BitmapItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGImageNode*>(old);
    const QRectF rect = bitmapRect();
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSize pixels(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio)));
    if (pixels != m_pixels)
        m_bitmapDirty = true;
    // Hidden views (a badge's unused icon) make no bitmap until they show.
    if (m_bitmapDirty && isVisible()) {
        // A fresh node per bitmap: the node owns its texture and frees it with itself.
        delete node;
        node = nullptr;
        m_pixels = pixels;
        m_bitmapDirty = false;
        const QImage image = pixels.isEmpty() ? QImage() : makeBitmap(pixels);
        if (image.isNull())
            return nullptr;
        node = window()->createImageNode();
        // Small bitmaps share the scene graph's atlas, so rows of them batch.
        node->setTexture(window()->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas));
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    if (node)
        node->setRect(rect);
    return node;
}

void RoundedBitmapItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    invalidate();
}

QRectF RoundedBitmapItem::bitmapRect() const
{
    return {0, 0, width(), height()};
}

qreal RoundedBitmapItem::pixelRadius() const
{
    return m_radius * window()->effectiveDevicePixelRatio();
}

QRectF coverSource(QSizeF size, QSize pixels)
{
    const qreal scale = std::max(pixels.width() / size.width(), pixels.height() / size.height());
    const QSizeF shown(pixels.width() / scale, pixels.height() / scale);
    return {(size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2, shown.width(),
            shown.height()};
}

QImage roundedBitmap(const QImage& picture, const QRectF& source, QSize pixels, qreal radius)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), pixels), radius, radius);
    painter.setClipPath(corners);
    painter.drawImage(QRectF(QPointF(0, 0), pixels), picture, source);
    return image;
}

}  // namespace tovira
