#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace tovira {

// A line of text laid out once and kept while the cache has room, as a
// picture for the scene graph; size is in logical pixels. The picture is
// shared, so a copy is cheap, and callers keep copies: the cache drops its
// oldest entries as it fills.
struct GlobeTextImage {
    QImage image;
    QSizeF size;
};

GlobeTextImage cachedTextImage(const QString& text, int weight, QColor colour, double size);

}  // namespace tovira
