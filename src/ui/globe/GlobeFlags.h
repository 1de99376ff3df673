#pragma once

#include "PaintCanvas.h"

#include <QImage>
#include <QString>

#include <functional>

namespace tovira {

// The flag bitmap of a country code (128 x 96, the flag within (18, 14)-(110, 82)),
// or a null image until it is ready; onReady is called once it is. GUI thread only.
QImage globeFlagImage(const QString& code, const std::function<void()>& onReady);

// A flag bitmap waving like cloth from a pole on its left: 14 strips of the
// bitmap, displaced more towards the free edge, shaded when it waves. A null
// image draws nothing.
void drawWavingFlag(PaintCanvas& canvas, const QImage& flag, QPointF origin, double width,
                    double height, double amplitude, double time);

// The same for a code's flag from the flag cache (GUI thread only); nothing
// until its bitmap is ready.
void drawWavingFlag(PaintCanvas& canvas, const QString& code, QPointF origin, double width,
                    double height, double amplitude, double time,
                    const std::function<void()>& onReady);

}  // namespace tovira
