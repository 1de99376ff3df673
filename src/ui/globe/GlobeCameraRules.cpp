/*
 * Holds the arithmetic that turns places and gestures into globe cameras. Each function takes a
 * camera or sizes and returns a new value, with no state kept between calls. The camera functions
 * finish in normalizeCamera, which limits pitch and radius, except for a fling step without
 * advance, which returns its input. Radii are in pixels and scale with baseRadius, while angles
 * are in degrees.
 */
#include "GlobeCameraRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovira {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;  // 57.29577951308232

double clampRadius(double radius, double baseRadius)
{
    return std::clamp(radius, 0.62 * baseRadius, 4.5 * baseRadius);
}

}  // namespace

double globeBaseRadius(double width, double height, double topInset, double bottomInset)
{
    // For a 400 x 800 view with insets of 100 and 200, the width allows 176 and the height 230, so
    // the result is 176. The floor of 110 wins in tiny views, even if the globe then overflows
    // them.
    return std::max(110.0, std::min(0.44 * width, 0.46 * (height - topInset - bottomInset)));
}

double fitRadiusFactor(double angle)
{
    return angle < 25 ? 1.35 : angle < 60 ? 1.1 : 1.0;
}

GlobeCamera fitCamera(const QString& userCode, const QString& nodeCode, double baseRadius)
{
    const auto u = countryVector(userCode);
    const auto n = countryVector(nodeCode);
    GlobeVector target;
    double radius = baseRadius;
    if (u && n) {
        target = slerpVector(*u, *n, 0.5);
        // Rounding can push the dot product of two unit vectors just past 1, where acos would
        // return NaN.
        const double angle =
            std::acos(std::clamp(dotVector(*u, *n), -1.0, 1.0)) * kDegreesPerRadian;
        radius = fitRadiusFactor(angle) * baseRadius;
    } else if (u || n) {
        target = u ? *u : *n;
    } else {
        return normalizeCamera(GlobeCamera(110, 22, baseRadius), baseRadius);
    }
    const double yaw = std::atan2(target.y, target.x) * kDegreesPerRadian;
    // Aiming 4 degrees below the target puts it slightly above the middle of the screen.
    const double pitch = std::asin(std::clamp(target.z, -1.0, 1.0)) * kDegreesPerRadian - 4;
    return normalizeCamera(GlobeCamera(yaw, pitch, radius), baseRadius);
}

double markerScale(double radius, double baseRadius)
{
    const double r = radius / baseRadius;
    // Both branches give 1 at r = 1, so the size doesn't jump there. At r = 2 the scale is about
    // 0.90.
    if (r > 1)
        return std::clamp(std::pow(r, -0.15), 0.8, 1.0);
    return std::clamp(std::pow(r, 0.85), 0.65, 1.0);
}

GlobeCamera dragCamera(const GlobeCamera& start, QPointF delta, double scaleFactor,
                       double baseRadius)
{
    const double radius = clampRadius(start.radius() * scaleFactor, baseRadius);
    // One pixel at the globe's centre spans 1 / radius radians, so the surface follows the finger
    // there: at radius 200 a pixel turns it by about 0.29 degrees. The radius after the pinch is
    // used.
    const double k = kDegreesPerRadian / radius;
    return normalizeCamera(
        GlobeCamera(start.yaw() - delta.x() * k, start.pitch() + delta.y() * k, radius),
        baseRadius);
}

GlobeCamera wheelCamera(const GlobeCamera& camera, double deltaY, double baseRadius)
{
    // The exponential makes equal steps up and down cancel out, as long as no limit is hit: a
    // deltaY of 120 multiplies the radius by about 0.83.
    const double radius = clampRadius(camera.radius() * std::exp(-0.0016 * deltaY), baseRadius);
    return normalizeCamera(GlobeCamera(camera.yaw(), camera.pitch(), radius), baseRadius);
}

GlobeCamera doubleTapTarget(const GlobeCamera& camera, double baseRadius)
{
    const double radius = camera.radius() < 2.2 * baseRadius ? 2 * camera.radius() : baseRadius;
    return normalizeCamera(GlobeCamera(camera.yaw(), camera.pitch(), radius), baseRadius);
}

double flingPosition(double seconds)
{
    // This is the integral of 0.12^t from 0 to seconds: about 0.415 after 1 s, approaching about
    // 0.47, so a fling's total travel is bounded.
    return (std::pow(0.12, seconds) - 1) / std::log(0.12);
}

GlobeCamera flingStep(const GlobeCamera& camera, QPointF velocity, double delta, double baseRadius)
{
    if (delta <= 0)
        return camera;
    const double k = kDegreesPerRadian / camera.radius();
    return normalizeCamera(
        GlobeCamera(camera.yaw() - velocity.x() * delta * k * 1.2,
                    camera.pitch() + velocity.y() * delta * k * 1.2, camera.radius()),
        baseRadius);
}

}  // namespace tovira
