/*
 * Checks the globe's maths: country codes to unit vectors, projection to the screen, camera limits
 * and motion, and marker grouping, tapping and keyboard steps. It also checks the triangle strips
 * that hold a disc and a ring. The calls are made directly on values, with no window or rendering,
 * so a fault shows up as a wrong number. Most camera tests use a base radius of 100, which lets
 * the radius be read as a percentage of the base. Angles are in degrees, and screen y grows
 * downwards.
 */
#include "ui/globe/GlobeCameraRules.h"
#include "ui/globe/GlobeGeometry.h"
#include "ui/globe/GlobeMarkers.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace tovira;

namespace {

// The name repeats the code, so a test that cares about the name has to get it from elsewhere.
// Pass 0 nodes for a place that offers nothing to connect to.
GlobePlace place(const QString& code, int nodes = 1)
{
    GlobePlace p;
    p.code = code;
    p.name = code;
    p.nodeCount = nodes;
    return p;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, and QFETCH looks a column up by its name and type, so the two must change
// together. Slots named like a library function hide it inside the class, hence the tovira:: in
// front of some calls.
class TestGlobeGeometry : public QObject {
    Q_OBJECT

private slots:
    void countryCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        QTest::newRow("upper") << "HK" << true;
        QTest::newRow("lower") << "hk" << true;
        QTest::newRow("unknown") << "XX" << false;
        // An empty code must come back as "no country", just as an unknown one does, and not as
        // some default vector.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("antarctica") << "aq" << true;
    }
    void countryCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, found);
        const auto v = countryVector(code);
        QCOMPARE(v.has_value(), found);
        // The guard is needed because an empty optional must not be dereferenced. For "hk" the
        // vector has to equal that of "HK", so case plays no part.
        if (found)
            QCOMPARE(*v, *countryVector(code.toUpper()));
    }

    void vectorFromLatLon()
    {
        // Latitude comes first. The pole is +z and 90 degrees east on the equator is +y; the
        // tolerance is there because the cosine of 90 degrees in floating point is about 6e-17,
        // not 0.
        const GlobeVector north = GlobeVector::fromLatLon(90, 0);
        QVERIFY(std::abs(north.z - 1) < 1e-12);
        const GlobeVector east = GlobeVector::fromLatLon(0, 90);
        QVERIFY(std::abs(east.y - 1) < 1e-12);
        QVERIFY(std::abs(dotVector(north, east)) < 1e-12);
    }

    void slerpOfEqualVectorsIsTheFirst()
    {
        const GlobeVector a = *countryVector("JP");
        // The angle between equal vectors is 0, and the usual slerp formula divides by its sine,
        // which would give NaN. The result must be the first vector whatever the fraction, even at
        // 2.0, past the end.
        for (const double f : {0.0, 0.3, 1.0, 2.0}) QCOMPARE(slerpVector(a, a, f), a);
    }

    void slerpMidpointIsOnTheSphere()
    {
        const GlobeVector a = GlobeVector::fromLatLon(0, 0), b = GlobeVector::fromLatLon(0, 90);
        const GlobeVector m = slerpVector(a, b, 0.5);
        // A plain average of the two vectors would be (0.5, 0.5, 0), only 0.707 long, and would
        // cut through the globe. The length of 1 shows that the point follows the surface.
        QVERIFY(std::abs(std::hypot(m.x, m.y, m.z) - 1) < 1e-12);
        QVERIFY(std::abs(std::atan2(m.y, m.x) * 180 / M_PI - 45) < 1e-9);
    }

    void projectionOfTheFacingPoint()
    {
        const GlobeCamera camera;  // yaw 110, pitch 22, radius 160
        const QPointF centre(300, 200);
        const ScreenProjection p =
            projectToScreen(GlobeVector::fromLatLon(22, 110), camera, centre);
        // Depth is 1 at the point that faces the viewer and falls to about -1 at its antipode,
        // here latitude -22 and longitude 110 - 180 = -70. Callers tell the visible side from the
        // hidden one by it.
        QVERIFY(std::abs(p.depth - 1) < 1e-12);
        QVERIFY(std::abs(p.point.x() - 300) < 1e-9);
        QVERIFY(std::abs(p.point.y() - 200) < 1e-9);
        // The far side still projects, with negative depth.
        const ScreenProjection back =
            projectToScreen(GlobeVector::fromLatLon(-22, -70), camera, centre);
        QVERIFY(back.depth < -0.99);
        // North is up on screen.
        const ScreenProjection north =
            projectToScreen(GlobeVector::fromLatLon(40, 110), camera, centre);
        QVERIFY(north.point.y() < 200);
        // Lift pushes the point outwards from the centre.
        const ScreenProjection lifted =
            projectToScreen(GlobeVector::fromLatLon(40, 110), camera, centre, 1.1);
        QVERIFY(lifted.point.y() < north.point.y());
    }

    void lerpCameraTakesTheShortWay()
    {
        // These yaws lie 20 degrees apart across the date line, but 340 degrees apart if simply
        // subtracted. Going the short way, the middle is 180; the long way would pass through 0.
        const GlobeCamera from(170, 0, 100), to(-170, 10, 200);
        const GlobeCamera mid = lerpCamera(from, to, 0.5);
        QCOMPARE(mid.yaw(), 180.0);
        QCOMPARE(mid.pitch(), 5.0);
        QCOMPARE(mid.radius(), 150.0);
        // The end yaw is 190, the same direction as -170 but not wrapped back. Thus yaw runs on
        // without a jump from 180 to -180.
        QCOMPARE(lerpCamera(from, to, 1).yaw(), 190.0);
    }

    void normalizeCamera_data()
    {
        QTest::addColumn<double>("yaw");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("wantPitch");
        QTest::addColumn<double>("wantRadius");
        // Base radius 100.
        QTest::newRow("inside") << 10.0 << 20.0 << 150.0 << 20.0 << 150.0;
        // Yaw is neither limited nor wrapped, so 400 stays 400 and an animation across a full turn
        // stays continuous.
        QTest::newRow("yaw kept") << 400.0 << 0.0 << 100.0 << 0.0 << 100.0;
        // Pitch is held between -70 and 75 degrees, not symmetrically.
        QTest::newRow("too far north") << 0.0 << 80.0 << 100.0 << 75.0 << 100.0;
        QTest::newRow("too far south") << 0.0 << -90.0 << 100.0 << -70.0 << 100.0;
        // The radius is held between 0.62 and 4.5 times the base, so with a base of 100 the limits
        // are 62 and 450.
        QTest::newRow("too small") << 0.0 << 0.0 << 10.0 << 0.0 << 62.0;
        QTest::newRow("too big") << 0.0 << 0.0 << 900.0 << 0.0 << 450.0;
    }
    void normalizeCamera()
    {
        QFETCH(double, yaw);
        QFETCH(double, pitch);
        QFETCH(double, radius);
        QFETCH(double, wantPitch);
        QFETCH(double, wantRadius);
        const GlobeCamera c = tovira::normalizeCamera(GlobeCamera(yaw, pitch, radius), 100);
        QCOMPARE(c.yaw(), yaw);
        QCOMPARE(c.pitch(), wantPitch);
        QCOMPARE(c.radius(), wantRadius);
        // The stored cosine must belong to the limited pitch. For the row with 80 degrees it has
        // to be cos 75, about 0.259, and not cos 80, about 0.174.
        QVERIFY(std::abs(c.cosPitch() - std::cos(wantPitch * M_PI / 180)) < 1e-12);
    }

    void globeCentreLeavesTheInsets()
    {
        // The last two arguments are the space kept free at the top and at the bottom. Of 800
        // pixels 520 remain, and their middle is 120 + 260 = 380.
        QCOMPARE(globeCenter(400, 800, 120, 160), QPointF(200, 120 + (800 - 280) / 2.0));
    }

    void baseRadius_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("want");
        // The smaller of two limits wins: 0.44 of the width gives 184.8, while 0.46 of the free
        // height, 860 - 280, would give 266.8.
        QTest::newRow("narrow") << 420.0 << 860.0 << 0.44 * 420;
        QTest::newRow("wide") << 1180.0 << 780.0 << 0.46 * (780 - 280);
        // The insets exceed the height here, so the free height is negative. The floor of 110
        // keeps the radius usable.
        QTest::newRow("tiny") << 100.0 << 100.0 << 110.0;
    }
    void baseRadius()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, want);
        QCOMPARE(globeBaseRadius(w, h, 120, 160), want);
    }

    void fitCamera_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("node");
        QTest::addColumn<double>("factor");
        QTest::newRow("neither") << ""
                                 << "" << 1.0;
        QTest::newRow("same country") << "JP"
                                      << "jp" << 1.35;
        // With one end missing there is no distance to fit, so the globe keeps its base radius.
        // The next row shows that an unknown code counts as missing.
        QTest::newRow("only the user") << "DE"
                                       << "" << 1.0;
        QTest::newRow("only the node") << "XX"
                                       << "US" << 1.0;
        // This pair and the next lie on either side of the 25 degree step, so a small shift in a
        // country's coordinates can change which factor applies.
        QTest::newRow("23 degrees") << "SG"
                                    << "HK" << 1.35;
        QTest::newRow("25.1 degrees") << "HK"
                                      << "JP" << 1.1;
        QTest::newRow("63 degrees") << "GB"
                                    << "US" << 1.0;
        QTest::newRow("103 degrees") << "CN"
                                     << "US" << 1.0;
    }
    void fitCamera()
    {
        QFETCH(QString, user);
        QFETCH(QString, node);
        QFETCH(double, factor);
        const GlobeCamera c = tovira::fitCamera(user, node, 200);
        QVERIFY(std::abs(c.radius() - factor * 200) < 1e-9);
        // With no known country at either end the default view must come back, yaw 110 and pitch
        // 22.
        if (!countryVector(user) && !countryVector(node)) {
            QCOMPARE(c.yaw(), 110.0);
            QCOMPARE(c.pitch(), 22.0);
        }
        // Just the same-country row has this user. Both ends are then one point, 36.2 north and
        // 138.3 east, so the expected pitch is 32.2.
        if (user == "JP") {
            // Centred on the country, 4 degrees low.
            QVERIFY(std::abs(c.yaw() - 138.3) < 1e-9);
            QVERIFY(std::abs(c.pitch() - (36.2 - 4)) < 1e-9);
        }
    }

    // Each limit belongs to the farther step: exactly 25 degrees already gives 1.1, and exactly 60
    // gives 1.0.
    void fitFactorSteps_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("factor");
        QTest::newRow("0") << 0.0 << 1.35;
        QTest::newRow("24") << 24.0 << 1.35;
        QTest::newRow("25") << 25.0 << 1.1;
        QTest::newRow("59.9") << 59.9 << 1.1;
        QTest::newRow("60") << 60.0 << 1.0;
        QTest::newRow("180") << 180.0 << 1.0;
    }
    void fitFactorSteps()
    {
        QFETCH(double, angle);
        QFETCH(double, factor);
        QCOMPARE(fitRadiusFactor(angle), factor);
    }

    // The ratio is the current radius over the base. Markers shrink in both directions from 1.0,
    // but more slowly than the globe does when it is zoomed out.
    void markerScale_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("want");
        QTest::newRow("base") << 1.0 << 1.0;
        QTest::newRow("zoomed in") << 2.0 << std::pow(2.0, -0.15);
        // The power law alone would give 4.5 to the -0.15, about 0.798, so this row just reaches
        // the floor of 0.8.
        QTest::newRow("far in") << 4.5 << 0.8;
        QTest::newRow("zoomed out") << 0.8 << std::pow(0.8, 0.85);
        // Zoomed out the floor is lower: 0.5 to the 0.85 is about 0.555, which is raised to 0.65.
        QTest::newRow("far out") << 0.5 << 0.65;
    }
    void markerScale()
    {
        QFETCH(double, ratio);
        QFETCH(double, want);
        QVERIFY(std::abs(tovira::markerScale(ratio * 100, 100) -
                         std::max(want, ratio < 1 ? 0.65 : 0.8)) < 1e-12);
    }

    void dragLimits_data()
    {
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("wantPitch");
        QTest::addColumn<double>("wantRadius");
        // Start: yaw 0, pitch 0, radius 100 = base.
        QTest::newRow("up far") << QPointF(0, 1000) << 1.0 << 75.0 << 100.0;
        QTest::newRow("down far") << QPointF(0, -1000) << 1.0 << -70.0 << 100.0;
        // The scale multiplies the radius before the limits apply: 100 times 10 would be 1000 and
        // ends at 450.
        QTest::newRow("pinch in") << QPointF() << 10.0 << 0.0 << 450.0;
        QTest::newRow("pinch out") << QPointF() << 0.1 << 0.0 << 62.0;
        // One pixel turns the globe by 1 / radius radians, and 57.29577951308232 is the number of
        // degrees in a radian. Ten pixels at radius 100 make about 5.73 degrees, so the surface
        // keeps up with the finger.
        QTest::newRow("small") << QPointF(0, 10) << 1.0 << 10 * 57.29577951308232 / 100 << 100.0;
    }
    void dragLimits()
    {
        QFETCH(QPointF, delta);
        QFETCH(double, scale);
        QFETCH(double, wantPitch);
        QFETCH(double, wantRadius);
        const GlobeCamera c = dragCamera(GlobeCamera(0, 0, 100), delta, scale, 100);
        QVERIFY(std::abs(c.pitch() - wantPitch) < 1e-9);
        QCOMPARE(c.radius(), wantRadius);
    }

    void dragFollowsThePointer()
    {
        // A drag to the right turns the globe so that the west comes into view.
        const GlobeCamera c = dragCamera(GlobeCamera(100, 0, 200), QPointF(50, 0), 1, 200);
        // 50 pixels at radius 200 are 0.25 radians, about 14.32 degrees, so yaw falls from 100 to
        // about 85.68. A larger globe turns less for the same drag.
        QVERIFY(std::abs(c.yaw() - (100 - 50 * 57.29577951308232 / 200)) < 1e-9);
    }

    void wheelZoom()
    {
        const GlobeCamera c(0, 0, 100);
        QVERIFY(wheelCamera(c, 100, 100).radius() < 100);  // scrolling down zooms out
        QVERIFY(wheelCamera(c, -100, 100).radius() > 100);
        // However large the wheel step, the radius must end exactly on a limit.
        QCOMPARE(wheelCamera(c, 1e6, 100).radius(), 62.0);
        QCOMPARE(wheelCamera(c, -1e6, 100).radius(), 450.0);
    }

    // Below 2.2 times the base a double tap doubles the radius; from 2.2 on it returns to the
    // base. Doubling therefore stays under 4.4, inside the limit of 4.5.
    void doubleTap_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("want");
        QTest::newRow("1x") << 1.0 << 2.0;
        QTest::newRow("2x") << 2.0 << 4.0;
        QTest::newRow("2.19x") << 2.19 << 4.38;
        QTest::newRow("2.2x") << 2.2 << 1.0;
        QTest::newRow("2.3x") << 2.3 << 1.0;
        QTest::newRow("3x") << 3.0 << 1.0;
        QTest::newRow("capped") << 0.62 << 1.24;
    }
    void doubleTap()
    {
        QFETCH(double, ratio);
        QFETCH(double, want);
        const GlobeCamera c = doubleTapTarget(GlobeCamera(30, 10, ratio * 100), 100);
        QVERIFY(std::abs(c.radius() - want * 100) < 1e-9);
        QCOMPARE(c.yaw(), 30.0);
        QCOMPARE(c.pitch(), 10.0);
    }

    void flingLaw()
    {
        QCOMPARE(flingPosition(0), 0.0);
        // By now the travel has reached its limit, -1 / ln 0.12. That is the whole area under a
        // speed that drops to 0.12 of itself in each unit of time.
        QVERIFY(std::abs(flingPosition(1000) - (-1 / std::log(0.12))) < 1e-9);
        QVERIFY(std::abs(flingPosition(1000) - 0.4716) < 1e-4);
        // About 0.566 x v pixels' worth of drag in all.
        const GlobeCamera start(0, 0, 100);
        const GlobeCamera end = flingStep(start, QPointF(100, 0), flingPosition(60), 100);
        // Divides the turn by the degrees per pixel at radius 100 to get back to pixels. The minus
        // sign is needed because a drag to the right lowers yaw. The result, about 56.6, is 1.2
        // times 0.4716 times the speed of 100.
        const double pixels = -end.yaw() / (57.29577951308232 / 100);
        QVERIFY(std::abs(pixels - 0.566 * 100) < 0.1);
    }

    void markerGroups()
    {
        const GlobeCamera camera(110, 22, 300);
        const QPointF centre(400, 400);
        // HK and MO lie a few pixels apart and merge; TW is the node's place.
        std::vector<GlobePlace> places = {place("HK", 3), place("MO"), place("TW"), place("US")};
        // The user's code is given in lower case and is not among the places, so the builder has
        // to add a marker for it.
        const auto groups = buildMarkerGroups(places, "cn", "China", "TW", camera, centre, 1);
        int clusters = 0;
        bool sawNode = false, sawUser = false;
        for (const MarkerGroup& g : groups) {
            // Places too near the rim are left out as well as those behind the globe; 0.12 is the
            // least depth shown.
            QVERIFY(g.depth >= 0.12);
            if (g.entries.size() > 1) {
                ++clusters;
                QCOMPARE(g.entries.size(), size_t(2));
                QVERIFY(g.entries.front().code == "HK" || g.entries.front().code == "MO");
                QVERIFY(!g.selected && !g.isUser);
            }
            if (g.selected) {
                sawNode = true;
                // The chosen node's place must stand alone and never vanish into a cluster.
                QCOMPARE(g.entries.size(), size_t(1));
                QCOMPARE(g.entries.front().code, QString("TW"));
            }
            if (g.isUser) {
                sawUser = true;
                QCOMPARE(g.entries.front().code, QString("CN"));
                QCOMPARE(g.entries.front().name, QString("China"));
                // The added marker carries the code in upper case and no nodes, which is how later
                // steps know that it offers nothing to choose.
                QCOMPARE(g.entries.front().nodeCount, 0);
            }
        }
        QCOMPARE(clusters, 1);
        QVERIFY(sawNode);
        QVERIFY(sawUser);
        // US lies behind the globe from here.
        for (const MarkerGroup& g : groups)
            for (const GlobePlace& p : g.entries) QVERIFY(p.code != "US");
        // Drawn from the top of the screen down.
        for (size_t i = 1; i < groups.size(); ++i)
            QVERIFY(groups[i - 1].point.y() <= groups[i].point.y());
    }

    void userPlaceWithNodesIsMarkedNotAdded()
    {
        const GlobeCamera camera(110, 22, 300);
        const auto groups =
            buildMarkerGroups({place("JP", 2)}, "jp", "Japan", "", camera, {400, 400}, 1);
        // A second marker for the same country would give two groups. The existing one is flagged
        // instead, despite the lower-case code, and keeps its 2 nodes.
        QCOMPARE(groups.size(), size_t(1));
        QVERIFY(groups.front().isUser);
        QCOMPARE(groups.front().entries.front().nodeCount, 2);
    }

    void hitTest()
    {
        const GlobeCamera camera(110, 22, 300);
        const QPointF centre(400, 400);
        const auto groups = buildMarkerGroups({place("JP", 2)}, "cn", "", "", camera, centre, 1);
        // One group is JP and the other is the marker added for the user in CN.
        QCOMPARE(groups.size(), size_t(2));
        for (size_t i = 0; i < groups.size(); ++i) {
            // The tap is aimed 24 pixels above the group's point, since the marker body stands
            // above the spot it marks.
            const QPointF marker = groups[i].point - QPointF(0, 24);
            const auto hit = hitTestMarker(groups, marker, 1);
            if (groups[i].isUser) {
                // The user's own place offers no nodes: a tap on it does nothing.
                QVERIFY(!hit.has_value() || groups[*hit].entries.front().code == "JP");
            } else {
                // A hit is an index into the same vector that was passed in, so it is valid only
                // while that vector stays unchanged.
                QCOMPARE(hit.value(), i);
            }
        }
        QVERIFY(!hitTestMarker(groups, QPointF(-1000, -1000), 1).has_value());
    }

    // The keyboard walks the markers a tap acts on, left to right on screen,
    // round at both ends; a marker is known by any place it holds.
    void keyboardStepsThroughMarkers_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("to");
        QTest::newRow("none, forward: the leftmost") << "" << 1 << "SG";
        QTest::newRow("none, back: the rightmost") << "" << -1 << "JP";
        QTest::newRow("next to the right") << "SG" << 1 << "TW";
        // TW and HK share x = 300, so y decides: 150 comes before 200. Without this second key the
        // order of the two would be left open.
        QTest::newRow("one above the other: the upper first") << "TW" << 1 << "HK";
        // MO is the second entry of its cluster, yet stepping back from it must start at the
        // cluster's position.
        QTest::newRow("from inside a cluster") << "MO" << -1 << "TW";
        // CN at x = 320 lies between HK at 300 and JP at 400, but it is passed over because it is
        // the user's own place with no nodes.
        QTest::newRow("past the user's place without nodes") << "HK" << 1 << "JP";
        QTest::newRow("round from the last") << "JP" << 1 << "SG";
        QTest::newRow("round from the first, back") << "SG" << -1 << "JP";
        QTest::newRow("back") << "JP" << -1 << "HK";
        // A remembered place can drop out of view when the globe turns; stepping then starts
        // afresh at the end that suits the direction.
        QTest::newRow("a place not on screen: as none") << "US" << 1 << "SG";
    }
    void keyboardStepsThroughMarkers()
    {
        QFETCH(QString, from);
        QFETCH(int, step);
        QFETCH(QString, to);
        const auto group = [](std::vector<GlobePlace> entries, QPointF point) {
            MarkerGroup g;
            g.entries = std::move(entries);
            g.point = point;
            return g;
        };
        MarkerGroup user = group({place("CN", 0)}, {320, 100});
        user.isUser = true;
        // In drawing order (top to bottom), as the frame holds them.
        const std::vector<MarkerGroup> groups = {
            user,
            group({place("TW")}, {300, 150}),
            group({place("JP", 2)}, {400, 180}),
            group({place("HK"), place("MO")}, {300, 200}),
            group({place("SG")}, {100, 300}),
        };
        const auto next = stepKeyMarker(groups, from, step);
        QVERIFY(next.has_value());
        // The index refers to the drawing order, not to the left-to-right order used for stepping.
        // A cluster is named here by its first entry, HK.
        QCOMPARE(groups[*next].entries.front().code, to);
    }

    void keyboardFindsNoMarkerWhereNoneActs()
    {
        MarkerGroup user;
        user.entries = {place("CN", 0)};
        user.isUser = true;
        QVERIFY(!stepKeyMarker({}, QString(), 1).has_value());
        // One marker is present, but a tap on it does nothing, so the result must be as empty as
        // for no markers at all.
        QVERIFY(!stepKeyMarker({user}, QString(), 1).has_value());
    }

    void placeFromVariant()
    {
        QVariantMap m{{"code", "SG"}, {"name", "新加坡"}, {"nodeCount", 4}, {"locked", true}};
        const GlobePlace p = GlobePlace::fromVariant(m);
        QCOMPARE(p.code, QString("SG"));
        QCOMPARE(p.name, QString("新加坡"));
        QCOMPARE(p.nodeCount, 4);
        QVERIFY(p.locked);
        // The place keeps the whole map it was made from, so keys that have no field of their own
        // are not lost.
        QCOMPARE(p.source.toMap(), m);
    }

    void shapeStripsHoldTheirCircles_data()
    {
        QTest::addColumn<double>("inside");
        QTest::addColumn<double>("outside");
        QTest::addColumn<int>("sides");
        QTest::newRow("the globe's") << 196.0 << 281.0 << 64;
        QTest::newRow("small") << 9.0 << 15.2 << 64;
        // Six sides make the gap between polygon and circle plain. Corners placed right on the
        // radius of 80 would leave the side middles at 69.3; to hold the circle they must lie at
        // least 92.4 out.
        QTest::newRow("few sides") << 50.0 << 80.0 << 6;
    }

    void shapeStripsHoldTheirCircles()
    {
        QFETCH(double, inside);
        QFETCH(double, outside);
        QFETCH(int, sides);
        const QPointF c(300.5, 210.25);
        // The corners of a strip in order round the centre, as a convex polygon.
        const auto polygon = [&](std::vector<QPointF> points) {
            // A strip lists its points in zigzag order for drawing. Sorting by angle turns them
            // into a walk round the edge, which the inside test below relies on.
            std::sort(points.begin(), points.end(), [&](QPointF a, QPointF b) {
                return std::atan2(a.y() - c.y(), a.x() - c.x()) <
                       std::atan2(b.y() - c.y(), b.x() - c.x());
            });
            // The ring repeats its first outer corner at the end; sorting brings equal points
            // together, so the repeat can be dropped.
            points.erase(std::unique(points.begin(), points.end()), points.end());
            return points;
        };
        const auto contains = [](const std::vector<QPointF>& poly, QPointF p) {
            for (size_t i = 0; i < poly.size(); ++i) {
                const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
                // The cross product is negative when the point lies on the outer side of an edge.
                // The small tolerance lets through points that touch an edge, as the circle may do
                // at the middle of a side.
                if ((b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x()) < -1e-9)
                    return false;
            }
            return true;
        };
        const std::vector<QPointF> disc = discStrip(c, outside, sides);
        QCOMPARE(int(disc.size()), sides);
        const std::vector<QPointF> ring = ringStrip(c, inside, outside, sides);
        // There is a pair of points for each side and one more pair to close the ring: 64 sides
        // give 130 points.
        QCOMPARE(int(ring.size()), 2 * sides + 2);
        std::vector<QPointF> outer, inner;
        // Even positions hold the outer corners and odd ones the inner.
        for (size_t i = 0; i < ring.size(); ++i) (i % 2 ? inner : outer).push_back(ring[i]);
        const std::vector<QPointF> discPolygon = polygon(disc), outerPolygon = polygon(outer);
        QCOMPARE(int(discPolygon.size()), sides);
        for (int k = 0; k < 720; ++k) {
            // Steps of half a degree, so 720 of them go once round the circle and fall both on
            // corners and between them.
            const double a = k * std::numbers::pi / 360;
            const QPointF p = c + QPointF(std::cos(a), std::sin(a)) * outside;
            QVERIFY(contains(discPolygon, p));
            QVERIFY(contains(outerPolygon, p));
        }
        // The hole must not be larger than the inner circle, or a gap would show between the ring
        // and what it surrounds.
        for (const QPointF p : inner)
            QVERIFY(std::hypot(p.x() - c.x(), p.y() - c.y()) <= inside + 1e-9);
        // The ring closes on itself.
        QCOMPARE(ring.front(), ring[ring.size() - 2]);
        QCOMPARE(ring[1], ring.back());
    }
};

// A core application is enough, since the tests work on points and numbers and need no display.
QTEST_GUILESS_MAIN(TestGlobeGeometry)
#include "tst_globegeometry.moc"
