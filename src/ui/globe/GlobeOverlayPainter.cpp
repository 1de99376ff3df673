/*
 * Paints the upper layer of the globe for one frame, with movement worked out from the time,
 * progress and arrival in that frame, so no animation state is kept here. paintGlobeOverlay sets
 * the stacking: route, markers, arrival burst, boat and finally labels. On the way the markers
 * hand back their chips, while clusters and a moored boat add rectangles to a list of occupied
 * places; drawLabels needs both lists complete. The shapes are drawn round a local origin, so each
 * save of the canvas needs its restore.
 */
#include "GlobeOverlayPainter.h"

#include "GlobeAnimations.h"
#include "GlobeFlags.h"
#include "GlobeText.h"

#include "app/base/Localisation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace tovira {

namespace {

constexpr double kPi = std::numbers::pi;
// A route has one point more than steps: 97, with indices 0 to 96. A fraction of the route becomes
// an index by rounding 96 times the fraction down.
constexpr int kRouteSteps = 96;

QColor rgba(QRgb v)
{
    return QColor::fromRgba(v);
}

struct RoutePoint {
    QPointF point;
    double depth;
};

// A chip that is placed after all markers, where it covers no other.
struct MarkerLabel {
    // Higher values are placed earlier and so get the better positions.
    int priority = 0;
    // In order of preference; the first is also the fallback.
    std::array<QRectF, 4> candidates;
    GlobeTextImage text;
    QColor fill;
    QColor border;
};

// Rectangles that just touch do not count as overlapping.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.right() > b.left() && b.right() > a.left() && a.bottom() > b.top() &&
           b.bottom() > a.top();
}

using Contour = std::vector<QPointF>;

// The visible stretches of the route between fractions a and b.
std::vector<Contour> routeSubPath(const std::vector<RoutePoint>& points, double a, double b)
{
    std::vector<Contour> contours;
    bool penUp = true;
    // At progress 0.5 the covered part is 0 to 48 and the rest 48 to 96; the shared point makes
    // them meet. Clamping keeps fractions outside 0 to 1 within the route.
    const int from = std::clamp(int(std::floor(kRouteSteps * a)), 0, kRouteSteps);
    const int to = std::clamp(int(std::floor(kRouteSteps * b)), 0, kRouteSteps);
    for (int i = from; i <= to; ++i) {
        // Points slightly past the rim are still drawn. A hidden point ends the contour, so that
        // the next visible one starts afresh instead of being joined by a straight line across the
        // globe.
        if (points[i].depth < -0.02) {
            penUp = true;
            continue;
        }
        if (penUp) {
            contours.emplace_back();
            penUp = false;
        }
        contours.back().push_back(points[i].point);
    }
    return contours;
}

// The piece of a polyline between two lengths along it.
Contour contourPiece(const Contour& c, const std::vector<double>& lengths, double from, double to)
{
    Contour piece;
    const auto at = [&](double s) {
        // Finds the segment holding s: with lengths 0, 4 and 10, s = 7 gives i = 2 and f = 0.5.
        // The clamp keeps i - 1 valid and puts s at the full length on the last segment, so the
        // contour needs at least two points.
        const auto it = std::upper_bound(lengths.begin(), lengths.end(), s);
        const size_t i = std::clamp<size_t>(size_t(it - lengths.begin()), 1, c.size() - 1);
        const double span = lengths[i] - lengths[i - 1];
        const double f = span > 0 ? (s - lengths[i - 1]) / span : 0;
        return c[i - 1] + (c[i] - c[i - 1]) * f;
    };
    piece.push_back(at(from));
    // The comparisons are strict so that a vertex lying exactly on an end is not added twice.
    for (size_t i = 0; i < c.size(); ++i)
        if (lengths[i] > from && lengths[i] < to)
            piece.push_back(c[i]);
    piece.push_back(at(to));
    return piece;
}

