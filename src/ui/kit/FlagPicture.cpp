#include "ui/kit/FlagPicture.h"

#include "ui/kit/Flags.h"

#include <QPointer>
#include <QQuickWindow>

#include <algorithm>

namespace tovira {

FlagPicture::FlagPicture(QQuickItem* parent) : BitmapItem(parent) {}

void FlagPicture::setCode(const QString& code)
{
    if (code == m_code)
        return;
    m_code = code;
    m_flag = QImage();
    emit codeChanged();
    if (isComponentComplete())
        fetch();
    invalidate();
}

void FlagPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    invalidate();
}

bool FlagPicture::available() const
{
    return flagAssetPath(m_code).has_value();
}

void FlagPicture::componentComplete()
{
    BitmapItem::componentComplete();
    fetch();
}

// On the UI thread, where the cache lives; the render thread only reads m_flag
// while the UI thread waits for it.
void FlagPicture::fetch()
{
    if (!available())
        return;
    const QString code = m_code.toUpper();
    QPointer<FlagPicture> self(this);
    m_flag = flagImage(code, [self, code] {
        if (self && self->m_code.toUpper() == code) {
            self->m_flag = flagImage(code);
            self->invalidate();
        }
    });
}

QRectF FlagPicture::bitmapRect() const
{
    return {0, 0, width(), height()};
}

QImage FlagPicture::makeBitmap(QSize pixels) const
{
    if (m_flag.isNull())
        return {};
    return coverFlag(m_flag, pixels, m_radius * window()->effectiveDevicePixelRatio());
}

QImage coverFlag(const QImage& flag, QSize pixels, qreal radius)
{
    const qreal scale =
        std::max(pixels.width() / flagRect.width(), pixels.height() / flagRect.height());
    const QSizeF shown(pixels.width() / scale, pixels.height() / scale);
    const QRectF source(flagRect.center().x() - shown.width() / 2,
                        flagRect.center().y() - shown.height() / 2, shown.width(), shown.height());
    return roundedBitmap(flag, source, pixels, radius);
}

}  // namespace tovira
