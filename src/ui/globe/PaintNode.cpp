#include "PaintNode.h"

#include "GlobeMaterials.h"

#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace tovira {

namespace {

const QSGGeometry::AttributeSet& paintAttributes()
{
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType,
                                                        QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 4, QSGGeometry::UnsignedByteType,
                                                        QSGGeometry::ColorAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::UnsignedByteType,
                                                        QSGGeometry::ColorAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 2, QSGGeometry::FloatType,
                                                        QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(4, 2, QSGGeometry::FloatType,
                                                        QSGGeometry::TexCoord1Attribute),
    };
    static const QSGGeometry::AttributeSet set = {5, sizeof(PaintVertex), attributes};
    return set;
}

// Shapes index their vertices with 16 bits where they can: the renderer only
// merges nodes with 16-bit indices into one draw, and a frame of the overlay
// has dozens of shape batches between its pictures. Unmerged, each is a draw
// and a vertex and index buffer of its own, every frame. The largest 16-bit
// value may stand for a restart of the primitive, so it is never an index.
enum NodeKind { ShapeKind = 1, ImageKind = 2, WideShapeKind = 3 };

NodeKind nodeKindFor(const PaintBatch& batch)
{
    if (!batch.image.isNull())
        return ImageKind;
    return batch.vertices.size() <= std::numeric_limits<quint16>::max() ? ShapeKind : WideShapeKind;
}

class BatchNode : public QSGGeometryNode {
public:
    explicit BatchNode(NodeKind k) : kind(k) {}
    NodeKind kind;
};

BatchNode* makeShapeNode(NodeKind kind)
{
    auto* node = new BatchNode(kind);
    auto* geometry = new QSGGeometry(
        paintAttributes(), 0, 0,
        kind == ShapeKind ? QSGGeometry::UnsignedShortType : QSGGeometry::UnsignedIntType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(new PaintMaterial);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

BatchNode* makeImageNode()
{
    auto* node = new BatchNode(ImageKind);
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0, 0,
                                     QSGGeometry::UnsignedShortType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    auto* material = new QSGTextureMaterial;
    material->setFiltering(QSGTexture::Linear);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

}  // namespace

PaintNode::~PaintNode()
{
    qDeleteAll(m_textures);
}

QSGTexture* PaintNode::textureFor(const QImage& image, QQuickWindow* window,
                                  QHash<qint64, QSGTexture*>& previous)
{
    auto it = m_textures.constFind(image.cacheKey());
    if (it != m_textures.cend())
        return *it;
    if (QSGTexture* kept = previous.take(image.cacheKey())) {
        m_textures.insert(image.cacheKey(), kept);
        return kept;
    }
    // Labels and flags are small: they go into the window's shared texture,
    // rather than each into one of its own, so that they are drawn together.
    const QQuickWindow::CreateTextureOptions options(QQuickWindow::TextureHasAlphaChannel |
                                                     QQuickWindow::TextureCanUseAtlas);
    QSGTexture* texture = window->createTextureFromImage(image, options);
    texture->setFiltering(QSGTexture::Linear);
    m_textures.insert(image.cacheKey(), texture);
    return texture;
}

void PaintNode::update(std::vector<PaintBatch>& batches, QQuickWindow* window)
{
    // A picture this frame does not draw gives its texture up: labels come
    // anew at every zoom step and every figure, and would otherwise fill the
    // window's shared texture for good.
    QHash<qint64, QSGTexture*> previous = std::exchange(m_textures, {});
    QSGNode* child = firstChild();
    for (PaintBatch& batch : batches) {
        const NodeKind kind = nodeKindFor(batch);
        auto* node = static_cast<BatchNode*>(child);
        if (!node || node->kind != kind) {
            BatchNode* fresh = kind == ImageKind ? makeImageNode() : makeShapeNode(kind);
            if (node)
                insertChildNodeBefore(fresh, node);
            else
                appendChildNode(fresh);
            node = fresh;
        }
        child = node->nextSibling();
        QSGGeometry* g = node->geometry();
        if (kind != ImageKind) {
            g->allocate(int(batch.vertices.size()), int(batch.indices.size()));
            std::memcpy(g->vertexData(), batch.vertices.data(),
                        batch.vertices.size() * sizeof(PaintVertex));
            if (kind == ShapeKind)
                std::copy(batch.indices.begin(), batch.indices.end(), g->indexDataAsUShort());
            else
                std::memcpy(g->indexData(), batch.indices.data(), batch.indices.size() * 4);
        } else {
            QSGTexture* texture = textureFor(batch.image, window, previous);
            static_cast<QSGTextureMaterial*>(node->material())->setTexture(texture);
            const QRectF sub = texture->normalizedTextureSubRect();
            const QSizeF size = batch.image.size();
            g->allocate(int(4 * batch.quads.size()), int(6 * batch.quads.size()));
            auto* v = g->vertexDataAsTexturedPoint2D();
            quint16* idx = g->indexDataAsUShort();
            for (size_t q = 0; q < batch.quads.size(); ++q) {
                const TexturedQuad& quad = batch.quads[q];
                const double l = quad.source.left() / size.width();
                const double r = quad.source.right() / size.width();
                const double t = quad.source.top() / size.height();
                const double b = quad.source.bottom() / size.height();
                const QPointF uv[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
                for (int k = 0; k < 4; ++k) {
                    v[4 * q + k].set(float(quad.corners[k].x()), float(quad.corners[k].y()),
                                     float(sub.x() + uv[k].x() * sub.width()),
                                     float(sub.y() + uv[k].y() * sub.height()));
                }
                const quint16 base = quint16(4 * q);
                const quint16 order[6] = {0, 1, 2, 0, 2, 3};
                for (int k = 0; k < 6; ++k) idx[6 * q + k] = quint16(base + order[k]);
            }
            node->markDirty(QSGNode::DirtyMaterial);
        }
        node->markDirty(QSGNode::DirtyGeometry);
    }
    // Drop the nodes this frame did not use.
    while (child) {
        QSGNode* next = child->nextSibling();
        removeChildNode(child);
        delete child;
        child = next;
    }
    qDeleteAll(previous);
}

}  // namespace tovira
