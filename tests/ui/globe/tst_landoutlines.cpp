/*
 * Checks the land data behind the globe along the path it takes. Base64 text decodes into records
 * of longitude and latitude, these become rings of unit vectors, the outlines are drawn into a
 * mask of coast distances, and the mask is halved down to a single texel. Small hand-made inputs
 * pin down the decoding and the averaging, while the embedded data is held to ranges, known places
 * and a fresh drawing of itself. Stars, shadow and palette are checked as plain results of their
 * arguments. The tests share no state, so each can run alone.
 */
#include "ui/globe/GlobePainter.h"
#include "ui/globe/LandMask.h"
#include "ui/globe/LandOutlines.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tovira;

namespace {

// Packs points, in hundredths of a degree, the way the decoder reads them: a 16-bit count, then
// longitude and latitude as 16 bits each, low byte first. A count of zero or more replaces the
// real number of points, so a test can announce more than it supplies.
QByteArray record(const QList<QPair<int, int>>& points, int count = -1)
{
    QByteArray bytes;
    const int n = count < 0 ? int(points.size()) : count;
    bytes.append(char(n & 0xff)).append(char(n >> 8));
    for (const auto& [lon, lat] : points) {
        // Masking keeps the two's complement bytes of a negative value: -18000 is 0xB9B0 and goes
        // out as B0, B9.
        bytes.append(char(lon & 0xff)).append(char((lon >> 8) & 0xff));
        bytes.append(char(lat & 0xff)).append(char((lat >> 8) & 0xff));
    }
    return bytes;
}

}  // namespace

class TestLandOutlines : public QObject {
    Q_OBJECT

private slots:
    void embeddedAsset()
    {
        const auto& rings = landOutlines();
        QVERIFY2(rings.size() > 800 && rings.size() < 1000,
                 qPrintable(QString::number(rings.size())));
        size_t points = 0, smallest = SIZE_MAX, largest = 0;
        for (const LandRing& ring : rings) {
            // A ring is a flat run of x, y, z, so a size that three does not divide would mean a
            // torn point.
            QCOMPARE(ring.size() % 3, size_t(0));
            points += ring.size() / 3;
            smallest = std::min(smallest, ring.size() / 3);
            largest = std::max(largest, ring.size() / 3);
        }
        QVERIFY2(points > 20000 && points < 30000, qPrintable(QString::number(points)));
        QVERIFY(smallest >= 4);
        QVERIFY(largest < 10000);

        // Starting from zero is enough because the expected ranges lie on both sides of it.
        short minLon = 0, maxLon = 0, minLat = 0, maxLat = 0;
        for (const LandRecord& r : landRecords()) {
            for (size_t i = 0; i + 1 < r.size(); i += 2) {
                minLon = std::min(minLon, r[i]);
                maxLon = std::max(maxLon, r[i]);
                minLat = std::min(minLat, r[i + 1]);
                maxLat = std::max(maxLat, r[i + 1]);
            }
        }
        // The outlines must reach the date line exactly from both sides, 180 degrees being 18000.
        QCOMPARE(minLon, short(-18000));
        QCOMPARE(maxLon, short(18000));
        QVERIFY(minLat < -8400);                  // Antarctica
        QVERIFY(maxLat > 8300 && maxLat < 8400);  // northern Greenland
        // Every point is a unit vector.
        for (const LandRing& ring : rings)
            for (size_t i = 0; i < ring.size(); i += 3)
                QVERIFY(std::abs(std::hypot(ring[i], ring[i + 1], ring[i + 2]) - 1) < 1e-5);
    }

    void decodesRecords()
    {
        const QByteArray data = record({{0, 0}, {9000, 0}, {0, 9000}, {-18000, -4550}}) +
                                record({{100, 200}, {300, 400}, {500, 600}, {700, 800}});
        const auto records = decodeLandRecords(data.toBase64());
        QCOMPARE(records.size(), size_t(2));
        // Values alternate longitude and latitude, so indexes 6 and 7 are the fourth point. Its
        // negative numbers show that the sign survives decoding.
        QCOMPARE(records[0][6], short(-18000));
        QCOMPARE(records[0][7], short(-4550));
        QCOMPARE(records[1][0], short(100));
        const auto rings = decodeLandOutlines(data.toBase64());
        // Three floats to a point: 3 + 1 is the y of the second point, 6 + 2 the z of the third.
        QVERIFY(std::abs(rings[0][3 + 1] - 1) < 1e-6);  // (lon 90, lat 0) is +y
        QVERIFY(std::abs(rings[0][6 + 2] - 1) < 1e-6);  // lat 90 is +z
    }

    void cutRecordKeepsItsPoints()
    {
        // A record announcing 5 points with only 2 and a half present.
        QByteArray data = record({{0, 0}, {100, 100}}) + record({{1, 1}, {2, 2}, {3, 3}}, 5);
        // Two bytes less leaves the third point its longitude but no latitude, so that point has
        // to be dropped whole.
        data.chop(2);
        const auto records = decodeLandRecords(data.toBase64());
        QCOMPARE(records.size(), size_t(2));
        QCOMPARE(records[0].size(), size_t(4));
        QCOMPARE(records[1].size(), size_t(4));  // two whole points
        QCOMPARE(records[1][2], short(2));
        // A lone count byte at the end is no record.
        QByteArray odd = record({{0, 0}});
        odd.append('\x05');
        QCOMPARE(decodeLandRecords(odd.toBase64()).size(), size_t(1));
        QVERIFY(decodeLandRecords(QByteArray()).empty());
    }

