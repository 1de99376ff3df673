/*
 * Shows one icon as an item: a setter ignores an unchanged value, otherwise stores it, signals and
 * calls invalidate, while bitmapRect and makeBitmap supply the place and the pixels.
 */
#include "ui/kit/IconView.h"

#include "ui/kit/IconSet.h"

namespace tovira {

IconView::IconView(QQuickItem* parent) : BitmapItem(parent)
{
    setImplicitSize(m_size, m_size);
}

void IconView::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    invalidate();
}

void IconView::setIconSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
    invalidate();
}

void IconView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    invalidate();
}

void IconView::setStrokeWidth(qreal width)
{
    if (qFuzzyCompare(width, m_strokeWidth))
        return;
    m_strokeWidth = width;
    emit strokeWidthChanged();
    invalidate();
}

QRectF IconView::bitmapRect() const
{
    // In an item 40 wide a 24 icon starts at 8; in one 16 wide it starts at -4 and sticks out
    // evenly.
    return {(width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size};
}

QImage IconView::makeBitmap(QSize pixels) const
{
    // A fully transparent icon costs no rendering and no cache entry.
    if (m_color.alpha() == 0)
        return {};
    return iconImage(m_name, pixels.width(), m_color, m_strokeWidth);
}

}  // namespace tovira
