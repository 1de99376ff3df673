/*
 * Draws the boat and the flag of the arrival pill and computes the pill's entry and exit. The
 * paint functions depend only on their arguments, and two Qt Quick items wrap them. A setter
 * stores its value and calls update(), after which the scene graph calls updatePaintNode, which
 * records a fresh PaintCanvas and hands its batches to a PaintNode. The flag bitmap is fetched
 * beforehand on the GUI thread, so painting never has to ask for it.
 */
#include "ArrivalPainters.h"

#include "GlobeAnimations.h"
#include "GlobeFlags.h"
#include "PaintNode.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tovira {

void paintSuccessBoat(PaintCanvas& canvas, QSizeF size, double time)
{
    const double w = size.width(), h = size.height();
    canvas.save();
    // The bobbing and the rocking run at different rates, 5 and 3 radians per second, so they
    // drift in and out of step. The hull, mast and sails below use coordinates around this moved
    // origin.
    canvas.translate(w / 2, 0.72 * h + 1.2 * std::sin(5 * time));
    canvas.rotate(0.08 * std::sin(3 * time));
    canvas.scale(0.78, 0.78);
    const QPointF hull[] = {{-16, 0}, {16, 0}, {10, 8}, {-10, 8}};
    canvas.fillConvex(hull, QColor::fromRgba(0xFFFF9F43));
    canvas.strokeLine({0, 0}, {0, -28}, 1.8, QColor::fromRgba(0xFFEEF2F8));
    std::vector<QPointF> sail;
    PaintCanvas::appendQuad(sail, {1.5, -27}, {17, -13}, {13, -3}, 12);
    sail.push_back({1.5, -3});
    canvas.fillConvex(sail, Paint::gradient({0, -28}, {14, 0}, QColor::fromRgba(0xFF4C8DFF),
                                            QColor::fromRgba(0xFF22D3EE)));
    std::vector<QPointF> jib;
    PaintCanvas::appendQuad(jib, {-1.5, -23}, {-12, -11}, {-9, -3}, 10);
    jib.push_back({-1.5, -3});
    canvas.fillConvex(jib, QColor::fromRgba(0xFFEEF6FF));
    canvas.restore();
}

void paintFlagPole(PaintCanvas& canvas, QSizeF size, const QImage& flag, double time)
{
    const double w = size.width(), h = size.height();
    canvas.strokeLine({1, 1}, {1, h}, 1.6, QColor::fromRgba(0xFFEEF2F8));
    drawWavingFlag(canvas, flag, {1.5, 2}, w - 3, 0.62 * h, 1, time);
}

double successPillOpacity(double p)
{
    static const QEasingCurve pop = cubicCurve(0.175, 0.885, 0.32, 1.275);
    const double e = pop.valueForProgress(std::clamp(p / 0.15, 0.0, 1.0));
    // The fade factor stays 1 up to p = 0.8 and then falls linearly: p = 0.9 gives 1 - 0.1 / 0.2 =
    // 0.5.
    const double f = p < 0.8 ? 1 : std::clamp(1 - (p - 0.8) / 0.2, 0.0, 1.0);
    // The pop curve overshoots 1, which an opacity must not, hence the clamp on e.
    return std::clamp(e, 0.0, 1.0) * f;
}

double successPillShift(double p)
{
    static const QEasingCurve pop = cubicCurve(0.175, 0.885, 0.32, 1.275);
    const double e = pop.valueForProgress(std::clamp(p / 0.15, 0.0, 1.0));
    // Here the overshoot is kept: the shift starts at -24, turns slightly positive while e is
    // above 1, and rests at 0 from p = 0.15.
    return (1 - e) * -24;
}

namespace {

QSGNode* paintInto(QQuickItem* item, QSGNode* old, const std::function<void(PaintCanvas&)>& paint)
{
    // The cast relies on both items returning nothing but a PaintNode from updatePaintNode. The
    // node is reused between frames, since the scene graph owns it once it has been returned.
    auto* node = static_cast<PaintNode*>(old);
    if (!node)
        node = new PaintNode;
    PaintCanvas canvas;
    paint(canvas);
    node->update(canvas.batches(), item->window());
    return node;
}

}  // namespace

ArrivalBoatPainter::ArrivalBoatPainter(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag Qt Quick never calls updatePaintNode.
    setFlag(ItemHasContents);
}

void ArrivalBoatPainter::setTime(qreal time)
{
    if (time == m_time)
        return;
    m_time = time;
    emit timeChanged();
    update();
}

QSGNode* ArrivalBoatPainter::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    return paintInto(this, old, [this](PaintCanvas& c) { paintSuccessBoat(c, size(), m_time); });
}

ArrivalFlagPainter::ArrivalFlagPainter(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void ArrivalFlagPainter::setCode(const QString& code)
{
    if (code == m_code)
        return;
    m_code = code;
    emit codeChanged();
    takeFlag();
    update();
}

void ArrivalFlagPainter::takeFlag()
{
    QPointer<ArrivalFlagPainter> self(this);
    const QString code = m_code;
    m_flag = globeFlagImage(m_code, [self, code] {
        // The callback may come after the item is gone or its code has changed. The QPointer
        // covers the first case and the comparison with the captured code the second, so a late
        // flag can't replace a newer one.
        if (self && self->m_code == code) {
            self->takeFlag();
            self->update();
        }
    });
}

void ArrivalFlagPainter::setTime(qreal time)
{
    m_time = time;
    emit timeChanged();
    update();
}

QSGNode* ArrivalFlagPainter::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // Qt blocks the GUI thread during updatePaintNode, so reading m_flag and m_time here doesn't
    // race with the setters.
    return paintInto(this, old,
                     [this](PaintCanvas& c) { paintFlagPole(c, size(), m_flag, m_time); });
}

}  // namespace tovira
