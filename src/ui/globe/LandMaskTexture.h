#pragma once

#include <QImage>
#include <QSGTexture>

class QRhiTexture;

namespace tovira {

// The land mask on the GPU: one 8-bit channel with its mipmaps, so that the
// coast stays smooth however small the globe is drawn. Where the graphics
// back end has no one-channel format, the same values go into four channels.
class LandMaskTexture : public QSGTexture {
public:
    explicit LandMaskTexture(QImage mask);
    ~LandMaskTexture() override;

    qint64 comparisonKey() const override;
    QRhiTexture* rhiTexture() const override { return m_texture; }
    QSize textureSize() const override { return m_size; }
    bool hasAlphaChannel() const override { return false; }
    bool hasMipmaps() const override { return true; }
    void commitTextureOperations(QRhi* rhi, QRhiResourceUpdateBatch* updates) override;

private:
    QImage m_mask;  // until it is uploaded
    QSize m_size;
    QRhiTexture* m_texture = nullptr;
};

}  // namespace tovira
