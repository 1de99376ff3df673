#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tovira {

// One vertex of the scene-graph shapes: premultiplied colours, an ellipse
// coordinate (inside while its length is below 1; zero for plain fills) and a
// radial-gradient coordinate (the mix of the two colours is its length).
struct PaintVertex {
    float x, y;
    uint8_t r, g, b, a;
    uint8_t r2, g2, b2, a2;
    float sx, sy;
    float gx, gy;
};

// A fill colour: one colour, or a linear gradient of up to three stops between
// two points of the current coordinates.
struct Paint {
    QColor colour;
    bool linear = false;
    QPointF from, to;
    std::array<double, 3> stops{};
    std::array<QColor, 3> colours{};
    int count = 0;

    Paint(QColor c = Qt::transparent) : colour(c) {}
    static Paint gradient(QPointF from, QPointF to, QColor a, QColor b);
    static Paint gradient3(QPointF from, QPointF to, QColor a, QColor b, QColor c);
    QColor at(QPointF local) const;
};

struct TexturedQuad {
    std::array<QPointF, 4>
        corners;    // device pixels: top-left, top-right, bottom-right, bottom-left
    QRectF source;  // image pixels
};

// Drawing in order: shapes collect into one batch until an image comes between.
struct PaintBatch {
    std::vector<PaintVertex> vertices;
    std::vector<uint32_t> indices;
    QImage image;  // set: a batch of quads of this image
    std::vector<TexturedQuad> quads;
};

// A small vector canvas that tessellates into triangles for the scene graph,
// with a one-pixel soft edge on every shape instead of multisampling.
class PaintCanvas {
public:
    void save() { m_stack.push_back(m_transform); }
    void restore();
    void translate(double dx, double dy) { m_transform.translate(dx, dy); }
    void translate(QPointF d) { translate(d.x(), d.y()); }
    void rotate(double radians);
    void scale(double sx, double sy) { m_transform.scale(sx, sy); }
    const QTransform& transform() const { return m_transform; }

    // A convex polygon, points in order (either direction).
    void fillConvex(std::span<const QPointF> points, const Paint& paint);
    // The band between two polylines of the same length (a non-convex shape
    // that is convex in slices).
    void fillBand(std::span<const QPointF> a, std::span<const QPointF> b, const Paint& paint);
    void fillRect(const QRectF& rect, const Paint& paint);
    void fillRoundedRect(const QRectF& rect, double radius, const Paint& paint);
    void strokeRoundedRect(const QRectF& rect, double radius, double width, QColor colour);
    void fillEllipse(QPointF centre, double rx, double ry, QColor colour);
    // An ellipse filled with a radial gradient from c0 at gradientCentre to c1 at
    // gradientRadius and beyond.
    void fillEllipseRadial(QPointF centre, double rx, double ry, QPointF gradientCentre,
                           double gradientRadius, QColor c0, QColor c1);
    void strokeEllipse(QPointF centre, double rx, double ry, double width, QColor colour);
    void strokePolyline(std::span<const QPointF> points, double width, const Paint& paint,
                        bool roundCaps = true, bool closed = false);
    void strokeLine(QPointF a, QPointF b, double width, const Paint& paint, bool roundCaps = false);
    // Part of an image (source in image pixels) into a rectangle of the current
    // coordinates.
    void drawImage(const QImage& image, const QRectF& source, const QRectF& target);

    std::vector<PaintBatch>& batches() { return m_batches; }
    void clear();
    size_t vertexCount() const;

    // Points of a quadratic curve (including both ends), in current coordinates.
    static void appendQuad(std::vector<QPointF>& out, QPointF from, QPointF control, QPointF to,
                           int segments);
    // Half an ellipse from angle a0 to a1 (radians), appended.
    static void appendArc(std::vector<QPointF>& out, QPointF centre, double rx, double ry,
                          double a0, double a1, int segments);

private:
    struct StrokePath;
    struct StrokeEdge;
    StrokePath strokePath(std::span<const QPointF> points, bool closed) const;
    void strokeBody(const StrokePath& path, const StrokeEdge& edge, const Paint& paint,
                    bool closed);
    void strokeCap(const StrokePath& path, size_t at, QPointF away, const StrokeEdge& edge,
                   const Paint& paint);
    PaintBatch& shapes();
    double deviceScale() const;
    uint32_t vertex(QPointF device, QColor c, QColor c2 = QColor(), QPointF shape = {},
                    QPointF grad = {});

    QTransform m_transform;
    std::vector<QTransform> m_stack;
    std::vector<PaintBatch> m_batches;
    std::vector<QPointF> m_scratch;
    std::vector<QPointF> m_scratch2;
};

QColor withOpacity(QColor colour, double opacity);

}  // namespace tovira
