/*
 * Takes the land mask from shared images in memory to a mipmapped texture on the GPU. The
 * constructor keeps the levels and takes the size from the largest; the first
 * commitTextureOperations() creates the texture and queues one upload per level. Until then
 * rhiTexture() is null, and afterwards further calls return at once.
 */
#include "LandMaskTexture.h"

#include <QtGui/private/qrhi_p.h>

#include <algorithm>
#include <vector>

namespace tovira {

LandMaskTexture::LandMaskTexture(std::shared_ptr<const LandMaskLevels> levels)
    : m_levels(std::move(levels))
    , m_size(m_levels && !m_levels->empty() ? m_levels->front().size() : QSize())
{
    setFiltering(Linear);
    setMipmapFiltering(Linear);
    // Longitude goes on across the left and right edges of the map, whereas latitude ends at the
    // poles.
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
    if (m_texture || !m_levels || m_levels->empty())
        return;
    QRhiTexture::Format format = QRhiTexture::R8;
    if (!rhi->isTextureFormatSupported(format))
        format = QRhiTexture::RGBA8;
    auto* texture = rhi->newTexture(format, m_size, 1, QRhiTexture::MipMapped);
    if (!texture->create()) {
        delete texture;
        // With the levels gone, later calls return at the first test, so a failed creation is not
        // tried again.
        m_levels.reset();
        return;
    }
    m_texture = texture;
    // The images are shared with the upload, not copied.
    std::vector<QRhiTextureUploadEntry> entries;
    // A 2048 x 1024 mask has 12 levels by either count.
    const int count = std::min(rhi->mipLevelsForSize(m_size), int(m_levels->size()));
    for (int level = 0; level < count; ++level) {
        const QImage& pixels = (*m_levels)[size_t(level)];
        entries.emplace_back(
            0, level,
            QRhiTextureSubresourceUploadDescription(
                format == QRhiTexture::R8 ? pixels
                                          : pixels.convertToFormat(QImage::Format_RGBA8888)));
    }
    QRhiTextureUploadDescription description;
    description.setEntries(entries.cbegin(), entries.cend());
    updates->uploadTexture(m_texture, description);
    // The GPU holds the mask now.
    m_levels.reset();
}

}  // namespace tovira
