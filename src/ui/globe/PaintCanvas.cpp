/*
 * Turns drawing calls into batches of triangles and image quads in device pixels, with soft edges
 * built into the geometry. Points go through m_transform as each call is made, so a later change
 * of transform leaves earlier shapes alone. Fills and strokes edge their solid vertices with clear
 * ones, while an ellipse is one quad carrying coordinates relative to its outline. New work goes
 * into the last batch or opens another after it, which keeps the batches in drawing order.
 */
#include "PaintCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovira {

namespace {

constexpr double kPi = std::numbers::pi;

// A vector too short to have a direction gives the null point, which the join code tests for with
// isNull().
QPointF normalized(QPointF v)
{
    const double len = std::hypot(v.x(), v.y());
    return len > 1e-9 ? v / len : QPointF();
}

double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Mixes the channels before they are multiplied by alpha; vertex() does that multiplication
// afterwards.
QColor mixColour(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Outward offsets of half a pixel for every point of a closed loop, with
// mitred corners; zero-length edges are stepped over.
void loopOffsets(const std::vector<QPointF>& loop, std::vector<QPointF>& offsets, double half)
{
    const size_t n = loop.size();
    offsets.assign(n, QPointF());
    if (n < 3)
        return;
    // Twice the signed area, whose sign tells which way the loop runs. The square (0,0), (1,0),
    // (1,1), (0,1) sums to +2 and runs clockwise on screen; side flips the normals of a loop
    // running the other way, so that they point outwards for both.
    double area = 0;
    for (size_t i = 0; i < n; ++i) area += cross(loop[i], loop[(i + 1) % n]);
    const double side = area >= 0 ? 1.0 : -1.0;  // y grows downwards
    for (size_t i = 0; i < n; ++i) {
        // Walks back to the nearest point that differs from this one, as coinciding points give no
        // edge direction. The count k ends the walk when the whole loop has shrunk to one point.
        size_t p = (i + n - 1) % n;
        for (size_t k = 0;
             k < n && std::hypot(loop[i].x() - loop[p].x(), loop[i].y() - loop[p].y()) < 1e-6; ++k)
            p = (p + n - 1) % n;
        size_t q = (i + 1) % n;
        for (size_t k = 0;
             k < n && std::hypot(loop[q].x() - loop[i].x(), loop[q].y() - loop[i].y()) < 1e-6; ++k)
            q = (q + 1) % n;
        const QPointF e1 = normalized(loop[i] - loop[p]);
        const QPointF e2 = normalized(loop[q] - loop[i]);
        // An edge running right along the top of a clockwise loop has e1 = (1, 0), and its normal
        // (0, -1) points up, out of the shape.
        const QPointF n1(e1.y() * side, -e1.x() * side);
        const QPointF n2(e2.y() * side, -e2.x() * side);
        QPointF m = normalized(n1 + n2);
        // The normals cancel where the loop turns straight back on itself.
        if (m.isNull())
            m = n1;
        // c is the cosine of half the turn, and dividing by it moves both edges out by the full
        // half: at a square corner c is 0.707, so a half of 0.5 becomes 0.707 along the diagonal.
        // The floor of 0.3 stops a sharp spike from shooting far out.
        const double c = std::max(0.3, m.x() * n1.x() + m.y() * n1.y());
        offsets[i] = m * (half / c);
    }
}

}  // namespace

// Replaces the colour's own alpha rather than scaling it; StrokeEdge::colourAt() multiplies
// instead.
QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

Paint Paint::gradient(QPointF from, QPointF to, QColor a, QColor b)
{
    Paint p(a);
    p.linear = true;
    p.from = from;
    p.to = to;
    // at() stops at count, so the third entry is only filler here.
    p.stops = {0, 1, 1};
    p.colours = {a, b, b};
    p.count = 2;
    return p;
}

Paint Paint::gradient3(QPointF from, QPointF to, QColor a, QColor b, QColor c)
{
    Paint p = gradient(from, to, a, c);
    p.stops = {0, 0.5, 1};
    p.colours = {a, b, c};
    p.count = 3;
    return p;
}

// Projects the point on the line between the two ends, so moving at right angles to that line
// changes nothing. From (0,0) to (10,0), the point (5,3) gives t = 50 / 100 = 0.5. Points beyond
// an end take that end's colour, and coinciding ends give the first colour.
QColor Paint::at(QPointF local) const
{
    if (!linear)
        return colour;
    const QPointF axis = to - from;
    const double len2 = axis.x() * axis.x() + axis.y() * axis.y();
    double t = len2 > 0
                   ? ((local.x() - from.x()) * axis.x() + (local.y() - from.y()) * axis.y()) / len2
                   : 0;
    t = std::clamp(t, 0.0, 1.0);
    for (int i = 1; i < count; ++i) {
        if (t <= stops[i]) {
            // With three stops, t = 0.75 falls in the second span and mixes the last two colours
            // by (0.75 - 0.5) / 0.5 = 0.5.
            const double span = stops[i] - stops[i - 1];
            return mixColour(colours[i - 1], colours[i], span > 0 ? (t - stops[i - 1]) / span : 1);
        }
    }
    return colours[count - 1];
}

void PaintCanvas::restore()
{
    if (m_stack.empty())
        return;
    m_transform = m_stack.back();
    m_stack.pop_back();
}

void PaintCanvas::rotate(double radians)
{
    m_transform.rotateRadians(radians);
}

// The saved transforms go too, so a restore() straight after this does nothing.
void PaintCanvas::clear()
{
    m_batches.clear();
    m_stack.clear();
    m_transform.reset();
}

size_t PaintCanvas::vertexCount() const
{
    size_t n = 0;
    for (const auto& b : m_batches) n += b.vertices.size() + 4 * b.quads.size();
    return n;
}

// No image can be added in the middle of one fill or stroke, so repeated calls there return the
// same batch and a base index taken at the start stays valid.
PaintBatch& PaintCanvas::shapes()
{
    if (m_batches.empty() || !m_batches.back().image.isNull())
        m_batches.emplace_back();
    return m_batches.back();
}

// The square root of the area scale, one figure for all directions: stretching x by 4 and leaving
// y alone gives 2.
double PaintCanvas::deviceScale() const
{
    return std::sqrt(std::abs(m_transform.determinant()));
}

// Takes a point already in device pixels and returns its index within the current shape batch. An
// invalid second colour stands for the first.
uint32_t PaintCanvas::vertex(QPointF d, QColor c, QColor c2, QPointF shape, QPointF grad)
{
    PaintBatch& batch = shapes();
    if (!c2.isValid())
        c2 = c;
    // Colours are stored multiplied by alpha, so opacity 0 becomes four zero bytes and a blend
    // towards it fades without shifting the hue. Red 255 at alpha 128 is stored as 128.
    const auto pm = [](const QColor& col, uint8_t* out) {
        const int a = col.alpha();
        out[0] = uint8_t(col.red() * a / 255);
        out[1] = uint8_t(col.green() * a / 255);
        out[2] = uint8_t(col.blue() * a / 255);
        out[3] = uint8_t(a);
    };
    PaintVertex v{};
    v.x = float(d.x());
    v.y = float(d.y());
    // pm writes four bytes from the address given, so the three bytes after r, and after r2, must
    // hold the rest of that colour.
    pm(c, &v.r);
    pm(c2, &v.r2);
    v.sx = float(shape.x());
    v.sy = float(shape.y());
    v.gx = float(grad.x());
    v.gy = float(grad.y());
    batch.vertices.push_back(v);
    return uint32_t(batch.vertices.size() - 1);
}

// Each point becomes a solid vertex half a pixel inside the outline, at base + 2i, and a clear one
// half a pixel outside, at base + 2i + 1, so the edge fades over one pixel centred on the outline.
// Fewer than three points draw nothing.
void PaintCanvas::fillConvex(std::span<const QPointF> points, const Paint& paint)
{
    const size_t n = points.size();
    if (n < 3)
        return;
    // The scratch vectors are overwritten here, so points must not refer to them.
    std::vector<QPointF>& loop = m_scratch;
    loop.resize(n);
    for (size_t i = 0; i < n; ++i) loop[i] = m_transform.map(points[i]);
    std::vector<QPointF>& offsets = m_scratch2;
    loopOffsets(loop, offsets, 0.5);
    const uint32_t base = uint32_t(shapes().vertices.size());
    for (size_t i = 0; i < n; ++i) {
        // Paint is defined in local coordinates, hence the unmapped point.
        const QColor c = paint.at(points[i]);
        vertex(loop[i] - offsets[i], c);
        vertex(loop[i] + offsets[i], withOpacity(c, 0));
    }
    auto& idx = shapes().indices;
    // A fan from the first point fills the inside, which is why the outline has to be convex. Four
    // points give base, +2, +4 and base, +4, +6.
    for (uint32_t i = 1; i + 1 < n; ++i)
        idx.insert(idx.end(), {base, base + 2 * i, base + 2 * (i + 1)});
    // The fringe: a quad per edge between its solid and its clear vertices, wrapping from the last
    // point to the first.
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        const uint32_t a = base + 2 * i, b = base + 2 * j;
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

// Fills between two lines that run in the same direction, pairing them point by point; surplus
// points of the longer one are ignored. Being filled slice by slice, the band may bend in ways a
// fan could not cover.
void PaintCanvas::fillBand(std::span<const QPointF> a, std::span<const QPointF> b,
                           const Paint& paint)
{
    const size_t m = std::min(a.size(), b.size());
    if (m < 2)
        return;
    std::vector<QPointF> local;
    local.reserve(2 * m);
    local.insert(local.end(), a.begin(), a.begin() + m);
    // b is appended backwards so that the two lines form one closed loop. With m = 3 the loop
    // holds a0, a1, a2, b2, b1, b0, and b0 sits at 2m - 1 = 5.
    for (size_t i = m; i-- > 0;) local.push_back(b[i]);
    std::vector<QPointF>& loop = m_scratch;
    loop.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) loop[i] = m_transform.map(local[i]);
    std::vector<QPointF>& offsets = m_scratch2;
    loopOffsets(loop, offsets, 0.5);
    const size_t n = loop.size();
    const uint32_t base = uint32_t(shapes().vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const QColor c = paint.at(local[i]);
        vertex(loop[i] - offsets[i], c);
        vertex(loop[i] + offsets[i], withOpacity(c, 0));
    }
    auto& idx = shapes().indices;
    // Slice i joins a[i], a[i+1] with b[i+1], b[i] (loop positions 2m-1-i).
    for (uint32_t i = 0; i + 1 < m; ++i) {
        const uint32_t a0 = base + 2 * i, a1 = base + 2 * (i + 1);
        const uint32_t b0 = base + 2 * uint32_t(2 * m - 1 - i),
                       b1 = base + 2 * uint32_t(2 * m - 2 - i);
        idx.insert(idx.end(), {a0, a1, b1, a0, b1, b0});
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        const uint32_t p = base + 2 * i, q = base + 2 * j;
        idx.insert(idx.end(), {p, p + 1, q + 1, p, q + 1, q});
    }
}

void PaintCanvas::fillRect(const QRectF& r, const Paint& paint)
{
    const QPointF pts[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    fillConvex(pts, paint);
}

namespace {

// Goes clockwise on screen from the top of the right-hand corner, nine points to each arc. The
// radius is cut to half the shorter side so that arcs cannot overlap. At radius 0 each corner is
// repeated nine times, which loopOffsets() and strokePath() step over.
void roundedLoop(std::vector<QPointF>& out, const QRectF& r, double radius)
{
    out.clear();
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    const int seg = 8;
    PaintCanvas::appendArc(out, {r.right() - radius, r.top() + radius}, radius, radius, -kPi / 2, 0,
                           seg);
    PaintCanvas::appendArc(out, {r.right() - radius, r.bottom() - radius}, radius, radius, 0,
                           kPi / 2, seg);
    PaintCanvas::appendArc(out, {r.left() + radius, r.bottom() - radius}, radius, radius, kPi / 2,
                           kPi, seg);
    PaintCanvas::appendArc(out, {r.left() + radius, r.top() + radius}, radius, radius, kPi,
                           1.5 * kPi, seg);
}

}  // namespace

void PaintCanvas::fillRoundedRect(const QRectF& rect, double radius, const Paint& paint)
{
    std::vector<QPointF> pts;
    roundedLoop(pts, rect, radius);
    fillConvex(pts, paint);
}

void PaintCanvas::strokeRoundedRect(const QRectF& rect, double radius, double width, QColor colour)
{
    std::vector<QPointF> pts;
    roundedLoop(pts, rect, radius);
    strokePolyline(pts, width, Paint(colour), false, true);
}

void PaintCanvas::fillEllipse(QPointF centre, double rx, double ry, QColor colour)
{
    // Equal colours make the gradient coordinate (0, 0) at each corner, so the centre and radius
    // passed here have no effect.
    fillEllipseRadial(centre, rx, ry, centre, 1, colour, colour);
}

void PaintCanvas::fillEllipseRadial(QPointF centre, double rx, double ry, QPointF gradientCentre,
                                    double gradientRadius, QColor c0, QColor c1)
{
    if (rx <= 0 || ry <= 0)
        return;
    // The lengths of the mapped x and y unit vectors give the pixels per local unit along each
    // axis; ex and ey are then one pixel in local units. At scale 2 with rx = 10, hx is 10.5 and
    // the shape coordinate reaches 1.05, with 1 lying on the ellipse itself.
    const double sx = std::hypot(m_transform.m11(), m_transform.m12());
    const double sy = std::hypot(m_transform.m21(), m_transform.m22());
    const double ex = sx > 0 ? 1.0 / sx : 0;
    const double ey = sy > 0 ? 1.0 / sy : 0;
    const double hx = rx + ex, hy = ry + ey;
    const uint32_t base = uint32_t(shapes().vertices.size());
    const QPointF corners[] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (const QPointF& k : corners) {
        const QPointF local = centre + k;
        vertex(
            m_transform.map(local), c0, c1, {k.x() / rx, k.y() / ry},
            gradientRadius > 0 && c0 != c1 ? (local - gradientCentre) / gradientRadius : QPointF());
    }
    shapes().indices.insert(shapes().indices.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
}

void PaintCanvas::strokeEllipse(QPointF centre, double rx, double ry, double width, QColor colour)
{
    std::vector<QPointF> pts;
    appendArc(pts, centre, rx, ry, 0, 2 * kPi, 48);
    // The full turn ends on its starting point, which the closed stroke joins up to by itself.
    pts.pop_back();
    strokePolyline(pts, width, Paint(colour), false, true);
}

void PaintCanvas::strokeLine(QPointF a, QPointF b, double width, const Paint& paint, bool roundCaps)
{
    const QPointF pts[] = {a, b};
    strokePolyline(pts, width, paint, roundCaps, false);
}

// The polyline as it is drawn: in device pixels, without repeated points (nor
// a closed one's repeated first point), beside the local points for the colours.
struct PaintCanvas::StrokePath {
    std::vector<QPointF> local;
    std::vector<QPointF> dev;
};

// A stroke's cross-section: solid within inner of the line, fading out to
// outer; a stroke thinner than a pixel is one pixel wide and fainter instead.
struct PaintCanvas::StrokeEdge {
    // A width of 3 gives inner 1 and outer 2, so the fade is centred on 1.5, half the width. A
    // width of 0.4 gives inner 0, outer 1 and alpha 0.4, which spreads the same total coverage
    // over a full pixel.
    explicit StrokeEdge(double w)
        : inner(w >= 1 ? w / 2 - 0.5 : 0), outer(w >= 1 ? w / 2 + 0.5 : 1), alpha(w >= 1 ? 1 : w)
    {
    }
    QColor colourAt(const Paint& paint, QPointF local) const
    {
        QColor c = paint.at(local);
        c.setAlphaF(float(c.alphaF() * alpha));
        return c;
    }

    double inner;
    double outer;
    double alpha;
};

namespace {

// The direction the stroke widens in at a point, and how far a mitred join
// stretches (capped for sharp turns).
struct StrokeJoin {
    QPointF normal;
    double miter = 1;
};

// Needs at least two points, with neighbours that do not coincide. The ends of an open line take
// the normal of their one segment, unstretched.
StrokeJoin strokeJoinAt(const std::vector<QPointF>& dev, size_t i, bool closed)
{
    const size_t n = dev.size();
    const auto segNormal = [&](size_t from, size_t to) {
        const QPointF t = normalized(dev[to] - dev[from]);
        return QPointF(-t.y(), t.x());
    };
    const bool hasPrev = closed || i > 0;
    const bool hasNext = closed || i + 1 < n;
    if (!hasPrev || !hasNext)
        return {hasNext ? segNormal(i, i + 1) : segNormal(i - 1, i)};
    const QPointF n1 = segNormal((i + n - 1) % n, i);
    const QPointF n2 = segNormal(i, (i + 1) % n);
    QPointF nrm = normalized(n1 + n2);
    if (nrm.isNull())
        nrm = n1;
    // The stretch keeps both segments at full width through the bend: a right angle gives 1 /
    // 0.707 = 1.41. The floor of 0.35 limits it to about 2.86.
    return {nrm, 1.0 / std::max(0.35, nrm.x() * n1.x() + nrm.y() * n1.y())};
}

}  // namespace

PaintCanvas::StrokePath PaintCanvas::strokePath(std::span<const QPointF> points, bool closed) const
{
    StrokePath path;
    path.local.reserve(points.size());
    path.dev.reserve(points.size());
    // Points within a thousandth of a pixel of the last one kept are dropped, as a segment between
    // them would have no usable direction. Both vectors grow and shrink together, so that local[i]
    // stays the source of dev[i].
    for (const QPointF& p : points) {
        const QPointF d = m_transform.map(p);
        if (!path.dev.empty() &&
            std::hypot(d.x() - path.dev.back().x(), d.y() - path.dev.back().y()) < 1e-3)
            continue;
        path.local.push_back(p);
        path.dev.push_back(d);
    }
    const std::vector<QPointF>& dev = path.dev;
    if (closed && dev.size() > 2 &&
        std::hypot(dev.front().x() - dev.back().x(), dev.front().y() - dev.back().y()) < 1e-3) {
        path.dev.pop_back();
        path.local.pop_back();
    }
    return path;
}

void PaintCanvas::strokePolyline(std::span<const QPointF> points, double width, const Paint& paint,
                                 bool roundCaps, bool closed)
{
    const StrokePath path = strokePath(points, closed);
    const size_t n = path.dev.size();
    if (n < 2)
        return;
    // The points are in device pixels by now, so the width has to be scaled to match.
    const StrokeEdge edge(width * deviceScale());
    strokeBody(path, edge, paint, closed);
    if (!roundCaps || closed)
        return;
    const std::vector<QPointF>& dev = path.dev;
    // Each cap faces away from the neighbouring point, along the end segment.
    strokeCap(path, 0, normalized(dev[0] - dev[1]), edge, paint);
    strokeCap(path, n - 1, normalized(dev[n - 1] - dev[n - 2]), edge, paint);
}

// Four vertices across each point (clear, solid, solid, clear) and three
// quads between each pair of neighbours.
void PaintCanvas::strokeBody(const StrokePath& path, const StrokeEdge& edge, const Paint& paint,
                             bool closed)
{
    const std::vector<QPointF>& dev = path.dev;
    const size_t n = dev.size();
    if (n < 2)
        return;
    const uint32_t base = uint32_t(shapes().vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const StrokeJoin join = strokeJoinAt(dev, i, closed);
        const QPointF outer = join.normal * (edge.outer * join.miter);
        const QPointF inner = join.normal * (edge.inner * join.miter);
        const QColor c = edge.colourAt(paint, path.local[i]);
        const QColor clear = withOpacity(c, 0);
        vertex(dev[i] + outer, clear);
        vertex(dev[i] + inner, c);
        vertex(dev[i] - inner, c);
        vertex(dev[i] - outer, clear);
    }
    auto& idx = shapes().indices;
    // A closed line has one segment more, from the last point back to the first, which the % n
    // below wraps round to.
    const size_t segments = closed ? n : n - 1;
    for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t a = base + 4 * i, b = base + 4 * uint32_t((i + 1) % n);
        // Vertices a to a + 3 lie across one point and b to b + 3 across the next. For k = 1 the
        // quad is the solid core, which has no area when inner is 0.
        for (uint32_t k = 0; k < 3; ++k)
            idx.insert(idx.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
    }
}

// A half disc at an end, bulging away from the line.
void PaintCanvas::strokeCap(const StrokePath& path, size_t at, QPointF away, const StrokeEdge& edge,
                            const Paint& paint)
{
    const QPointF point = path.dev[at];
    const QColor c = edge.colourAt(paint, path.local[at]);
    const QColor clear = withOpacity(c, 0);
    const QPointF nrm(-away.y(), away.x());
    const uint32_t centre = vertex(point, c);
    const int seg = 6;
    const uint32_t first = centre + 1;
    for (int k = 0; k <= seg; ++k) {
        // The angle sweeps from nrm through away to -nrm, so the first and last spokes fall on the
        // edges of the stroke's body at that end.
        const double a = kPi * k / seg;
        const QPointF dir = nrm * std::cos(a) + away * std::sin(a);
        vertex(point + dir * edge.inner, c);
        vertex(point + dir * edge.outer, clear);
    }
    auto& idx = shapes().indices;
    for (uint32_t k = 0; k < uint32_t(seg); ++k) {
        const uint32_t p = first + 2 * k, q = p + 2;
        // The first triangle is a wedge of the solid core, the other two a piece of the fading
        // rim. Each spoke has its inner vertex at p and its outer one at p + 1.
        idx.insert(idx.end(), {centre, p, q, p, p + 1, q + 1, p, q + 1, q});
    }
}

void PaintCanvas::drawImage(const QImage& image, const QRectF& source, const QRectF& target)
{
    if (image.isNull())
        return;
    // Successive draws from one image share a batch, recognised by cache key without comparing
    // pixels. A shape batch has a null image, whose key does not match, so an image after shapes
    // opens a new batch.
    if (m_batches.empty() || m_batches.back().image.cacheKey() != image.cacheKey()) {
        m_batches.emplace_back();
        m_batches.back().image = image;
    }
    // The corners are mapped one by one, so a rotated target stays correct; source is stored as
    // given.
    m_batches.back().quads.push_back(
        {{m_transform.map(target.topLeft()), m_transform.map(target.topRight()),
          m_transform.map(target.bottomRight()), m_transform.map(target.bottomLeft())},
         source});
}

// Adds segments + 1 points of a quadratic Bezier curve, both ends included, after whatever out
// already holds. segments is the divisor and must be at least 1.
void PaintCanvas::appendQuad(std::vector<QPointF>& out, QPointF from, QPointF control, QPointF to,
                             int segments)
{
    for (int i = 0; i <= segments; ++i) {
        const double t = double(i) / segments;
        const double u = 1 - t;
        out.push_back(from * (u * u) + control * (2 * u * t) + to * (t * t));
    }
}

// Angles grow clockwise on screen because y points down: 0 is right and pi / 2 is the bottom. Both
// ends are included, so arcs that meet repeat the shared point.
void PaintCanvas::appendArc(std::vector<QPointF>& out, QPointF centre, double rx, double ry,
                            double a0, double a1, int segments)
{
    for (int i = 0; i <= segments; ++i) {
        const double a = a0 + (a1 - a0) * i / segments;
        out.push_back(centre + QPointF(rx * std::cos(a), ry * std::sin(a)));
    }
}

}  // namespace tovira
