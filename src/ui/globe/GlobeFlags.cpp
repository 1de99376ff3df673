/*
 * Fetches flag bitmaps and draws them as moving cloth. The overload that takes a code looks up the
 * image and passes it to the one that takes a bitmap, which cuts it into vertical strips and moves
 * each by a travelling sine wave.
 */
#include "GlobeFlags.h"

#include "ui/kit/Flags.h"

#include <cmath>

namespace tovira {

QImage globeFlagImage(const QString& code, const std::function<void()>& onReady)
{
    // For an empty code nothing is requested, so onReady isn't called.
    if (code.isEmpty())
        return {};
    return flagImage(code, onReady);
}

void drawWavingFlag(PaintCanvas& canvas, const QImage& flag, QPointF origin, double width,
                    double height, double amplitude, double time)
{
    if (flag.isNull())
        return;
    // Bitmap coordinates are those of a 128 x 96 picture, whatever its pixel size.
    const double kx = flag.width() / 128.0, ky = flag.height() / 96.0;
    for (int j = 0; j < 14; ++j) {
        const double o = j / 14.0;
        // The phase falls with o, so the waves travel from the pole towards the free edge.
        const double phase = 6 * time - 5 * o;
        // Neighbouring source strips overlap by half a pixel so no seam shows.
        const QRectF source((18 + 92 * o) * kx, 14 * ky, 7.071428571428571 * kx, 68 * ky);
        // The factor o holds the pole edge still and lets the swing grow along the flag: with
        // amplitude 1 and height 50, the strip at o = 0.5 moves up to 7 pixels. The extra 0.35 of
        // width makes neighbouring targets overlap too.
        const QRectF target(origin.x() + o * width,
                            origin.y() + std::sin(phase) * amplitude * o * height * 0.28,
                            width / 14 + 0.35, height);
        canvas.drawImage(flag, source, target);
        if (amplitude > 0) {
            // The shade follows the same wave 1.2 radians ahead, as a white or black veil of at
            // most 13 % opacity.
            const double shade = 0.13 * std::sin(phase + 1.2);
            canvas.fillRect(target,
                            withOpacity(shade > 0 ? Qt::white : Qt::black, std::abs(shade)));
        }
    }
}

void drawWavingFlag(PaintCanvas& canvas, const QString& code, QPointF origin, double width,
                    double height, double amplitude, double time,
                    const std::function<void()>& onReady)
{
    drawWavingFlag(canvas, globeFlagImage(code, onReady), origin, width, height, amplitude, time);
}

}  // namespace tovira