    void starsAreStable()
    {
        const QSizeF size(1180, 780);
        const auto a = starField(size, {590, 400}, 200);
        const auto b = starField(size, {590, 400}, 200);
        QCOMPARE(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) QCOMPARE(a[i].centre, b[i].centre);
        // Zooming keeps every star that stays outside the globe where it was.
        const auto zoomed = starField(size, {590, 400}, 250);
        // The search runs from the zoomed field to the first one only: a larger globe may cover
        // stars, but must not add or move any.
        for (const Star& s : zoomed) {
            const bool before = std::any_of(a.begin(), a.end(), [&](const Star& o) {
                return o.centre == s.centre && o.radius == s.radius && o.alpha == s.alpha;
            });
            QVERIFY(before);
        }
        for (const Star& s : a) {
            // Stars keep a margin of five percent round the globe: at radius 200 none has its
            // centre nearer than 210.
            QVERIFY(std::hypot(s.centre.x() - 590, s.centre.y() - 400) >= 1.05 * 200);
            QVERIFY(s.radius >= 0.2 && s.radius < 1.3);
            QVERIFY(s.alpha >= 0.12 && s.alpha < 0.62);
        }
    }

    void shadowOffset()
    {
        QCOMPARE(landShadowOffset(110), QPointF(1.6, 2.2));
        // From 110 to 480 the offset grows threefold in the same direction. The equal result at
        // 900 shows that it is capped.
        QCOMPARE(landShadowOffset(480), QPointF(4.8, 6.6));
        QCOMPARE(landShadowOffset(900), QPointF(4.8, 6.6));
    }

    void palette()
    {
        const GlobePalette idle = globePalette(0), on = globePalette(1);
        QCOMPARE(idle.glow.rgb(), QColor(0xFF7896D2).rgb());
        QCOMPARE(on.glow.rgb(), QColor(0xFF34E1C4).rgb());
        QCOMPARE(idle.grid.rgb(), QColor(0xFFA0B4E6).rgb());
        // The grid colour does not blend: one half still gives the idle colour, and anything
        // tested above it the other. Since rgb() leaves out the alpha, that is checked separately
        // below.
        QCOMPARE(globePalette(0.5).grid.rgb(), QColor(0xFFA0B4E6).rgb());
        QCOMPARE(globePalette(0.51).grid.rgb(), QColor(0xFF7FF5DC).rgb());
        QVERIFY(std::abs(idle.grid.alphaF() - 0.07) < 0.01);
    }

    void landMaskShowsTheContinents()
    {
        // The mask holds the distance to the coast: land above one half.
        const QImage mask = buildLandMask(1024);
        // Maps degrees to a texel with north at the top: latitude 50, longitude 10 falls on column
        // 540, row 113. Longitude 180 or latitude -90 would land just outside the image.
        const auto at = [&](double lat, double lon) {
            return qRed(mask.pixel(int((lon + 180) / 360 * 1024), int((90 - lat) / 180 * 512)));
        };
        QVERIFY(at(50, 10) > 200);    // Germany
        QVERIFY(at(40, -100) > 200);  // the United States
        QVERIFY(at(-80, 0) > 200);    // Antarctica
        QVERIFY(at(-89, 100) > 200);  // its ring runs round the pole: the pole is land too
        QVERIFY(at(0, -150) < 50);    // the Pacific
        QVERIFY(at(30, -40) < 50);    // the Atlantic
        QVERIFY(at(42, 50) < 128);    // the Caspian Sea stays water
        QCOMPARE(mask.format(), QImage::Format_Grayscale8);
        QCOMPARE(mask.size(), QSize(1024, 512));
    }