void drawRoute(PaintCanvas& canvas, const std::vector<RoutePoint>& points, bool linked,
               double value, double t)
{
    // Taken from the whole route, so the colours stay put while the covered part grows. The route
    // must not be empty.
    const Paint shader = Paint::gradient3(points.front().point, points.back().point,
                                          rgba(0xFFFFB15C), rgba(0xFF7FB0FF), rgba(0xFF34E1C4));
    if (!linked) {
        // Dashes 3 long every 10 pixels crawl from the node's end back towards the boat.
        const QColor dash = rgba(0x66A0D2FF);
        for (const Contour& c : routeSubPath(points, value, 1)) {
            if (c.size() < 2)
                continue;
            std::vector<double> lengths(c.size(), 0);
            for (size_t i = 1; i < c.size(); ++i)
                lengths[i] =
                    lengths[i - 1] + std::hypot(c[i].x() - c[i - 1].x(), c[i].y() - c[i - 1].y());
            const double L = lengths.back();
            // At t = 0.5 the start is -14, so dashes would begin at -14, -4, 6, 16 and so on; the
            // first two end before 0 and are skipped below. The wrap at 20 is two dash spacings,
            // so the pattern does not jump.
            const double start = -std::fmod(28 * t, 20);
            for (double o = start; o < L; o += 10) {
                const double a = std::max(o, 0.0), b = std::min(o + 3, L);
                if (b <= a)
                    continue;
                canvas.strokePolyline(contourPiece(c, lengths, a, b), 1.6, Paint(dash), true);
            }
        }
    }
    const QColor glow = withOpacity(rgba(linked ? 0xFF34E1C4 : 0xFF7FB0FF), 0.35);
    const auto covered = routeSubPath(points, 0, value);
    // The wide glow of all stretches goes down before the first thin line, so no glow covers a
    // line.
    for (const Contour& c : covered) canvas.strokePolyline(c, 9, Paint(glow), true);
    for (const Contour& c : covered) canvas.strokePolyline(c, 2.6, shader, true);
    if (!linked)
        return;
    // Three lights run along the finished route about a third apart: at t = 1 they are at 0.35,
    // 0.68 and 0.01, the last having wrapped round.
    for (const double d : {0.0, 0.33, 0.66}) {
        const double f = std::fmod(d + 0.35 * t, 1.0);
        const int i = std::clamp(int(std::floor(kRouteSteps * f)), 0, kRouteSteps);
        if (points[i].depth < 0)
            continue;
        canvas.fillEllipseRadial(points[i].point, 8, 8, points[i].point, 8, rgba(0x8834E1C4),
                                 rgba(0x0034E1C4));
        canvas.fillEllipse(points[i].point, 2.6, 2.6, rgba(0xFFE9FFFA));
    }
}

void drawBoat(PaintCanvas& canvas, QPointF position, bool moving, double heading, double scale,
              bool mirror, double t)
{
    canvas.save();
    // The bobbing is applied before rotation and scale, so it stays vertical and is 1.5 pixels
    // high at any boat size.
    canvas.translate(position.x(), position.y() + (moving ? 1.5 * std::sin(8 * t) : 0));
    canvas.rotate(heading);
    // The bow points to positive x; a negative horizontal scale turns it left while the mast stays
    // upright.
    canvas.scale(mirror ? -scale : scale, scale);
    if (moving) {
        for (int j = 1; j <= 7; ++j) {
            // The seven dots trail behind the stern and shrink from a radius of 3.02 to 0.74.
            const double r = 3.4 - 0.38 * j;
            canvas.fillEllipse({-15.0 - 5 * j, 2 * std::sin(10 * t + j) + 3}, r, r,
                               rgba(0xCCE1F8FF));
        }
    }
    canvas.fillEllipse({0, 7}, 16, 4, rgba(0x59000000));
    const QPointF hull[] = {{-16, 0}, {16, 0}, {10, 8}, {-10, 8}};
    canvas.fillConvex(hull, Paint::gradient({0, 0}, {0, 8}, rgba(0xFFFFB15C), rgba(0xFFE0702A)));
    canvas.fillRect(QRectF(QPointF(-16, -1), QPointF(16, 1.4)), rgba(0xFFFFE1A8));
    canvas.strokeLine({0, 0}, {0, -30}, 1.6, rgba(0xFFEEF2F8));
    // Swings between 1 and 3 under way and pushes the sails' curves outwards; at rest the sails
    // hang at their flattest.
    const double w = moving ? std::sin(6 * t) + 2 : 0;
    std::vector<QPointF> sail;
    PaintCanvas::appendQuad(sail, {1.5, -29}, {17 + w, -13}, {13, -3}, 12);
    // The curve runs from the top of the mast to the sail's outer corner; this point at the foot
    // of the mast completes the outline.
    sail.push_back({1.5, -3});
    canvas.fillConvex(sail, Paint::gradient({0, -30}, {14, 0}, rgba(0xFF4C8DFF), rgba(0xFF22D3EE)));
    std::vector<QPointF> jib;
    PaintCanvas::appendQuad(jib, {-1.5, -25}, {-12 - 0.6 * w, -12}, {-9, -3}, 10);
    jib.push_back({-1.5, -3});
    canvas.fillConvex(jib, rgba(0xFFEEF6FF));
    std::vector<QPointF> emblem;
    PaintCanvas::appendQuad(emblem, {4, -13}, {6.5, -16}, {8, -13}, 5);
    // The second curve starts where the first one ends, so the shared point is dropped once.
    emblem.pop_back();
    PaintCanvas::appendQuad(emblem, {8, -13}, {9.5, -10}, {12, -13}, 5);
    canvas.strokePolyline(emblem, 1.4, rgba(0xFF06121F), true);
    canvas.restore();
}

