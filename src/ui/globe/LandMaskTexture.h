#pragma once

#include "LandMask.h"

#include <QSGTexture>

#include <memory>

class QRhiTexture;

namespace tovira {

// The land mask on the GPU: one 8-bit channel with its mipmaps, so that the
// coast stays smooth however small the globe is drawn. The levels come made
// (see landMask()), so the render thread only uploads them. Where the graphics
// back end has no one-channel format, the same values go into four channels.
class LandMaskTexture : public QSGTexture {
public:
    explicit LandMaskTexture(std::shared_ptr<const LandMaskLevels> levels);
    ~LandMaskTexture() override;

    qint64 comparisonKey() const override;
    QRhiTexture* rhiTexture() const override { return m_texture; }
    QSize textureSize() const override { return m_size; }
    bool hasAlphaChannel() const override { return false; }
    bool hasMipmaps() const override { return true; }
    void commitTextureOperations(QRhi* rhi, QRhiResourceUpdateBatch* updates) override;

private:
    std::shared_ptr<const LandMaskLevels> m_levels;  // until they are uploaded
    QSize m_size;
    QRhiTexture* m_texture = nullptr;
};

}  // namespace tovira
