#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

namespace tovira {

// How many of the mask's texels the distance to the coast runs over before it
// saturates: enough for bilinear filtering to read a true distance at all four
// texels round any point near a coast, and little enough that the coarser
// mipmap levels saturate much as a coverage mask's do, so the small globe keeps
// its straits and capes.
inline constexpr double kLandMaskSpread = 2;

// The land as an equirectangular map of one 8-bit channel, width x width/2,
// longitude -180 at the left edge and latitude 90 at the top: land 255, sea 0,
// every pixel whose centre lies on land, and margin more columns either side
// (the map continues round the globe).
QImage rasterizeLand(int width, int margin = 0);

// The land mask the globe draws: the signed distance to the coast over a map
// like rasterizeLand's (0.5 on the coast, rising inland; see kLandMaskSpread),
// drawn from a finer rasterisation so that coasts fall within a fraction of a
// texel. Bilinear filtering of it keeps coasts sharp when zoomed in.
QImage buildLandMask(int width);

// The mask made from the outlines at build time, read from the program's
// resources.
QImage decodeLandMask();

// A mask with its mipmap levels, largest first, down to one texel: each texel
// the mean of the 2 x 2 of the level above (the last row or column repeated
// where a side is odd).
using LandMaskLevels = std::vector<QImage>;
LandMaskLevels landMaskLevels(QImage mask);

// The mask for the globe with its levels, or null while it is still being read
// and filtered down on a worker thread; onReady is called on the GUI thread once
// it is there. GUI thread only.
std::shared_ptr<const LandMaskLevels> landMask(std::function<void()> onReady);

// Whether a globe has asked for the mask in this process (it is there, or being
// read). GUI thread only.
bool landMaskAsked();

}  // namespace tovira
