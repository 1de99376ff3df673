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
    m_canvas.clear();
    paintGlobeOverlay(m_canvas, frame, m_flagReady);
    update();
}

QSGNode* GlobeOverlay::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const int64_t started = threadCpuNs();
    auto* node = static_cast<PaintNode*>(old);
    if (!node)
        node = new PaintNode;
    ++m_paintCount;
    node->update(m_canvas.batches(), window());
    globeStats().overlaySyncNs += threadCpuNs() - started;
    return node;
}

}  // namespace tovira
