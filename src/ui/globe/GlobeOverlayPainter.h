#pragma once

#include "GlobeOverlay.h"

namespace tovira {

// Route, boat, markers, clusters, arrival burst and label chips of one frame.
void paintGlobeOverlay(PaintCanvas& canvas, const OverlayFrame& frame,
                       const std::function<void()>& flagReady);

}  // namespace tovira
