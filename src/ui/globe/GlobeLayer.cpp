/*
 * Keeps a small scene graph for the bottom of the globe view: a painted backdrop, a ring of glow
 * and the sphere, the last two being triangle strips coloured by shader materials. The item's
 * setters merely store state and request an update. Qt then calls updatePaintNode, which copies
 * that state into nodes that live from frame to frame and are rewritten in place. The land mask
 * takes a path of its own, and its texture is rebuilt when the mask was replaced or the nodes are
 * new.
 */
#include "GlobeLayer.h"

#include "GlobeMaterials.h"
#include "GlobePainter.h"
#include "GlobeStats.h"
#include "LandMaskTexture.h"
#include "PaintNode.h"

#include <QQuickWindow>
#include <QSGGeometryNode>

namespace tovira {

namespace {

bool hasLand(const std::shared_ptr<const LandMaskLevels>& mask)
{
    return mask && !mask->empty();
}

// Sides of the polygons round the sphere and its glow: at the radii the globe
// is drawn at, their edges stray a fraction of a pixel from the circles.
constexpr int kShapeSides = 64;

// A shape drawn with one of the globe's materials, whose shader works out the
// picture from the pixel's position alone.
class ShapeNode : public QSGGeometryNode {
public:
    // The geometry is a member, so OwnsGeometry stays unset and the node will not try to delete
    // it; the material comes from new and is handed over with OwnsMaterial.
    explicit ShapeNode(QSGMaterial* material)
        : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 0)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        setGeometry(&m_geometry);
        setMaterial(material);
        setFlag(OwnsMaterial);
    }
    void setStrip(const std::vector<QPointF>& strip)
    {
        // Storage is reallocated when the vertex count changes; otherwise the old vertices are
        // overwritten.
        if (m_geometry.vertexCount() != int(strip.size()))
            m_geometry.allocate(int(strip.size()));
        QSGGeometry::Point2D* v = m_geometry.vertexDataAsPoint2D();
        for (size_t i = 0; i < strip.size(); ++i)
            v[i].set(float(strip[i].x()), float(strip[i].y()));
        // The renderer does not notice writes to vertex data by itself.
        markDirty(DirtyGeometry);
    }

private:
    QSGGeometry m_geometry;
};

class SphereNode : public ShapeNode {
public:
    SphereNode() : ShapeNode(new SphereMaterial) {}
    // The material merely borrows the texture, so the node that made it deletes it.
    ~SphereNode() override { delete m_mask; }
    SphereMaterial* sphere() { return static_cast<SphereMaterial*>(material()); }
    // No mask stands for the sea everywhere.
    void setMask(std::shared_ptr<const LandMaskLevels> mask)
    {
        if (!hasLand(mask)) {
            // One black texel gives the sampler something to bind while there is no land.
            QImage sea(1, 1, QImage::Format_Grayscale8);
            sea.fill(0);
            mask = std::make_shared<const LandMaskLevels>(LandMaskLevels{sea});
        }
        // The material points at the deleted texture until it gets the new one below, so nothing
        // may use the material in between.
        delete m_mask;
        m_mask = new LandMaskTexture(std::move(mask));
        sphere()->mask = m_mask;
        markDirty(DirtyMaterial);
    }

private:
    LandMaskTexture* m_mask = nullptr;
};

// The backdrop, the glow round the sphere and the sphere, bottom to top.
struct LayerRoot : QSGNode {
    LayerRoot()
    {
        // Children are drawn in the order they are appended, and deleting the root deletes them
        // too.
        appendChildNode(backdrop);
        appendChildNode(glow);
        appendChildNode(sphere);
    }

    PaintNode* backdrop = new PaintNode;
    ShapeNode* glow = new ShapeNode(new GlowMaterial);
    SphereNode* sphere = new SphereNode;
};