void drawPalm(PaintCanvas& canvas, double e, double sigma, bool active, double t)
{
    canvas.save();
    canvas.translate(-5, -1);
    canvas.rotate(0.07 * e * sigma);
    // C is the top of the trunk and K the control point of its curve. Both follow the wind, the
    // top farther, and it dips whichever way it leans: with e * sigma = 1, C is (13, -54.5) and K
    // is (-4.5, -30).
    const QPointF C(7 * e * sigma + 6, 1.5 * std::abs(e * sigma) - 56);
    const QPointF K(2.5 * e * sigma - 7, -30);
    std::vector<QPointF> trunk;
    PaintCanvas::appendQuad(trunk, {0, 0}, K, C, 14);
    canvas.strokePolyline(
        trunk, 5, Paint::gradient({-4, 0}, {4, 0}, rgba(0xFFA87346), rgba(0xFF6B4224)), true);
    for (int j = 1; j <= 6; ++j) {
        const double u = j / 7.0;
        // The point at u on the trunk's own quadratic curve, whose start at the origin adds
        // nothing. Changing the trunk's curve means changing this too, or the rings leave the
        // bark.
        const QPointF P = K * (2 * (1 - u) * u) + C * (u * u);
        canvas.strokeLine({P.x() - 2.5, P.y()}, {P.x() + 2.5, P.y() + 1}, 1, rgba(0x803C230F));
    }
    static constexpr double kBase[] = {-2.75, -2.15, -1.45, -0.8, -0.2};
    std::vector<QPointF> upper, lower;
    // The darker back leaves come first and are turned a little, so they show between the front
    // ones.
    for (const bool back : {true, false}) {
        for (int l = 0; l < 5; ++l) {
            canvas.save();
            canvas.translate(C);
            // A leaf is drawn along positive x and turned into place; as y grows downwards,
            // negative angles point up. The term in l shifts the phase, so the leaves do not swing
            // in step.
            canvas.rotate(kBase[l] + (back ? 0.18 : 0) +
                          (0.16 * std::sin(1.3 * l + 3.4 * t) + 0.12 * sigma) * e);
            const double L = (back ? 21 : 19) * (1 + 0.06 * e * std::sin(l + 3.4 * t));
            // The vectors are reused for each leaf and appendQuad adds to them.
            upper.clear();
            lower.clear();
            PaintCanvas::appendQuad(upper, {0, 0}, {L / 2, -7}, {L, 2}, 8);
            PaintCanvas::appendQuad(lower, {0, 0}, {L / 2, 1}, {L, 2}, 8);
            const Paint leaf =
                back ? Paint::gradient({0, -5}, {0, 5}, rgba(0xFF1F8A52), rgba(0xFF145C37))
                     : Paint::gradient({0, -5}, {0, 5}, rgba(active ? 0xFF5AF0A3 : 0xFF3FCF82),
                                       rgba(0xFF249A5C));
            canvas.fillBand(upper, lower, leaf);
            canvas.restore();
        }
    }
    canvas.fillEllipse(C + QPointF(-2, 3), 3, 3, rgba(0xFF5E3A1C));
    canvas.fillEllipse(C + QPointF(3, 4), 3, 3, rgba(0xFF5E3A1C));
    canvas.restore();
}

