/*
 * Renders a shape into a transparent image and softens it with repeated box blurs. renderGlow
 * sizes the image, lets the callback paint and passes the result to blurImage, which bounces the
 * pixels between two buffers through boxPassTransposed.
 */
#include "speedtest/SoftGlow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovira {
namespace {

// One horizontal box pass of radius r over premultiplied pixels, written
// transposed so that the next call blurs the other direction.
void boxPassTransposed(const QImage& source, QImage& target, int r)
{
    const int w = source.width();
    const int h = source.height();
    const int window = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // Running sums over the window make the cost per pixel independent of the radius.
        int a = 0, red = 0, g = 0, b = 0;
        auto add = [&](int x, int sign) {
            const QRgb p = in[std::clamp(x, 0, w - 1)];
            a += sign * qAlpha(p);
            red += sign * qRed(p);
            g += sign * qGreen(p);
            b += sign * qBlue(p);
        };
        // Positions outside the row repeat its edge pixel: with r 2, the first window counts pixel
        // 0 three times.
        for (int x = -r; x <= r; ++x) add(x, 1);
        for (int x = 0; x < w; ++x) {
            auto* out = reinterpret_cast<QRgb*>(target.scanLine(x));
            out[y] = qRgba(red / window, g / window, b / window, a / window);
            add(x + r + 1, 1);
            add(x - r, -1);
        }
    }
}

}  // namespace

void blurImage(QImage& image, double sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    // The passes read pixels as 32-bit QRgb, and premultiplied colour keeps transparent pixels
    // from tinting the average.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of this width approach the Gaussian's variance.
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    // Width and height are swapped because each pass writes row y of its source as column y.
    QImage transposed(image.height(), image.width(), QImage::Format_ARGB32_Premultiplied);
    // Two calls blur both directions and turn the image back, so it ends each round upright.
    for (int pass = 0; pass < 3; ++pass) {
        boxPassTransposed(image, transposed, r);
        boxPassTransposed(transposed, image, r);
    }
}

QImage renderGlow(const QSizeF& logicalSize, double margin, double devicePixelRatio, double sigma,
                  const std::function<void(QPainter&)>& paint)
{
    const QSize pixels(
        (QSizeF(logicalSize.width() + 2 * margin, logicalSize.height() + 2 * margin) *
         devicePixelRatio)
            .toSize());
    // A zero size would give a null image that cannot be painted on.
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are blurred.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.translate(margin, margin);
        paint(painter);
    }
    // Sigma comes in logical units: 6 at a ratio of 2 blurs by 12 pixels.
    blurImage(image, sigma * devicePixelRatio);
    // Set last, since a painter would apply this ratio on top of the explicit scale above.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

}  // namespace tovira
