#include "ui/kit/RoundedPicture.h"

#include <QQmlFile>

namespace tovira {

RoundedPicture::RoundedPicture(QQuickItem* parent) : RoundedBitmapItem(parent) {}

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

QImage RoundedPicture::makeBitmap(QSize pixels) const
{
    if (m_picture.isNull())
        return {};
    return roundedBitmap(m_picture, coverSource(m_picture.size(), pixels), pixels, pixelRadius());
}

}  // namespace tovira