// The island with its palm and flag, drawn at the group's point k times its size.
void drawIsland(PaintCanvas& canvas, const MarkerGroup& group, bool active, double k,
                const OverlayFrame& f, const std::function<void()>& flagReady)
{
    const double t = f.time;
    const double e = active ? 1 : 0.35;
    // Two sines of different speed make an uneven wind between -1.35 and 1.35.
    const double sigma = std::sin(1.7 * t) + 0.35 * std::sin(4.3 * t + 1);

    canvas.save();
    canvas.translate(group.point);
    canvas.scale(k, k);
    if (active) {
        canvas.save();
        // Squashes a round glow into one lying on the water: the radius of 48 becomes 14.4
        // vertically and its centre moves to 3.9.
        canvas.scale(1, 0.3);
        canvas.fillEllipseRadial({0, 13}, 48, 48, {0, 13}, 48, rgba(0x6634E1C4), rgba(0x0034E1C4));
        canvas.restore();
    }
    // On an active island q runs from 0 to 1 over and over: the ripple grows from half axes of 32
    // by 9 to 48 by 14 while it fades out. Otherwise it is a still, faint ring.
    const double q = active ? std::fmod(0.9 * t, 1.0) : 0;
    canvas.strokeEllipse({0, 5}, (32 * q + 64) / 2, (10 * q + 18) / 2, 1.4,
                         withOpacity(QColor(200, 245, 255), active ? (1 - q) * 0.6 : 0.32));
    canvas.fillEllipse({0, 5}, 31, 9, rgba(active ? 0x8078F0DC : 0x5278C8FF));
    std::vector<QPointF> lowerEdge, upperEdge;
    // From 0 to pi is the lower half of an ellipse here; two such arcs 4 apart form the island's
    // sandy side, whose upper edge the top then covers.
    PaintCanvas::appendArc(lowerEdge, {0, 4}, 24, 7.5, 0, kPi, 20);
    PaintCanvas::appendArc(upperEdge, {0, 0}, 24, 7.5, 0, kPi, 20);
    canvas.fillBand(lowerEdge, upperEdge,
                    Paint::gradient({0, 0}, {0, 10}, rgba(0xFFB98D4A), rgba(0xFF7A5A2E)));
    canvas.fillEllipseRadial({0, 0}, 24, 7.5, {-6, -3}, 26, rgba(0xFFFBE3A6), rgba(0xFFDDB466));
    canvas.fillEllipse({8, 1}, 13, 3, rgba(0x595A3C14));
    drawPalm(canvas, e, sigma, active, t);

    // How far the flag is hoisted. It rests at 0.55, is at the top on an active island, and while
    // connecting rises on the selected one with progress: 0 up to 0.6, 0.5 at 0.725 and 1 from
    // 0.85. Its offset goes from -21 at 0 to -34 at 1.
    double r = 0.55;
    if (active)
        r = 1;
    else if (group.selected && f.connecting)
        r = std::clamp((f.progress - 0.6) / 0.25, 0.0, 1.0);
    canvas.strokeLine({17, 1}, {17, -37}, 1.6, rgba(0xFFEEF2F8));
    canvas.fillEllipse({17, -37.5}, 1.8, 1.8, rgba(0xFFFFD27A));
    drawWavingFlag(canvas, group.entries.front().code, {17.5, (1 - r) * 13 - 34}, 21, 15,
                   active ? 1 : 0, t, flagReady);
    canvas.restore();
}

QString placeLabelText(const MarkerGroup& group)
{
    const GlobePlace& entry = group.entries.front();
    // The order of the cases matters: the user's own place ignores lock and count, and a locked
    // place shows no count.
    if (group.isUser)
        return translate(QStringLiteral("{0} 你在{1}"), {QString(), entry.name});
    if (entry.locked)
        return QStringLiteral("🔒 ") + entry.name;
    if (entry.nodeCount >= 2)
        return entry.name + QStringLiteral(" · ") + QString::number(entry.nodeCount);
    return entry.name;
}

