#include "LandMaskTexture.h"

#include <QtGui/private/qrhi_p.h>

namespace tovira {

LandMaskTexture::LandMaskTexture(QImage mask) : m_mask(std::move(mask)), m_size(m_mask.size())
{
    setFiltering(Linear);
    setMipmapFiltering(Linear);
    setHorizontalWrapMode(Repeat);
    setVerticalWrapMode(ClampToEdge);
}

LandMaskTexture::~LandMaskTexture()
{
    delete m_texture;
}

qint64 LandMaskTexture::comparisonKey() const
{
    return qint64(quintptr(this));
}

void LandMaskTexture::commitTextureOperations(QRhi* rhi, QRhiResourceUpdateBatch* updates)
{
    if (m_texture || m_mask.isNull())
        return;
    QRhiTexture::Format format = QRhiTexture::R8;
    QImage pixels = m_mask.convertToFormat(QImage::Format_Grayscale8);
    if (!rhi->isTextureFormatSupported(format)) {
        format = QRhiTexture::RGBA8;
        pixels = pixels.convertToFormat(QImage::Format_RGBA8888);
    }
    auto* texture = rhi->newTexture(format, m_size, 1,
                                    QRhiTexture::MipMapped | QRhiTexture::UsedWithGenerateMips);
    if (!texture->create()) {
        delete texture;
        m_mask = {};
        return;
    }
    m_texture = texture;
    updates->uploadTexture(m_texture, pixels);
    updates->generateMips(m_texture);
    // The GPU holds the mask now.
    m_mask = {};
}

}  // namespace tovira
