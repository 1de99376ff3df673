#include "ui/kit/RoundedPicture.h"

#include <QQmlFile>
#include <QQuickWindow>

#include <algorithm>

namespace tovira {

RoundedPicture::RoundedPicture(QQuickItem* parent) : BitmapItem(parent) {}

void RoundedPicture::setSource(const QUrl& source)
{
    if (source == m_source)
        return;
    m_source = source;
    // The program's own small pictures: read at once, as an Image with a local
    // source is.
    const QString path = QQmlFile::urlToLocalFileOrQrc(source);
    m_picture = path.isEmpty() ? QImage() : QImage(path);
    emit sourceChanged();
    invalidate();
}

void RoundedPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    invalidate();
}

QRectF RoundedPicture::bitmapRect() const
{
    return {0, 0, width(), height()};
}

QImage RoundedPicture::makeBitmap(QSize pixels) const
{
    if (m_picture.isNull())
        return {};
    return roundedBitmap(m_picture, coverSource(m_picture.size(), pixels), pixels,
                         m_radius * window()->effectiveDevicePixelRatio());
}

QRectF coverSource(QSizeF size, QSize pixels)
{
    const qreal scale = std::max(pixels.width() / size.width(), pixels.height() / size.height());
    const QSizeF shown(pixels.width() / scale, pixels.height() / scale);
    return {(size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2, shown.width(),
            shown.height()};
}

}  // namespace tovira
