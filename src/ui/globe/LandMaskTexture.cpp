#include "LandMaskTexture.h"

#include <QtGui/private/qrhi_p.h>

#include <algorithm>
#include <vector>

namespace tovira {

namespace {

// The next smaller mipmap level: each texel the mean of the 2 x 2 below it.
QImage halved(const QImage& level)
{
    const int w = std::max(1, level.width() / 2), h = std::max(1, level.height() / 2);
    QImage next(w, h, QImage::Format_Grayscale8);
    const int right = level.width() - 1, bottom = level.height() - 1;
    for (int y = 0; y < h; ++y) {
        const uchar* top = level.constScanLine(std::min(2 * y, bottom));
        const uchar* below = level.constScanLine(std::min(2 * y + 1, bottom));
        uchar* out = next.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int a = std::min(2 * x, right), b = std::min(2 * x + 1, right);
            out[x] = uchar((top[a] + top[b] + below[a] + below[b] + 2) / 4);
        }
    }
    return next;
}

}  // namespace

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
    if (!rhi->isTextureFormatSupported(format))
        format = QRhiTexture::RGBA8;
    auto* texture = rhi->newTexture(format, m_size, 1, QRhiTexture::MipMapped);
    if (!texture->create()) {
        delete texture;
        m_mask = {};
        return;
    }
    m_texture = texture;
    // The levels are made here, in a few milliseconds, rather than by the back
    // end: Mesa's software rasteriser spends far longer on them, delaying the
    // frame that first shows the land.
    std::vector<QRhiTextureUploadEntry> levels;
    const int count = rhi->mipLevelsForSize(m_size);
    for (int level = 0; level < count; ++level) {
        if (level > 0)
            pixels = halved(pixels);
        const QImage upload =
            format == QRhiTexture::R8 ? pixels : pixels.convertToFormat(QImage::Format_RGBA8888);
        levels.emplace_back(0, level, QRhiTextureSubresourceUploadDescription(upload));
    }
    QRhiTextureUploadDescription description;
    description.setEntries(levels.cbegin(), levels.cend());
    updates->uploadTexture(m_texture, description);
    // The GPU holds the mask now.
    m_mask = {};
}

}  // namespace tovira
