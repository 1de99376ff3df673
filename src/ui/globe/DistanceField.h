#pragma once

#include <QImage>

namespace tovira {

// The signed distance field of a two-valued picture (inside: non-zero bytes of
// a Format_Grayscale8 image), one texel per factor x factor block of pixels:
// the distance from the block's centre to the edge between inside and outside
// (the mean over the pixels there), positive inside, mapped so that 0.5 (127.5) lies on the edge
// and 0 and 255 lie spread texels out and in. Bilinear filtering then keeps the edge sharp far
// closer up than a coverage mask of the same size would.
QImage signedDistanceField(const QImage& inside, int factor, double spread);

}  // namespace tovira