    void maskCoastsLieOnTheOutlines()
    {
        // Wherever the mask crosses one half between two texels of a row
        // (across the date line too), a coast of the outlines drawn eight
        // times finer lies close by.
        constexpr int width = 1024, factor = 8;
        const QImage mask = buildLandMask(width);
        const QImage fine = rasterizeLand(width * factor);
        const auto land = [&](int x, int y) {
            // Columns wrap round the date line, so a search may run past either side. Rows do not
            // wrap, and the caller must keep them inside.
            return fine.constScanLine(y)[(x + fine.width()) % fine.width()] != 0;
        };
        // In fine pixels, from (fx, fy) to the nearest edge between land and sea.
        const auto toCoast = [&](double fx, double fy) {
            // Looks two texels, or 16 fine pixels, each way. With no coast in that square the huge
            // start value remains and fails the limit on the largest error.
            double best = 1e9;
            const int cx = int(fx), cy = int(fy);
            for (int y = std::max(0, cy - 2 * factor);
                 y <= std::min(fine.height() - 2, cy + 2 * factor); ++y)
                for (int x = cx - 2 * factor; x <= cx + 2 * factor; ++x) {
                    if (land(x, y) != land(x + 1, y))
                        best = std::min(best, std::hypot(x + 1 - fx, y + 0.5 - fy));
                    if (land(x, y) != land(x, y + 1))
                        best = std::min(best, std::hypot(x + 0.5 - fx, y + 1 - fy));
                }
            return best;
        };
        std::vector<double> errors;
        for (int y = 0; y < mask.height(); ++y) {
            const uchar* row = mask.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                // The last column is paired with the first, which covers the date line.
                const double a = row[x], b = row[(x + 1) % width];
                if ((a < 127.5) == (b < 127.5))
                    continue;
                // Texel centres lie at one half, and the crossing is interpolated between them:
                // 100 and 155 in columns 0 and 1 cross at 0.5 + 27.5 / 55 = 1.0. The values lie on
                // opposite sides of 127.5, so the divisor is never zero.
                const double at = x + 0.5 + (127.5 - a) / (b - a);  // in texels
                errors.push_back(toCoast(at * factor, (y + 0.5) * factor) / factor);
            }
        }
        std::sort(errors.begin(), errors.end());
        // Gives the error that the stated part of all crossings does not exceed; it needs the
        // sorted, non-empty list.
        const auto share = [&](double part) {
            return errors[size_t(part * (errors.size() - 1))];
        };
        // This check comes first because it ends the test on failure, before share() could index
        // an empty list.
        QVERIFY2(errors.size() > 5000, qPrintable(QString::number(errors.size())));
        // In texels; the tail is where capes and islets are finer than a texel.
        QVERIFY2(share(0.5) < 0.1, qPrintable(QString::number(share(0.5))));
        QVERIFY2(share(0.99) < 0.3, qPrintable(QString::number(share(0.99))));
        QVERIFY2(errors.back() < 0.5, qPrintable(QString::number(errors.back())));
    }

    void maskLevelsRunDownToOneTexel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QSize>>("levels");
        QTest::newRow("the globe's")
            << QSize(2048, 1024)
            << QList<QSize>{{2048, 1024}, {1024, 512}, {512, 256}, {256, 128}, {128, 64}, {64, 32},
                            {32, 16},     {16, 8},     {8, 4},     {4, 2},     {2, 1},    {1, 1}};
        // Sides halve rounding down but stay at least one: 5 by 3 gives 2 by 1, then 1 by 1.
        QTest::newRow("odd sides") << QSize(5, 3) << QList<QSize>{{5, 3}, {2, 1}, {1, 1}};
        QTest::newRow("one texel") << QSize(1, 1) << QList<QSize>{{1, 1}};
    }

    void maskLevelsRunDownToOneTexel()
    {
        QFETCH(QSize, size);
        QFETCH(QList<QSize>, levels);
        QImage mask(size, QImage::Format_Grayscale8);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                mask.scanLine(y)[x] = uchar((37 * x + 91 * y) % 256);
        const LandMaskLevels made = landMaskLevels(mask);
        // The counts must agree before the loop below uses the same index for both lists.
        QCOMPARE(int(made.size()), int(levels.size()));
        QVERIFY(made.front() == mask);
        for (size_t i = 1; i < made.size(); ++i) {
            const QImage& above = made[i - 1];
            const QImage& level = made[i];
            QCOMPARE(level.size(), levels[qsizetype(i)]);
            QCOMPARE(level.format(), QImage::Format_Grayscale8);
            // Clamping matters once a side is down to one texel: going from 2 by 1 to 1 by 1, the
            // only row is counted twice. An odd last column or row, as in 5 by 3, is not read.
            const auto at = [&](int x, int y) {
                return int(above.constScanLine(
                    std::min(y, above.height() - 1))[std::min(x, above.width() - 1)]);
            };
            for (int y = 0; y < level.height(); ++y)
                for (int x = 0; x < level.width(); ++x) {
                    const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                    at(2 * x + 1, 2 * y + 1);
                    // The mean of four texels, rounded to nearest with halves going up. The first
                    // block of the pattern is 0, 37, 91 and 128, so (256 + 2) / 4 gives 64.
                    QCOMPARE(int(level.constScanLine(y)[x]), (sum + 2) / 4);
                }
        }
    }

    void embeddedMaskIsMadeFromTheOutlines()
    {
        // The build draws the mask the program reads; it is the one these
        // outlines give, one 8-bit channel, twice as wide as it is high.
        const QImage embedded = decodeLandMask();
        QVERIFY(!embedded.isNull());
        QCOMPARE(embedded.format(), QImage::Format_Grayscale8);
        QCOMPARE(embedded.width(), 2 * embedded.height());
        QVERIFY(embedded.width() >= 2048);
        // The comparison is exact, pixel by pixel, so a change to the outlines or to the drawing
        // also needs the embedded mask made again.
        QVERIFY(embedded == buildLandMask(embedded.width()));
    }
};

// A core application is enough here, since the tests work on numbers and images and open no
// window.
QTEST_GUILESS_MAIN(TestLandOutlines)
#include "tst_landoutlines.moc"
