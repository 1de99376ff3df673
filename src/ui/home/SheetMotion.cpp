/*
 * Works out how a bottom sheet follows a drag, sharing each movement between pull, sheet height
 * and content scroll. The extent is a fraction of the page height, while pull and content offset
 * are in the same units as the page height. A drag runs through begin(), move() and end(), whose
 * result says whether the pull went far enough to refresh; settleTarget() gives the nearest
 * resting size. Changes of page, content or extent bring the content offset back into range.
 */
#include "ui/home/SheetMotion.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace tovira {

SheetMotion::SheetMotion(QObject* parent) : QObject(parent) {}

void SheetMotion::setPageHeight(qreal height)
{
    if (qFuzzyCompare(m_pageHeight, height))
        return;
    m_pageHeight = height;
    emit pageHeightChanged();
    clampContent();
}

void SheetMotion::setContentHeight(qreal height)
{
    if (qFuzzyCompare(m_contentHeight, height))
        return;
    m_contentHeight = height;
    emit contentHeightChanged();
    clampContent();
}

void SheetMotion::setExtent(qreal extent)
{
    extent = std::clamp(extent, m_minExtent, m_maxExtent);
    if (qFuzzyCompare(m_extent, extent))
        return;
    m_extent = extent;
    emit extentChanged();
    // A taller sheet shows more content, so the largest offset shrinks.
    clampContent();
}

void SheetMotion::setContentY(qreal y)
{
    y = std::clamp(y, 0.0, maxContentY());
    // qFuzzyCompare is relative and does not work against 0, hence the shift by 1.
    if (qFuzzyCompare(m_contentY + 1, y + 1))
        return;
    m_contentY = y;
    emit contentYChanged();
}

void SheetMotion::setPull(qreal pull)
{
    if (qFuzzyCompare(m_pull + 1, pull + 1))
        return;
    m_pull = pull;
    emit pullChanged();
}

qreal SheetMotion::maxContentY() const
{
    return std::max(0.0, m_contentHeight - m_extent * m_pageHeight);
}

void SheetMotion::clampContent()
{
    if (m_contentY > maxContentY())
        setContentY(maxContentY());
}

void SheetMotion::begin()
{
    setPull(0);
    if (!m_dragging) {
        m_dragging = true;
        emit draggingChanged();
    }
}

void SheetMotion::move(qreal dy)
{
    // The height is a divisor below.
    if (m_pageHeight <= 0)
        return;
    if (dy < 0) {
        qreal left = -dy;
        // A pull that is being taken back goes first.
        const qreal fromPull = std::min(left, m_pull);
        setPull(m_pull - fromPull);
        left -= fromPull;
        // With a page of 800, an extent of 0.5, a maximum of 0.9 and a pull of 20, a move of -400
        // spends 20 on the pull, 320 on growth and 60 on scrolling.
        const qreal grow = std::min(left, (m_maxExtent - m_extent) * m_pageHeight);
        setExtent(m_extent + grow / m_pageHeight);
        left -= grow;
        // Comes after setExtent(), because the offset's limit depends on the extent.
        setContentY(m_contentY + left);
        return;
    }
    qreal left = dy;
    // Downwards the content returns to its top first, then the sheet shrinks, and what is left
    // becomes pull.
    const qreal scroll = std::min(left, m_contentY);
    setContentY(m_contentY - scroll);
    left -= scroll;
    const qreal shrink = std::min(left, (m_extent - m_minExtent) * m_pageHeight);
    setExtent(m_extent - shrink / m_pageHeight);
    left -= shrink;
    setPull(m_pull + left);
}

bool SheetMotion::end()
{
    // Read before the pull is reset.
    const bool refresh = m_pull >= m_pullThreshold;
    setPull(0);
    if (m_dragging) {
        m_dragging = false;
        emit draggingChanged();
    }
    return refresh;
}

void SheetMotion::wheel(qreal pixels)
{
    // The wheel only scrolls; the clamp stops it at either end without resizing the sheet or
    // pulling.
    setContentY(m_contentY + pixels);
}

void SheetMotion::reveal(QQuickItem* item, QQuickItem* content, qreal contentTop)
{
    if (!item || !content || !content->isAncestorOf(item))
        return;
    const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    // With the focus ring that stands round it.
    constexpr qreal ringRoom = 4;
    const qreal top = contentTop + box.top() - ringRoom;
    const qreal bottom = contentTop + box.bottom() + ringRoom;
    const qreal shown = m_extent * m_pageHeight;
    qreal y = m_contentY;
    if (bottom > y + shown)
        y = bottom - shown;
    // Checked last, so an item taller than the visible part shows its top.
    if (top < y)
        y = top;
    setContentY(y);
}

qreal SheetMotion::settleTarget() const
{
    qreal best = m_minExtent;
    for (const qreal size : {m_minExtent, m_restExtent, m_maxExtent}) {
        // The strict comparison gives a tie to the earlier size: between 0.5 and 1, an extent of
        // 0.75 settles at 0.5.
        if (std::abs(size - m_extent) < std::abs(best - m_extent))
            best = size;
    }
    return best;
}

}  // namespace tovira
