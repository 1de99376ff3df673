/*
 * Provides the geometry of the globe: places as unit vectors, the camera, the projection to the
 * screen, and triangle strips for discs and rings. A country code becomes a vector through a table
 * built on first use, and projectToScreen turns that vector into a screen point and a depth using
 * the sines and cosines stored in the camera. Latitude, longitude, yaw and pitch are in degrees,
 * and functions convert them to radians where needed.
 */
#include "GlobeGeometry.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovira {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

struct CountryCenter {
    const char* code;
    double latitude;
    double longitude;
};

// Where each country's marker stands.
constexpr CountryCenter kCountryCenters[] = {
    {"HK", 22.3, 114.2},  {"MO", 22.2, 113.5},  {"TW", 23.7, 121.0},  {"CN", 34.5, 108.0},
    {"JP", 36.2, 138.3},  {"KR", 36.5, 127.9},  {"SG", 1.35, 103.8},  {"MY", 3.1, 101.7},
    {"TH", 13.7, 100.5},  {"VN", 16.0, 106.0},  {"PH", 13.0, 122.0},  {"ID", -2.5, 118.0},
    {"KH", 12.5, 105.0},  {"MM", 19.7, 96.0},   {"LA", 18.0, 103.0},  {"IN", 21.0, 78.0},
    {"BD", 23.7, 90.4},   {"PK", 30.0, 70.0},   {"NP", 28.2, 84.0},   {"LK", 7.8, 80.7},
    {"MN", 46.8, 103.0},  {"KZ", 48.0, 67.0},   {"AE", 24.3, 54.4},   {"SA", 24.0, 45.0},
    {"IL", 31.5, 34.8},   {"TR", 39.0, 35.0},   {"EG", 26.8, 30.8},   {"ZA", -29.0, 24.0},
    {"NG", 9.0, 8.0},     {"KE", 0.2, 37.9},    {"US", 39.0, -98.0},  {"CA", 56.0, -106.0},
    {"MX", 23.0, -102.0}, {"BR", -10.0, -52.0}, {"AR", -34.0, -64.0}, {"CL", -33.0, -71.0},
    {"CO", 4.6, -74.0},   {"PE", -10.0, -76.0}, {"GB", 53.0, -1.5},   {"IE", 53.4, -8.0},
    {"DE", 51.0, 10.0},   {"FR", 46.5, 2.5},    {"NL", 52.2, 5.3},    {"BE", 50.6, 4.6},
    {"IT", 42.8, 12.5},   {"ES", 40.3, -3.7},   {"PT", 39.5, -8.0},   {"CH", 46.8, 8.2},
    {"AT", 47.5, 14.5},   {"SE", 62.0, 15.0},   {"NO", 61.0, 9.0},    {"FI", 63.0, 26.0},
    {"DK", 56.0, 10.0},   {"PL", 52.0, 19.0},   {"CZ", 49.8, 15.5},   {"HU", 47.2, 19.5},
    {"RO", 46.0, 25.0},   {"GR", 39.0, 22.0},   {"UA", 49.0, 32.0},   {"RU", 56.0, 38.0},
    {"AU", -25.0, 134.0}, {"NZ", -41.0, 174.0}, {"AQ", -72.0, 25.0},
};

const QHash<QString, GlobeVector>& centerTable()
{
    // Built once, on the first call, and C++ guarantees that the initialisation of a local static
    // is thread-safe. Keys are the upper-case codes of the list above.
    static const QHash<QString, GlobeVector> table = [] {
        QHash<QString, GlobeVector> t;
        for (const auto& c : kCountryCenters)
            t.insert(QString::fromLatin1(c.code), GlobeVector::fromLatLon(c.latitude, c.longitude));
        return t;
    }();
    return table;
}

}  // namespace

