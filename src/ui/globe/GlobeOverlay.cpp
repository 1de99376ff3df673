/*
 * Paints each frame into a canvas as soon as it is set, then passes the finished batches to a
 * scene graph node when Qt synchronises the item.
 */
#include "GlobeOverlay.h"

#include "GlobeOverlayPainter.h"
#include "GlobeStats.h"
#include "PaintNode.h"

namespace tovira {

GlobeOverlay::GlobeOverlay(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void GlobeOverlay::setFrame(OverlayFrame frame)
{
    // Otherwise the previous frame's shapes would remain.
    m_canvas.clear();
    paintGlobeOverlay(m_canvas, frame, m_flagReady);
    update();
}

QSGNode* GlobeOverlay::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const GlobeTimer timer(globeStats().overlaySyncNs);
    auto* node = static_cast<PaintNode*>(old);
    if (!node)
        node = new PaintNode;
    ++m_paintCount;
    node->update(m_canvas.batches(), window());
    return node;
}

}  // namespace tovira