// The sky's gradient and its stars, round the sphere of radius R.
void paintBackdrop(PaintNode& node, QSizeF size, QPointF centre, double R,
                   const GlobePalette& palette, QQuickWindow* window)
{
    PaintCanvas canvas;
    // The ellipse's radii are 1.8 times the longer side, while no point of the item is more than
    // 1.42 times that side from a centre inside it, so no corner stays bare.
    const double reach = 0.9 * std::max(size.width(), size.height());
    canvas.fillEllipseRadial(centre, 2 * reach, 2 * reach, centre, reach, palette.backgroundInner,
                             palette.backgroundOuter);
    const QColor starColour(200, 220, 255);
    for (const Star& star : starField(size, centre, R))
        canvas.fillEllipse(star.centre, star.radius, star.radius,
                           withOpacity(starColour, star.alpha));
    node.update(canvas.batches(), window);
}

void updateGlow(ShapeNode& node, QPointF centre, double R, const GlobePalette& palette)
{
    auto* glow = static_cast<GlowMaterial*>(node.material());
    glow->radius = float(R);
    glow->centre = centre;
    glow->glow = palette.glow;
    // The glow fades out before 1.42 R; within the rim the sphere covers it.
    node.setStrip(ringStrip(centre, R - 1, 1.42 * R + 1, kShapeSides));
    node.markDirty(QSGNode::DirtyMaterial);
}

void updateSphere(SphereNode& node, const GlobeCamera& camera, QPointF centre,
                  const GlobePalette& palette, float landOpacity)
{
    const double R = camera.radius();
    auto& u = node.sphere()->uniforms;
    u.radius = float(R);
    u.centre = centre;
    u.cosYaw = float(camera.cosYaw());
    u.sinYaw = float(camera.sinYaw());
    u.cosPitch = float(camera.cosPitch());
    u.sinPitch = float(camera.sinPitch());
    u.shadowOffset = landShadowOffset(R);
    u.glow = palette.glow;
    u.sphere0 = palette.sphere0;
    u.sphere1 = palette.sphere1;
    u.sphere2 = palette.sphere2;
    u.landShadow = palette.landShadow;
    u.landFrom = palette.landFrom;
    u.landTo = palette.landTo;
    u.outline = palette.outline;
    u.grid = palette.grid;
    u.landOpacity = landOpacity;
    // The rim's line reaches just past R.
    node.setStrip(discStrip(centre, R + 2, kShapeSides));
    node.markDirty(QSGNode::DirtyMaterial);
}

}  // namespace

GlobeLayer::GlobeLayer(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void GlobeLayer::setFrame(const GlobeCamera& camera, QPointF centre, double glow, double land)
{
    // Exact comparison: a repeated frame asks for no redraw.
    if (camera == m_camera && centre == m_centre && glow == m_glow && land == m_land)
        return;
    m_camera = camera;
    m_centre = centre;
    m_glow = glow;
    m_land = land;
    update();
}

void GlobeLayer::setLandMask(std::shared_ptr<const LandMaskLevels> mask)
{
    m_mask = std::move(mask);
    // The texture is made later, in updatePaintNode, because scene graph objects belong to the
    // render thread.
    m_maskChanged = true;
    update();
}

void GlobeLayer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* GlobeLayer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // Qt blocks the GUI thread during this call, so the members can be read without a lock.
    auto* root = static_cast<LayerRoot*>(old);
    // With no area the nodes are given up; the next call that has a size starts from null and
    // rebuilds them.
    if (width() <= 0 || height() <= 0) {
        delete root;
        return nullptr;
    }
    ++m_paintCount;
    const GlobeTimer timer(globeStats().layerSyncNs);
    if (!root) {
        root = new LayerRoot;
        // A new sphere node has no texture yet, even when the mask itself is unchanged.
        m_maskChanged = true;
    }
    if (m_maskChanged) {
        root->sphere->setMask(m_mask);
        m_maskChanged = false;
    }
    const GlobePalette palette = globePalette(m_glow);
    const double R = m_camera.radius();
    paintBackdrop(*root->backdrop, QSizeF(width(), height()), m_centre, R, palette, window());
    updateGlow(*root->glow, m_centre, R, palette);
    updateSphere(*root->sphere, m_camera, m_centre, palette,
                 !hasLand(m_mask) ? 0.f : float(m_land));
    return root;
}

}  // namespace tovira
