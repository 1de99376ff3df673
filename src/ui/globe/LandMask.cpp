#include "LandMask.h"

#include "DistanceField.h"
#include "LandOutlines.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tovira {

namespace {

// The outlines as one path over a map width x width/2, with copies a turn to
// either side, so that a map shifted sideways is still filled edge to edge.
QPainterPath landPath(int width)
{
    const int height = width / 2;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double sx = width / 360.0, sy = height / 180.0;
    QPolygonF polygon;
    for (const LandRecord& ring : landRecords()) {
        polygon.clear();
        double offset = 0, previous = 0;
        for (size_t i = 0; i + 1 < ring.size(); i += 2) {
            const double lon = ring[i] / 100.0;
            // Rings that cross the date line continue past +-180 instead of jumping.
            if (i > 0) {
                if (lon - previous > 180)
                    offset -= 360;
                else if (previous - lon > 180)
                    offset += 360;
            }
            previous = lon;
            polygon << QPointF((lon + offset + 180) * sx, (90 - ring[i + 1] / 100.0) * sy);
        }
        // A ring that runs once round a pole (Antarctica) closes over that pole.
        if (polygon.size() > 2 && std::abs(polygon.back().x() - polygon.front().x()) > 300 * sx) {
            double latitudes = 0;
            for (size_t i = 1; i < ring.size(); i += 2) latitudes += ring[i];
            const double poleY = latitudes < 0 ? height : 0;
            polygon << QPointF(polygon.back().x(), poleY) << QPointF(polygon.front().x(), poleY);
        }
        // The copies go into the one path so that holes (the Caspian) cancel
        // the copy of their continent that lies over them.
        for (const int shift : {-width, 0, width}) {
            path.addPolygon(polygon.translated(shift, 0));
            path.closeSubpath();
        }
    }
    return path;
}

// The coasts are drawn, and the distances measured, on a map this wide (four
// pixels to each texel of a 2048-wide mask), which puts each coast of the mask
// within a fraction of a texel.
constexpr int kFineWidth = 8192;

}  // namespace

QImage rasterizeLand(int width, int margin)
{
    QImage land(width + 2 * margin, width / 2, QImage::Format_Grayscale8);
    land.fill(0);
    QPainter painter(&land);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.translate(margin, 0);
    painter.drawPath(landPath(width));
    painter.end();
    return land;
}

QImage buildLandMask(int width)
{
    const int factor = std::max(1, kFineWidth / width);
    // Enough of the map beyond either edge for the field to run on across the date line.
    const int margin = int(std::ceil(kLandMaskSpread + 2)) * factor;
    const QImage field =
        signedDistanceField(rasterizeLand(width * factor, margin), factor, kLandMaskSpread);
    return field.copy(margin / factor, 0, width, width / 2);
}

namespace {

// The next smaller level: each texel the mean of the 2 x 2 above it.
QImage halved(const QImage& level)
{
    const int w = std::max(1, level.width() / 2), h = std::max(1, level.height() / 2);
    QImage next(w, h, QImage::Format_Grayscale8);
    const int right = level.width() - 1, bottom = level.height() - 1;
    for (int y = 0; y < h; ++y) {
        const uchar* top = level.constScanLine(std::min(2 * y, bottom));
        const uchar* below = level.constScanLine(std::min(2 * y + 1, bottom));
        uchar* out = next.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int a = std::min(2 * x, right), b = std::min(2 * x + 1, right);
            out[x] = uchar((top[a] + top[b] + below[a] + below[b] + 2) / 4);
        }
    }
    return next;
}

}  // namespace

LandMaskLevels landMaskLevels(QImage mask)
{
    LandMaskLevels levels;
    if (mask.isNull())
        return levels;
    if (mask.format() != QImage::Format_Grayscale8)
        mask = mask.convertToFormat(QImage::Format_Grayscale8);
    levels.push_back(std::move(mask));
    while (levels.back().width() > 1 || levels.back().height() > 1)
        levels.push_back(halved(levels.back()));
    return levels;
}

namespace {

// The mask is decoded and filtered down once per process on a worker thread,
// so that the render thread only uploads it; the globes that ask for it
// meanwhile hear of it on the GUI thread. It is kept (2.7 MiB with its levels)
// for the globes made later, as when the window crosses between the narrow and
// the wide layout and the other page's globe is made: read again, their land
// would fade in anew each time.
struct MaskStore {
    std::shared_ptr<const LandMaskLevels> levels;
    bool started = false;
    std::vector<std::function<void()>> waiting;
};

MaskStore& store()
{
    static MaskStore s;
    return s;
}

}  // namespace

QImage decodeLandMask()
{
    QImage image(QStringLiteral(":/tovira/globe/landmask.png"));
    if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    return image;
}

std::shared_ptr<const LandMaskLevels> landMask(std::function<void()> onReady)
{
    MaskStore& s = store();
    if (s.levels)
        return s.levels;
    if (onReady)
        s.waiting.push_back(std::move(onReady));
    if (s.started)
        return {};
    s.started = true;
    QThreadPool::globalInstance()->start([] {
        auto levels = std::make_shared<const LandMaskLevels>(landMaskLevels(decodeLandMask()));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [levels = std::move(levels)]() mutable {
                MaskStore& s = store();
                s.levels = std::move(levels);
                const auto waiting = std::exchange(s.waiting, {});
                for (const auto& ready : waiting) ready();
            },
            Qt::QueuedConnection);
    });
    return {};
}

bool landMaskAsked()
{
    return store().started;
}

}  // namespace tovira
