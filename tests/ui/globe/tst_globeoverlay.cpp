#include "support/Waits.h"
#include "ui/globe/ArrivalPainters.h"
#include "ui/globe/GlobeFlags.h"
#include "ui/globe/GlobeOverlayPainter.h"

#include <QPolygonF>
#include <QTest>

#include <cmath>

using namespace tovira;

namespace {

OverlayFrame frame(const QString& user, const QString& node, bool connected, double progress)
{
    OverlayFrame f;
    f.userCode = user;
    f.nodeCode = node;
    f.connected = connected;
    f.camera = GlobeCamera(120, 30, 250);
    f.centre = QPointF(400, 400);
    f.time = 1.25;
    f.progress = progress;
    return f;
}

size_t shapes(const OverlayFrame& f)
{
    PaintCanvas canvas;
    paintGlobeOverlay(canvas, f, {});
    return canvas.vertexCount();
}

QRectF bounds(const TexturedQuad& q)
{
    QPolygonF corners;
    for (const QPointF& p : q.corners) corners << p;
    return corners.boundingRect();
}

// Waits for a code's flag bitmap from the cache; a null image when none comes.
QImage waitForFlag(const QString& code)
{
    QImage image;
    QTest::qWaitFor(
        [&] {
            image = globeFlagImage(code, {});
            return !image.isNull();
        },
        tovira::test::kHangMs);
    return image;
}

}  // namespace

class TestGlobeOverlay : public QObject {
    Q_OBJECT

private slots:
    void oneCountryDrawsNoRoute()
    {
        // Same country while connected: only the idle boat, as with no node at all.
        const size_t idle = shapes(frame("JP", "", false, 0));
        QVERIFY(idle > 0);
        QCOMPARE(shapes(frame("JP", "jp", true, 1)), idle);
        // Two countries: the route and the docked boat.
        QVERIFY(shapes(frame("CN", "JP", true, 1)) > idle);
    }

    void routeGrowsWithProgress()
    {
        OverlayFrame a = frame("CN", "JP", false, 0.2);
        a.connecting = true;
        OverlayFrame b = a;
        b.progress = 0.8;
        QVERIFY(shapes(a) != shapes(b));
        // Nothing at all while idle and the route has shrunk away.
        QCOMPARE(shapes(frame("", "", false, 0)), size_t(0));
    }

    void samePaintSamePieces()
    {
        OverlayFrame f = frame("CN", "JP", true, 1);
        f.arrival = 0.3;
        PaintCanvas a, b;
        paintGlobeOverlay(a, f, {});
        paintGlobeOverlay(b, f, {});
        QCOMPARE(a.batches().size(), b.batches().size());
        for (size_t i = 0; i < a.batches().size(); ++i) {
            const auto& va = a.batches()[i].vertices;
            const auto& vb = b.batches()[i].vertices;
            QCOMPARE(va.size(), vb.size());
            QVERIFY(std::equal(va.begin(), va.end(), vb.begin(),
                               [](const PaintVertex& x, const PaintVertex& y) {
                                   return x.x == y.x && x.y == y.y && x.a == y.a;
                               }));
        }
    }

