#pragma once

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace tovira {

// A point on the unit sphere: x towards latitude 0 / longitude 0, y towards
// longitude 90 east, z towards the north pole.
struct GlobeVector {
    double x = 1;
    double y = 0;
    double z = 0;

    static GlobeVector fromLatLon(double latitude, double longitude);
    bool operator==(const GlobeVector&) const = default;
};

// The view of the globe: the longitude (yaw) and latitude (pitch) facing the
// viewer, in degrees, and the globe's radius on screen in pixels. Immutable, so
// the sines and cosines are taken once.
class GlobeCamera {
public:
    GlobeCamera(double yaw = 110, double pitch = 22, double radius = 160);

    double yaw() const { return m_yaw; }
    double pitch() const { return m_pitch; }
    double radius() const { return m_radius; }
    double cosYaw() const { return m_cosYaw; }
    double sinYaw() const { return m_sinYaw; }
    double cosPitch() const { return m_cosPitch; }
    double sinPitch() const { return m_sinPitch; }

    bool operator==(const GlobeCamera& other) const
    {
        return m_yaw == other.m_yaw && m_pitch == other.m_pitch && m_radius == other.m_radius;
    }

private:
    double m_yaw;
    double m_pitch;
    double m_radius;
    double m_cosYaw;
    double m_sinYaw;
    double m_cosPitch;
    double m_sinPitch;
};

struct ScreenProjection {
    QPointF point;
    // Cosine of the angle to the point facing the viewer: 1 at the centre of
    // the disc, 0 on the rim, negative on the far side.
    double depth = 0;
};

// The marker point of a country code (either case); none for an empty or
// unknown code.
std::optional<GlobeVector> countryVector(const QString& code);

double dotVector(const GlobeVector& a, const GlobeVector& b);
GlobeVector slerpVector(const GlobeVector& a, const GlobeVector& b, double f);

// Pitch within [-70, 75], radius within [0.62, 4.5] x baseRadius; yaw is kept
// as it is (never wrapped).
GlobeCamera normalizeCamera(const GlobeCamera& camera, double baseRadius);

// Between two cameras, yaw the short way round; no limits applied.
GlobeCamera lerpCamera(const GlobeCamera& from, const GlobeCamera& to, double f);

ScreenProjection projectToScreen(const GlobeVector& v, const GlobeCamera& camera,
                                 const QPointF& centre, double lift = 1);

QPointF globeCenter(double width, double height, double topInset, double bottomInset);

// Triangle strips for the globe's shapes, so that the pixels its shaders work
// on are those that can show something. A polygon of the given sides round
// the circle of radius outside (every point of the circle within it) ...
std::vector<QPointF> discStrip(QPointF centre, double outside, int sides);
// ... and the ring between a polygon within the circle of radius inside (none
// of it beyond that circle) and one round the circle of radius outside.
std::vector<QPointF> ringStrip(QPointF centre, double inside, double outside, int sides);

}  // namespace tovira
