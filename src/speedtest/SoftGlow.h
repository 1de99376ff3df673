#pragma once

#include <QImage>

#include <functional>

class QPainter;

namespace tovira {

// Blurs an image in place (three box passes, close to a Gaussian of that sigma,
// in pixels of the image).
void blurImage(QImage& image, double sigma);

// Paints a shape into a transparent image with room for its blur, and blurs it:
// done once per size and colour, then drawn as it stands. `paint` draws in
// logical coordinates of `logicalSize`; the margin is added on every side.
QImage renderGlow(const QSizeF& logicalSize, double margin, double devicePixelRatio, double sigma,
                  const std::function<void(QPainter&)>& paint);

}  // namespace tovira
