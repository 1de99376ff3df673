#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace tovira {

// One icon of the built-in table: the elements inside its `svg` element on the
// 24 by 24 grid, and whether it is drawn filled rather than stroked.
struct IconShape {
    QString body;
    bool filled = false;
};

// The shape of an icon by its exact name; an unknown name gives "info".
IconShape iconShape(const QString& name);

// Whether the table holds the name (compared exactly).
bool isKnownIcon(const QString& name);

// Every name of the table, the filled ones first.
QStringList iconNames();

// The complete SVG text of an icon body.
QString iconSvg(const QString& body, double strokeWidth, bool filled);

// The icon as a `pixelSize` square bitmap in `color`. Each (name, size, colour,
// stroke) is rendered from its SVG once and then served from a process-wide
// cache; safe to call from the render thread.
QImage iconImage(const QString& name, int pixelSize, const QColor& color, double strokeWidth);

// How many SVG renderings `iconImage` has made so far (for tests and benchmarks).
int iconRenderCount();

}  // namespace tovira
