#pragma once

#include "PaintCanvas.h"

#include <QHash>
#include <QSGNode>

#include <memory>

class QQuickWindow;
class QSGTexture;

namespace tovira {

// Scene-graph nodes for the batches of a PaintCanvas; child nodes and the
// textures of the pictures still drawn are kept from frame to frame.
class PaintNode : public QSGNode {
public:
    PaintNode() = default;
    ~PaintNode() override;

    void update(std::vector<PaintBatch>& batches, QQuickWindow* window);

private:
    QSGTexture* textureFor(const QImage& image, QQuickWindow* window,
                           QHash<qint64, QSGTexture*>& previous);

    QHash<qint64, QSGTexture*> m_textures;
};

}  // namespace tovira