// The chip for an island drawn k times its size, with its places below, above
// and beside it.
MarkerLabel placeLabel(const MarkerGroup& group, bool active, double k, double markerScale)
{
    // The limits keep text readable: at a marker scale of 0.5 an ordinary label still gets 9.9,
    // not 5.5.
    const double fontSize = (group.selected ? 12.5 : 11) * std::clamp(markerScale, 0.9, 1.35);
    const int weight = (!group.selected && !group.isUser) ? 600 : 700;
    const QColor colour = rgba(active ? 0xFF8FF5E0 : group.isUser ? 0xFFFFD6A5 : 0xFFE5EAF5);

    MarkerLabel label;
    label.priority = group.selected ? 2 : group.isUser ? 1 : 0;
    label.text = cachedTextImage(placeLabelText(group), weight, colour, fontSize);
    const double W = label.text.size.width() + 14, H = label.text.size.height() + 5;
    const double x = group.point.x(), y = group.point.y();
    const auto at = [W, H](double cx, double cy) {
        return QRectF(cx - W / 2, cy - H / 2, W, H);
    };
    // Below, above, right and left. At k = 1 the upper chip ends 72 above the point, clear of the
    // trunk's top, and the side ones begin 30 to the right or end 26 to the left.
    label.candidates = {at(x, y + 15 * k + 9), at(x, y - 72 * k - H / 2),
                        at(x + 30 * k + W / 2, y - 6 * k), at(x - 26 * k - W / 2, y - 6 * k)};
    label.fill = rgba(active ? 0xEB0A2E2C : group.isUser ? 0xD9301E0C : 0xC70A0F1E);
    label.border = rgba(active           ? 0xCC34E1C4
                        : group.isUser   ? 0x99FFB15C
                        : group.selected ? 0x997FB0FF
                                         : 0x40A0B4DC);
    return label;
}

MarkerLabel drawPlaceMarker(PaintCanvas& canvas, const MarkerGroup& group, bool active,
                            const OverlayFrame& f, const std::function<void()>& flagReady)
{
    const double size = group.selected ? 1 : group.isUser ? 0.86 : 0.66;
    // Perspective: a place facing the viewer keeps its full size, while one at depth 0.12 is drawn
    // at about 0.65 of it.
    const double k = size * (0.4 * group.depth + 0.6) * f.markerScale;
    drawIsland(canvas, group, active, k, f, flagReady);
    return placeLabel(group, active, k, f.markerScale);
}

void drawCenteredText(PaintCanvas& canvas, const QString& text, QPointF point, QColor colour,
                      double size, int weight = 600)
{
    const GlobeTextImage image = cachedTextImage(text, weight, colour, size);
    const QRectF target(point - QPointF(image.size.width() / 2, image.size.height() / 2),
                        image.size);
    // The source is measured in the picture's own pixels and the target in its size on the canvas,
    // which may differ.
    canvas.drawImage(image.image, QRectF(QPointF(), image.image.size()), target);
}

void drawClusterMarker(PaintCanvas& canvas, const MarkerGroup& group, const OverlayFrame& f)
{
    const QString nodeKey = f.nodeCode.toUpper();
    const bool holdsNode = std::any_of(group.entries.begin(), group.entries.end(),
                                       [&](const GlobePlace& p) { return p.code == nodeKey; });
    const QColor b = rgba(f.connected && holdsNode && !nodeKey.isEmpty() ? 0xFF34E1C4 : 0xFF7FB0FF);
    // Clusters have a fixed size, whatever their depth or the marker scale. The disc with its
    // border reaches 17 from this centre, just within the 36 pixel square that paintGlobeOverlay
    // reserves for it.
    const QPointF c = group.point + QPointF(0, -10);
    canvas.fillEllipseRadial(c, 24, 24, c, 24, withOpacity(b, 0.45), withOpacity(b, 0));
    canvas.fillEllipse(c, 16, 16, rgba(0xEB0A0F1E));
    canvas.strokeEllipse(c, 16, 16, 2, b);
    drawCenteredText(canvas, QStringLiteral("🌴"), c + QPointF(0, -1), Qt::white, 15);
    const QPointF badge = c + QPointF(13, -12);
    canvas.fillEllipse(badge, 8.5, 8.5, b);
    // The badge counts places, not their nodes.
    drawCenteredText(canvas, QString::number(group.entries.size()), badge, rgba(0xFF06121F), 10.5,
                     800);
}