// The z axis runs through the north pole and the x axis through latitude 0, longitude 0, so
// latitude 0, longitude 90 gives (0, 1, 0). The result has length 1, which the acos and asin uses
// elsewhere rely on.
GlobeVector GlobeVector::fromLatLon(double latitude, double longitude)
{
    const double phi = latitude * kDegree;
    const double lambda = longitude * kDegree;
    return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

// The sines and cosines are computed once here, so projecting many points with one camera needs no
// trigonometry per point.
GlobeCamera::GlobeCamera(double yaw, double pitch, double radius)
    : m_yaw(yaw)
    , m_pitch(pitch)
    , m_radius(radius)
    , m_cosYaw(std::cos(yaw * kDegree))
    , m_sinYaw(std::sin(yaw * kDegree))
    , m_cosPitch(std::cos(pitch * kDegree))
    , m_sinPitch(std::sin(pitch * kDegree))
{
}

std::optional<GlobeVector> countryVector(const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    const auto& table = centerTable();
    // The table's keys are upper case, so the lookup accepts codes in either case.
    const auto it = table.constFind(code.toUpper());
    if (it == table.cend())
        return std::nullopt;
    return *it;
}

double dotVector(const GlobeVector& a, const GlobeVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

GlobeVector slerpVector(const GlobeVector& a, const GlobeVector& b, double f)
{
    const double omega = std::acos(std::clamp(dotVector(a, b), -1.0, 1.0));
    // For almost equal vectors sin(omega) nears 0 and the weights below would divide by it, so a
    // stands in for the result.
    if (omega < 1e-6)
        return a;
    const double s = std::sin(omega);
    // The weights keep the result on the unit sphere: for vectors 90 degrees apart and f = 0.5
    // both are about 0.707, which gives length 1 again.
    const double wa = std::sin((1 - f) * omega) / s;
    const double wb = std::sin(f * omega) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}

GlobeCamera normalizeCamera(const GlobeCamera& camera, double baseRadius)
{
    // Yaw passes through unwrapped, which is harmless as the camera only takes its sine and
    // cosine. The radius limits must match those of clampRadius in the camera rules, or drags
    // would compute their turn from another radius than the one kept.
    return GlobeCamera(camera.yaw(), std::clamp(camera.pitch(), -70.0, 75.0),
                       std::clamp(camera.radius(), 0.62 * baseRadius, 4.5 * baseRadius));
}

GlobeCamera lerpCamera(const GlobeCamera& from, const GlobeCamera& to, double f)
{
    // Yaw takes the shorter way round: from 170 to -170 the difference of -340 becomes 20, so
    // halfway lies at 180 rather than at 0.
    double d = to.yaw() - from.yaw();
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return GlobeCamera(from.yaw() + d * f, from.pitch() + (to.pitch() - from.pitch()) * f,
                       from.radius() + (to.radius() - from.radius()) * f);
}

ScreenProjection projectToScreen(const GlobeVector& v, const GlobeCamera& camera,
                                 const QPointF& centre, double lift)
{
    // u is the part of v along the camera's yaw within the equatorial plane. Combined with z by
    // the pitch it gives depth, which for a unit vector is the cosine of its angle to the view
    // direction: 1 at the middle of the disc, 0 at the rim and negative on the far side.
    const double u = v.x * camera.cosYaw() + v.y * camera.sinYaw();
    const double depth = u * camera.cosPitch() + v.z * camera.sinPitch();
    const double sx = -v.x * camera.sinYaw() + v.y * camera.cosYaw();
    // Negated because screen y grows downwards while z grows to the north.
    const double sy = -(v.z * camera.cosPitch() - u * camera.sinPitch());
    // The projection is orthographic, so depth doesn't affect the size. A lift above 1 raises the
    // point off the surface, but the returned depth leaves it out.
    const double scale = camera.radius() * lift;
    return {QPointF(centre.x() + sx * scale, centre.y() + sy * scale), depth};
}

QPointF globeCenter(double width, double height, double topInset, double bottomInset)
{
    return {width / 2, topInset + (height - topInset - bottomInset) / 2};
}

namespace {

// Corner k of a regular polygon whose corners lie on the circle of radius r.
QPointF corner(QPointF centre, double r, int k, int sides)
{
    const double a = 2 * kPi * k / sides;
    return centre + QPointF(r * std::cos(a), r * std::sin(a));
}

// The radius at which a polygon's corners put the middle of every edge on the
// circle of radius r, so that the whole circle lies within it.
double aroundCircle(double r, int sides)
{
    return r / std::cos(kPi / sides);
}

}  // namespace

std::vector<QPointF> discStrip(QPointF centre, double outside, int sides)
{
    // The polygon is drawn slightly larger than the circle: with 6 sides r is outside / cos(30°),
    // about 1.155 times as large. More sides bring the two closer together.
    const double r = aroundCircle(outside, sides);
    std::vector<QPointF> strip;
    strip.reserve(size_t(sides));
    // Zig-zag between the two sides of the polygon: 0, 1, n-1, 2, n-2, ...
    strip.push_back(corner(centre, r, 0, sides));
    // With 6 sides the order is 0, 1, 5, 2, 4, 3. When i and j meet, the last corner is added only
    // once, so the strip has exactly one point per side.
    for (int i = 1, j = sides - 1; i <= j; ++i, --j) {
        strip.push_back(corner(centre, r, i, sides));
        if (i != j)
            strip.push_back(corner(centre, r, j, sides));
    }
    return strip;
}

std::vector<QPointF> ringStrip(QPointF centre, double inside, double outside, int sides)
{
    const double r = aroundCircle(outside, sides);
    std::vector<QPointF> strip;
    strip.reserve(2 * size_t(sides) + 2);
    // k runs up to sides inclusive, repeating the first pair to close the ring, hence 2 * sides +
    // 2 points. The modulo makes the closing corners exactly equal to the first ones, so no gap
    // can come from rounding.
    for (int k = 0; k <= sides; ++k) {
        strip.push_back(corner(centre, r, k % sides, sides));
        // The inner corners lie on the inner circle itself, so the inner edges cut slightly into
        // the hole and the ring is fully covered. A negative inner radius counts as 0, which fills
        // the disc.
        strip.push_back(corner(centre, std::max(0.0, inside), k % sides, sides));
    }
    return strip;
}

}  // namespace tovira
