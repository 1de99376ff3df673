#include "ui/globe/ArrivalPainters.h"
#include "ui/globe/GlobeOverlayPainter.h"

#include <QTest>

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

    void flagPoleWithoutACode()
    {
        PaintCanvas canvas;
        paintFlagPole(canvas, QSizeF(34, 26), QString(), 0.5, {});
        // Only the pole: one shape batch, no picture.
        QCOMPARE(canvas.batches().size(), size_t(1));
        QVERIFY(canvas.batches().front().image.isNull());
        PaintCanvas unknown;
        paintFlagPole(unknown, QSizeF(34, 26), QStringLiteral("XX"), 0.5, {});
        QCOMPARE(unknown.batches().size(), size_t(1));
    }
};

QTEST_MAIN(TestGlobeOverlay)
#include "tst_globeoverlay.moc"