void drawArrivalBurst(PaintCanvas& canvas, QPointF point, double a, double s)
{
    // The ring takes the first 45 percent of the burst: it widens from a radius of 20 to 20 + 90 *
    // s while its line thins from 3.5 to 0.5 and fades.
    if (a < 0.45) {
        static const QEasingCurve out = cubicCurve(0.215, 0.61, 0.355, 1.0);
        const double e = out.valueForProgress(a / 0.45);
        canvas.strokeEllipse(point + QPointF(0, 26 * s), 90 * e * s + 20, 90 * e * s + 20,
                             (1 - e) * 3 + 0.5, withOpacity(rgba(0xFF34E1C4), 0.7 * (1 - e)));
    }
    static const QEasingCurve travel = cubicCurve(0.165, 0.84, 0.44, 1.0);
    const double d = travel.valueForProgress(std::clamp(a / 0.55, 0.0, 1.0));
    // The pieces have reached their full distance at 0.55 and begin to fade at 0.6: at 0.8 half of
    // the opacity is left.
    const double fade = a < 0.6 ? 1 : std::clamp(1 - (a - 0.6) / 0.4, 0.0, 1.0);
    static constexpr QRgb kColours[] = {0xFFFFD166, 0xFF34E1C4, 0xFF7FB0FF, 0xFFFF8FA3, 0xFFFFFFFF};
    // The fixed seed gives each piece the same direction and distance in every frame without
    // storing them. This holds as long as the number and order of the rand() calls do not depend
    // on the time.
    std::mt19937 generator(11);
    const auto rand = [&generator] {
        // The generator yields 32 bits, so dividing by 2 to the power of 32 gives a value from 0
        // to just below 1.
        return double(generator()) / 4294967296.0;
    };
    for (int j = 0; j < 46; ++j) {
        const double A = rand() * 2 * kPi;
        const double D = (rand() * 80 + 40) * s;
        const QColor colour = withOpacity(rgba(kColours[j % 5]), fade);
        canvas.save();
        // The spread is flattened to three quarters vertically, and the term in a * a lets the
        // pieces fall faster as time passes.
        canvas.translate(point.x() + std::cos(A) * D * d,
                         point.y() + std::sin(A) * D * d * 0.75 + a * a * 60 * s);
        canvas.rotate(A + a * 10 * (j % 2 ? -1 : 1));
        if (j % 3 != 0)
            canvas.fillRoundedRect(QRectF(-3.5, -1.5, 7, 3), 1, colour);
        else
            canvas.fillEllipse({0, 0}, 2.2, 2.2, colour);
        canvas.restore();
    }
}

// The arc from the user's country to the node's, lifted off the surface;
// none when either is unknown or they coincide.
std::vector<RoutePoint> routeBetween(const std::optional<GlobeVector>& u,
                                     const std::optional<GlobeVector>& n, const OverlayFrame& f)
{
    std::vector<RoutePoint> route;
    // The limit on the cosine is about 0.57 degrees, so very close places get no route either.
    if (!u || !n || dotVector(*u, *n) >= 0.99995)
        return route;
    route.reserve(kRouteSteps + 1);
    for (int j = 0; j <= kRouteSteps; ++j) {
        const GlobeVector v = slerpVector(*u, *n, double(j) / kRouteSteps);
        // The lift is 1 at both ends, so the route touches the surface there, and 1.1 halfway, at
        // step 48.
        const double lift = 1 + 0.1 * std::sin(kPi * j / kRouteSteps);
        const ScreenProjection pr = projectToScreen(v, f.camera, f.centre, lift);
        route.push_back({pr.point, pr.depth});
    }
    return route;
}

// The boat sails the route as the connection progresses and rests beside the
// node at its end; it is moored at the user's country before it sets out.
void drawUserBoat(PaintCanvas& canvas, const GlobeVector& u, const std::vector<RoutePoint>& route,
                  const OverlayFrame& f, std::vector<QRectF>& occupied)
{
    const double t = f.time, p = f.progress, s = f.markerScale;
    if (!route.empty() && p > 0) {
        const int i = std::clamp(int(std::floor(kRouteSteps * p)), 0, kRouteSteps);
        // A boat behind the globe is not drawn at all, nor is it shown at its mooring instead.
        if (route[i].depth <= -0.05)
            return;
        const bool moving = p < 0.999;
        // The direction comes from two points on either side, cut short at the ends of the route.
        const QPointF prev = route[std::max(i - 2, 0)].point;
        const QPointF next = route[std::min(i + 2, kRouteSteps)].point;
        double heading = std::atan2(next.y() - prev.y(), next.x() - prev.x());
        if (moving) {
            // When sailing left the boat is mirrored, so the angle is brought back by half a turn
            // or it would float keel up. A course of 170 degrees becomes -10, and the damping
            // below leaves a tilt of -4.5.
            if (std::abs(heading) > kPi / 2)
                heading += heading > 0 ? -kPi : kPi;
            heading *= 0.45;
        } else {
            heading = 0;
        }
        const QPointF position = moving ? route[i].point : route[i].point + QPointF(-34 * s, 8 * s);
        drawBoat(canvas, position, moving, heading, 0.95 * s, moving && next.x() < prev.x(), t);
        return;
    }
    const ScreenProjection pr = projectToScreen(u, f.camera, f.centre);
    // The same value as kMinimumDepth in GlobeMarkers.cpp, so the boat vanishes together with the
    // place it is moored at; keep the two in step.
    if (pr.depth > 0.12) {
        const QPointF position = pr.point + QPointF(30 * s, 6 * s);
        drawBoat(canvas, position, false, 0, 0.9 * s, false, t);
        // Keeps labels off the moored boat's sails. A boat on the route reserves nothing, so
        // labels may cover it.
        occupied.push_back(
            QRectF(position + QPointF(-15 * s, -18 * s - 14 * s), QSizeF(30 * s, 28 * s)));
    }
}

