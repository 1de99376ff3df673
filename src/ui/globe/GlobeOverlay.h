#pragma once

#include "GlobeGeometry.h"
#include "GlobeMarkers.h"
#include "PaintCanvas.h"

#include <QQuickItem>

#include <functional>

namespace tovira {

// What the overlay draws in one frame.
struct OverlayFrame {
    QString userCode;
    QString nodeCode;
    bool connected = false;
    bool connecting = false;
    GlobeCamera camera;
    QPointF centre;
    std::vector<MarkerGroup> groups;
    double time = 0;
    double progress = 0;
    double markerScale = 1;
    double arrival = 0;
};

// The upper layer of the globe view: route, boat, markers, burst and labels,
// drawn anew for every frame it is given.
class GlobeOverlay : public QQuickItem {
    Q_OBJECT

public:
    explicit GlobeOverlay(QQuickItem* parent = nullptr);

    void setFrame(OverlayFrame frame);
    // Called when a flag picture becomes ready, so the view draws again.
    void setFlagReady(std::function<void()> ready) { m_flagReady = std::move(ready); }
    int paintCount() const { return m_paintCount; }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    PaintCanvas m_canvas;
    std::function<void()> m_flagReady;
    int m_paintCount = 0;
};

}  // namespace tovira
