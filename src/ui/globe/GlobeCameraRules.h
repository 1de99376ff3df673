#pragma once

#include "GlobeGeometry.h"

#include <QPointF>
#include <QString>

namespace tovira {

// The globe's radius for a view size and the insets the page covers.
double globeBaseRadius(double width, double height, double topInset, double bottomInset);

// How much closer the camera comes for two places an angle (degrees) apart.
double fitRadiusFactor(double angleDegrees);

// The camera that shows the user's and the node's countries together.
GlobeCamera fitCamera(const QString& userCode, const QString& nodeCode, double baseRadius);

// Markers shrink a little when zooming in and more when zooming out.
double markerScale(double radius, double baseRadius);

// A drag of delta pixels with a pinch of scaleFactor since the gesture began.
GlobeCamera dragCamera(const GlobeCamera& start, QPointF delta, double scaleFactor,
                       double baseRadius);

// One wheel step; positive deltaY (scrolling down) zooms out.
GlobeCamera wheelCamera(const GlobeCamera& camera, double deltaY, double baseRadius);

// Where a double tap glides: twice as close, or back to the base radius once
// past 2.2 times it.
GlobeCamera doubleTapTarget(const GlobeCamera& camera, double baseRadius);

// The fling's distance in release-speed seconds after s seconds: speed 1 at the
// release, falling to 12 % each second.
double flingPosition(double seconds);

// A fling step of delta (in release-speed seconds) at velocity pixels per second.
GlobeCamera flingStep(const GlobeCamera& camera, QPointF velocity, double delta, double baseRadius);

// Below this release speed (pixels per second) the globe stops at once.
inline constexpr double kFlingMinimumSpeed = 80;

}  // namespace tovira
