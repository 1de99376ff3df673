#include "ui/kit/FlagPicture.h"

#include "ui/kit/Flags.h"

#include <QPointer>
#include <QQuickWindow>

#include <algorithm>

namespace tovira {

FlagPicture::FlagPicture(QQuickItem* parent) : RoundedBitmapItem(parent) {}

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

QImage FlagPicture::makeBitmap(QSize pixels) const
{
    if (m_flag.isNull())
        return {};
    return coverFlag(m_flag, pixels, pixelRadius());
}

QImage coverFlag(const QImage& flag, QSize pixels, qreal radius)
{
    const QRectF source = coverSource(flagRect.size(), pixels).translated(flagRect.topLeft());
    return roundedBitmap(flag, source, pixels, radius);
}

}  // namespace tovira
