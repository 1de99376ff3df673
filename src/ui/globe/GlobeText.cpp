#include "GlobeText.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tovira {

namespace {

// Labels are drawn at twice their size so they stay sharp on dense screens.
constexpr double kPixelRatio = 2.0;
// Bounded by bytes: the labels' size follows the zoom, so every zoom step and
// every new figure makes pictures of its own.
constexpr qsizetype kCacheBytes = 4 * 1024 * 1024;

}  // namespace

GlobeTextImage cachedTextImage(const QString& text, int weight, QColor colour, double size)
{
    static QCache<QString, GlobeTextImage> cache(kCacheBytes);
    const int weightIndex = std::clamp(weight / 100 - 1, 0, 8);
    const QString key = text + QLatin1Char('|') + QString::number(size, 'f', 1) + QLatin1Char('|') +
                        QString::number(weightIndex) + QLatin1Char('|') +
                        QString::number(colour.rgba(), 16);
    if (const GlobeTextImage* cached = cache.object(key))
        return *cached;

    QFont font(QStringLiteral("Sora"));
    font.setPixelSize(std::max(1, int(std::lround(size * kPixelRatio))));
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3 * kPixelRatio);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text) / kPixelRatio;
    const double h = 1.15 * size;
    GlobeTextImage entry;
    entry.size = QSizeF(w, h);
    entry.image =
        QImage(std::max(1, int(std::ceil(w * kPixelRatio))),
               std::max(1, int(std::ceil(h * kPixelRatio))), QImage::Format_ARGB32_Premultiplied);
    entry.image.fill(Qt::transparent);
    QPainter painter(&entry.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    const double baseline = (h * kPixelRatio - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(0, baseline), text);
    painter.end();
    // A painted picture keeps its paint engine, which weighs more than a
    // small label: the cache keeps a copy without it.
    entry.image = entry.image.copy();
    cache.insert(key, new GlobeTextImage(entry), entry.image.sizeInBytes());
    return entry;
}

}  // namespace tovira