// Chips go down in priority order, each at the first of its places that
// covers nothing placed before it (else at its first place).
void drawLabels(PaintCanvas& canvas, std::vector<MarkerLabel> labels, std::vector<QRectF> occupied)
{
    // Stable, so chips of equal priority keep the order of the frame's groups.
    std::stable_sort(labels.begin(), labels.end(), [](const MarkerLabel& a, const MarkerLabel& b) {
        return a.priority > b.priority;
    });
    for (const MarkerLabel& label : labels) {
        QRectF chosen = label.candidates.front();
        for (const QRectF& candidate : label.candidates) {
            // Testing with a margin of 2 leaves a gap to what is already there; the chip itself
            // keeps its size.
            const QRectF grown = candidate.adjusted(-2, -2, 2, 2);
            if (std::none_of(occupied.begin(), occupied.end(),
                             [&](const QRectF& o) { return overlaps(grown, o); })) {
                chosen = candidate;
                break;
            }
        }
        occupied.push_back(chosen);
        const double H = chosen.height();
        canvas.fillRoundedRect(chosen, H / 2, label.fill);
        // Moved in by half a pixel, the 1 pixel border lies wholly inside the chip's edge.
        canvas.strokeRoundedRect(chosen.adjusted(0.5, 0.5, -0.5, -0.5), H / 2 - 0.5, 1,
                                 label.border);
        const QRectF textRect(
            chosen.center() - QPointF(label.text.size.width() / 2, label.text.size.height() / 2),
            label.text.size);
        canvas.drawImage(label.text.image, QRectF(QPointF(), label.text.image.size()), textRect);
    }
}

}  // namespace

void paintGlobeOverlay(PaintCanvas& canvas, const OverlayFrame& f,
                       const std::function<void()>& flagReady)
{
    const double p = f.progress, s = f.markerScale;
    const auto u = countryVector(f.userCode);
    const auto n = countryVector(f.nodeCode);

    const std::vector<RoutePoint> route = routeBetween(u, n, f);
    // Progress alone is enough to show the route, even when neither flag is set. The value is
    // raised to 1 near the end because rounding down would otherwise give 0.999 the index 95 and
    // leave out the last step.
    if (!route.empty() && (f.connected || f.connecting || p > 0))
        drawRoute(canvas, route, f.connected || p > 0.98, f.connected && p >= 0.999 ? 1 : p,
                  f.time);

    std::vector<QRectF> occupied;
    std::vector<MarkerLabel> labels;
    for (const MarkerGroup& group : f.groups) {
        if (group.entries.size() == 1) {
            labels.push_back(drawPlaceMarker(
                canvas, group, group.selected && f.connected && p > 0.98, f, flagReady));
        } else {
            drawClusterMarker(canvas, group, f);
            // Islands reserve nothing themselves; their chips are offered places around them
            // instead.
            occupied.push_back(QRectF(group.point + QPointF(-18, -28), QSizeF(36, 36)));
        }
    }

    if (f.arrival > 0 && f.arrival < 1 && n) {
        const ScreenProjection pr = projectToScreen(*n, f.camera, f.centre);
        if (pr.depth > 0)
            drawArrivalBurst(canvas, pr.point + QPointF(0, -26 * s), f.arrival, s);
    }
    // Has to come before drawLabels, as a moored boat adds to the occupied places.
    if (u)
        drawUserBoat(canvas, *u, route, f, occupied);
    drawLabels(canvas, std::move(labels), std::move(occupied));
}

}  // namespace tovira
