#pragma once

#include "GlobeGeometry.h"
#include "LandMask.h"

#include <QQuickItem>

#include <memory>

namespace tovira {

// The bottom layer of the globe view: space, stars, glow, the sphere and its
// land. Redrawn only when the camera, the centre, the size or the glow change.
class GlobeLayer : public QQuickItem {
    Q_OBJECT

public:
    explicit GlobeLayer(QQuickItem* parent = nullptr);

    // land: how far the land has faded in (0 to 1).
    void setFrame(const GlobeCamera& camera, QPointF centre, double glow, double land);
    // The land mask with its levels; until it is given the sphere has no land.
    void setLandMask(std::shared_ptr<const LandMaskLevels> mask);
    const GlobeCamera& camera() const { return m_camera; }
    QPointF centre() const { return m_centre; }
    double glow() const { return m_glow; }
    // Frames this layer has asked for, for tests and benchmarks.
    int paintCount() const { return m_paintCount; }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    GlobeCamera m_camera;
    QPointF m_centre;
    double m_glow = 0;
    double m_land = 0;
    std::shared_ptr<const LandMaskLevels> m_mask;
    bool m_maskChanged = false;
    int m_paintCount = 0;
};

}  // namespace tovira
