#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace tovira {

// A line of text laid out once and kept for the run, as a picture for the
// scene graph; size is in logical pixels.
struct GlobeTextImage {
    QImage image;
    QSizeF size;
};

const GlobeTextImage& cachedTextImage(const QString& text, int weight, QColor colour, double size);

}  // namespace tovira