    void successPill_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("opacity");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("standing") << 0.5 << 1.0;
        QTest::newRow("fading") << 0.9 << 0.5;
        QTest::newRow("gone") << 1.0 << 0.0;
    }
    void successPill()
    {
        QFETCH(double, p);
        QFETCH(double, opacity);
        QVERIFY(std::abs(successPillOpacity(p) - opacity) < 1e-6);
        // At 5 % the pop-in is already near 0.96 of the way.
        QVERIFY(successPillOpacity(0.05) > 0.9);
        QCOMPARE(successPillShift(0.5), 0.0);
        QCOMPARE(successPillShift(0), -24.0);
    }

    void flagIsDrawnOnceItsBitmapIsReady()
    {
        // The first draw of a flag draws nothing and asks for the bitmap; once
        // it is ready the flag is drawn in 14 strips.
        int ready = 0;
        PaintCanvas first;
        drawWavingFlag(first, QStringLiteral("SE"), {0, 0}, 21, 15, 1, 0, [&] { ++ready; });
        QVERIFY(first.batches().empty());
        QTRY_COMPARE(ready, 1);
        PaintCanvas later;
        drawWavingFlag(later, QStringLiteral("SE"), {0, 0}, 21, 15, 1, 0, {});
        size_t strips = 0;
        for (const PaintBatch& batch : later.batches()) strips += batch.quads.size();
        QCOMPARE(strips, size_t(14));
        // An empty code draws nothing at all.
        PaintCanvas empty;
        drawWavingFlag(empty, QString(), {0, 0}, 21, 15, 1, 0, {});
        QVERIFY(empty.batches().empty());
    }

    void flatFlagIsTheBitmapStretched()
    {
        const QImage flag = waitForFlag(QStringLiteral("FR"));
        QVERIFY(!flag.isNull());
        PaintCanvas canvas;
        drawWavingFlag(canvas, flag, {10, 20}, 140, 60, 0, 2.5);
        // One picture batch and no shading.
        QCOMPARE(canvas.batches().size(), size_t(1));
        const PaintBatch& batch = canvas.batches().front();
        QVERIFY(batch.vertices.empty());
        QCOMPARE(batch.quads.size(), size_t(14));
        const double kx = flag.width() / 128.0, ky = flag.height() / 96.0;
        double right = 10;
        for (const TexturedQuad& q : batch.quads) {
            const QRectF target = bounds(q);
            // Level strips, side by side without a gap, the full height of the flag.
            QCOMPARE(target.top(), 20.0);
            QCOMPARE(target.bottom(), 80.0);
            QVERIFY(target.left() <= right + 1e-9);
            right = target.right();
            // Each strip shows its slice of the flag's window in the bitmap.
            QCOMPARE(q.source.top(), 14 * ky);
            QCOMPARE(q.source.bottom(), 82 * ky);
            QVERIFY(q.source.left() >= 18 * kx - 1e-9 && q.source.right() <= 110.5 * kx + 1e-9);
        }
        QVERIFY(right >= 150 && right < 151);
        QCOMPARE(batch.quads.front().source.left(), 18 * kx);
    }

    void wavingFlagHangsFromThePole()
    {
        const QImage flag = waitForFlag(QStringLiteral("DE"));
        QVERIFY(!flag.isNull());
        PaintCanvas canvas;
        // At time 0 the strip at o is offset by sin(-5o) * o * height * 0.28.
        drawWavingFlag(canvas, flag, {20, 40}, 140, 60, 1, 0);
        std::vector<QRectF> strips;
        size_t shades = 0;
        for (const PaintBatch& batch : canvas.batches()) {
            for (const TexturedQuad& q : batch.quads) strips.push_back(bounds(q));
            shades += batch.vertices.empty() ? 0 : 1;
        }
        QCOMPARE(strips.size(), size_t(14));
        // The pole side stays put; near the free edge the cloth hangs about
        // 15.5 pixels lower, and the waving cloth is shaded.
        QCOMPARE(strips.front().top(), 40.0);
        QVERIFY(std::abs(strips.back().top() - 40 - 15.5) < 0.5);
        QVERIFY(shades > 0);
    }

    void flagPoleWithoutACode()
    {
        PaintCanvas canvas;
        paintFlagPole(canvas, QSizeF(34, 26), globeFlagImage(QString(), {}), 0.5);
        // Only the pole: one shape batch, no picture.
        QCOMPARE(canvas.batches().size(), size_t(1));
        QVERIFY(canvas.batches().front().image.isNull());
        PaintCanvas unknown;
        paintFlagPole(unknown, QSizeF(34, 26), globeFlagImage(QStringLiteral("XX"), {}), 0.5);
        QCOMPARE(unknown.batches().size(), size_t(1));
    }
};

QTEST_MAIN(TestGlobeOverlay)
#include "tst_globeoverlay.moc"
