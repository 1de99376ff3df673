#pragma once

#include <QImage>

#include <functional>

namespace tovira {

// The land as an equirectangular mask of one 8-bit channel (land 255, sea 0),
// width x width/2, longitude -180 at the left edge and latitude 90 at the top.
QImage buildLandMask(int width);

// The mask made from the outlines at build time, read from the program's
// resources.
QImage decodeLandMask();

// The mask for the globe, or a null image while it is still being read on a
// worker thread; onReady is called on the GUI thread once it is there. GUI
// thread only.
QImage landMaskImage(std::function<void()> onReady);

}  // namespace tovira
