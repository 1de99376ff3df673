#include "speedtest/SpeedGaugePainter.h"

#include "speedtest/SoftGlow.h"
#include "speedtest/SpeedFormat.h"

#include <QConicalGradient>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace tovira {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kStart = 3 * kPi / 4;  // lower left, clockwise in screen coordinates
constexpr double kSpan = 3 * kPi / 2;
constexpr double kGlowMargin = 40;
constexpr const char* kTickLabels[] = {"0", "1", "5", "10", "50", "100", "250", "500", "1000"};

QColor at(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// QPainter's arcs run counter-clockwise in sixteenths of a degree.
int qtAngle(double clockwiseRadians)
{
    return int(std::lround(-clockwiseRadians * 180 / kPi * 16));
}

QPointF along(QPointF centre, double radius, double angle)
{
    return centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
}

}  // namespace

struct SpeedGaugePainter::Geometry {
    QPointF c;
    double r = 0;
    QRectF box;

    explicit Geometry(QSizeF size)
    {
        c = QPointF(size.width() / 2, 0.53 * size.height());
        r = 0.42 * std::min(size.width(), size.height());
        box = QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
    }
};

SpeedGaugePainter::SpeedGaugePainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SpeedGaugePainter::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
    update();
}

void SpeedGaugePainter::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SpeedGaugePainter::setIdle(bool idle)
{
    if (idle == m_idle)
        return;
    m_idle = idle;
    emit idleChanged();
    update();
}

void SpeedGaugePainter::prepareCaches(const Geometry& g, double dpr)
{
    const QSizeF size(width(), height());
    if (size != m_cacheSize || dpr != m_cacheDpr) {
        m_face = faceImage(g, size, dpr);
        m_cacheColor = QColor();
    }
    if (m_color != m_cacheColor || size != m_cacheSize || dpr != m_cacheDpr) {
        renderGlows(g, size, dpr);
        m_cacheColor = m_color;
    }
    m_cacheSize = size;
    m_cacheDpr = dpr;
}

// The track and its ticks and labels, which change only with the size.
QImage SpeedGaugePainter::faceImage(const Geometry& g, QSizeF size, double dpr) const
{
    QImage face((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(dpr, dpr);
    p.setPen(QPen(QColor(0x1B, 0x24, 0x40), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(g.box, qtAngle(kStart), qtAngle(kSpan));
    QFont font(QStringLiteral("Sora"));
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    for (int j = 0; j <= 8; ++j) {
        const double a = kStart + j * kSpan / 8;
        p.setPen(QPen(QColor(255, 255, 255, 46), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(along(g.c, g.r - 22, a), along(g.c, g.r - 15, a));
        const QString label = QString::fromLatin1(kTickLabels[j]);
        const QSizeF textSize(metrics.horizontalAdvance(label), 11 * 1.2);
        const QPointF centre = along(g.c, g.r - 38, a);
        p.setPen(QColor(0x5A, 0x67, 0x85));
        p.drawText(QRectF(centre - QPointF(textSize.width() / 2, textSize.height() / 2), textSize),
                   Qt::AlignCenter, label);
    }
    p.end();
    face.setDevicePixelRatio(dpr);
    return face;
}

// The lit arc, the cap's and the needle's glows, which change with the colour
// and the size.
void SpeedGaugePainter::renderGlows(const Geometry& g, QSizeF size, double dpr)
{
    const QColor glow = at(m_color, 0.25);
    const double margin = kGlowMargin;
    m_litArc = renderGlow(size, margin, dpr, 10, [&](QPainter& p) {
        p.setPen(QPen(glow, 22, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(g.box, qtAngle(kStart), qtAngle(kSpan));
    });
    // The gradient's colour at an angle does not depend on the value, so
    // the whole arc is stroked once here and only cut to the value when
    // painting (a conical-gradient stroke costs more than the cut).
    {
        QPainter p(&m_litArc);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(margin, margin);
        p.setPen(QPen(arcBrush(g), 14, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(g.box, qtAngle(kStart), qtAngle(kSpan));
    }
    m_capGlow = renderGlow(QSizeF(22, 22), margin, dpr, 10, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(0, 0, 22, 22));
    });
    const double length = (g.r - 24) - 0.66 * g.r;
    m_needleGlow = renderGlow(QSizeF(length + 6, 6), 16, dpr, 4, [&](QPainter& p) {
        p.setPen(QPen(glow, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(3 + length, 3));
    });
}

// Faint at the start, the full colour at three quarters, white at the end.
QBrush SpeedGaugePainter::arcBrush(const Geometry& g) const
{
    QConicalGradient gradient(g.c, 270);
    gradient.setColorAt(0.125, Qt::white);
    gradient.setColorAt(0.3125, m_color);
    gradient.setColorAt(0.875, at(m_color, 0.35));
    return QBrush(gradient);
}

void SpeedGaugePainter::paint(QPainter* painter)
{
    if (width() <= 0 || height() <= 0)
        return;
    const Geometry g(QSizeF(width(), height()));
    const double dpr = painter->device()->devicePixelRatioF();
    prepareCaches(g, dpr);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawImage(QPointF(0, 0), m_face);

    const double f = gaugeFraction(m_value);
    const double sweep = f * kSpan;
    if (f > 0.001) {
        // The blurred round end first: the glows are one colour, so their
        // order does not change the result, and the arc lies on top.
        const QPointF end = along(g.c, g.r, kStart + sweep);
        painter->drawImage(end - QPointF(11 + kGlowMargin, 11 + kGlowMargin), m_capGlow);

        // The whole arc on its glow, cut at the value along a radius; the
        // wedge starts before the arc so that the start's round end stays.
        QPainterPath wedge;
        wedge.moveTo(g.c);
        const double outer = g.r * 2 + 2 * kGlowMargin;
        wedge.arcTo(QRectF(g.c.x() - outer, g.c.y() - outer, 2 * outer, 2 * outer),
                    -(kStart - kPi / 4) * 180 / kPi, -(sweep + kPi / 4) * 180 / kPi);
        wedge.closeSubpath();
        painter->save();
        painter->setClipPath(wedge);
        painter->drawImage(QPointF(-kGlowMargin, -kGlowMargin), m_litArc);
        painter->restore();

        // The round end beyond the cut: a half disc only, since the arc is
        // translucent and must not be drawn twice.
        const double endDegrees = (kStart + sweep) * 180 / kPi;
        QPainterPath cap;
        cap.moveTo(end);
        cap.arcTo(QRectF(end - QPointF(7, 7), QSizeF(14, 14)), -endDegrees, -180);
        cap.closeSubpath();
        painter->fillPath(cap, arcBrush(g));
    }
    if (!m_idle) {
        const double angle = kStart + sweep;
        const QPointF tip = along(g.c, g.r - 24, angle);
        const QPointF tail = along(g.c, 0.66 * g.r, angle);
        painter->save();
        painter->translate(tail);
        painter->rotate(angle * 180 / kPi);
        painter->drawImage(QPointF(-3 - 16, -3 - 16), m_needleGlow);
        painter->restore();
        painter->setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(tail, tip);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_color);
        painter->drawEllipse(tip, 4.5, 4.5);
    }
}

}  // namespace tovira
