#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tovira {

// The country codes with a flag picture of their own.
const QStringList& flagCodes();

// The resource path of a code's flag ("assets/flags/jp.svg"), any case; TW shares
// the CN picture. None for a code without one.
std::optional<QString> flagAssetPath(const QString& code);

// Flag bitmaps are 128 by 96 with the flag in this rectangle and clear margins.
inline constexpr QSize flagBitmapSize{128, 96};
inline constexpr QRectF flagRect{18, 14, 92, 68};

// Draws a code's flag into a new flag bitmap, stretched to the flag rectangle and
// clipped to it (the pictures' own clip paths are not honoured by the renderer).
// A null image when there is no picture or it cannot be read.
QImage rasterizeFlag(const QString& code);

// The cached bitmap of a key: a two-letter country code (either case, each case
// its own entry) or any other text, drawn as large text. When there is none yet,
// makes it once in the background and answers a null image; onReady runs on the
// UI thread once it is stored. A key that failed is never tried again; an empty
// key draws nothing. Call on the UI thread only.
QImage flagImage(const QString& key, std::function<void()> onReady = {});

// How many flag bitmaps have been made so far (for tests and benchmarks).
int flagRasterCount();

}  // namespace tovira
