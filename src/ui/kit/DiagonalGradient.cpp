#include "ui/kit/DiagonalGradient.h"

#include <QLinearGradient>
#include <QPainter>

namespace tovira {

DiagonalGradient::DiagonalGradient(QQuickItem* parent) : BitmapItem(parent) {}

void DiagonalGradient::setColors(const QList<QColor>& colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    emit colorsChanged();
    invalidate();
}

QRectF DiagonalGradient::bitmapRect() const
{
    return {0, 0, width(), height()};
}

QImage DiagonalGradient::makeBitmap(QSize pixels) const
{
    if (m_colors.isEmpty())
        return {};
    QLinearGradient gradient(QPointF(0, 0), QPointF(pixels.width(), pixels.height()));
    for (qsizetype i = 0; i < m_colors.size(); ++i)
        gradient.setColorAt(m_colors.size() == 1 ? 0 : qreal(i) / (m_colors.size() - 1),
                            m_colors[i]);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    return image;
}

}  // namespace tovira
