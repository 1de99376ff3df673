/*
 * Shows icons, flags, badges and rounded pictures in one window and judges them mostly by the
 * pixels of grabbed frames. The window is built once from a QML probe file and shared by all
 * tests, so what one test changes in an item is still there for the next. Expected colours are
 * either compared at a chosen point of an item or searched for among all the colours within its
 * rectangle. Where a picture or a change may take a while to appear, the tests try again until it
 * does; otherwise they look once. QML warnings are checked a single time, after the window is
 * gone.
 */
#include "GraphicsWindow.h"
#include "support/TestSupport.h"
#include "ui/kit/Flags.h"
#include "ui/kit/IconSet.h"

#include <QFile>
#include <QTest>

#include <algorithm>

using namespace tovira;
using namespace tovira::test;
using namespace Qt::StringLiterals;

namespace {

// This QColor constructor ignores the alpha byte, so the colours are opaque. The first three serve
// the latency and load checks alike; `unlit` is a bar without light as well as the empty part of
// the traffic bar.
const QColor good(0xFF34E1C4);
const QColor fair(0xFFFFC857);
const QColor poor(0xFFFF8A65);
const QColor unlit(0xFF22304F);
// The window's background, which coloursOf leaves out and which must show wherever an item draws
// nothing.
const QColor page(0xFF0B1020);

// The colours an item shows, most frequent first, background excluded.
QList<QColor> coloursOf(const QImage& frame, QQuickItem* item)
{
    // Rounds outwards, so pixels that the item covers only in part are counted too.
    const QRect rect = item->mapRectToScene(item->boundingRect()).toAlignedRect();
    QHash<QRgb, int> counts;
    // QRect's bottom and right are the last pixels inside, hence the <=. Pixels of an item that
    // reaches out of the frame are skipped.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (frame.valid(x, y) && QColor(frame.pixel(x, y)) != page)
                ++counts[frame.pixel(x, y) | 0xFF000000u];
    // Colours with equal counts come in no fixed order, since the keys are taken from a hash.
    QList<QRgb> colours = counts.keys();
    std::sort(colours.begin(), colours.end(),
              [&](QRgb a, QRgb b) { return counts[a] > counts[b]; });
    QList<QColor> result;
    for (QRgb rgb : colours) result << QColor(rgb);
    return result;
}

// A single pixel within 3 of the colour is enough, so this tells that a colour occurs, not how
// much of it or where.
bool shows(const QImage& frame, QQuickItem* item, const QColor& colour)
{
    const auto colours = coloursOf(frame, item);
    return std::any_of(colours.begin(), colours.end(),
                       [&](const QColor& c) { return closeColor(c, colour, 3); });
}

}  // namespace

// Icons, flags, badges and the background as a person sees them in a window.
class KitGraphicsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GraphicsWindow> m_view;

    // The warning names the missing item before the caller meets the null pointer.
    QQuickItem* item(const char* name) const
    {
        QQuickItem* found = m_view->item(QLatin1String(name));
        if (!found)
            qWarning("no item %s", name);
        return found;
    }

private slots:
    void initTestCase()
    {
        m_view = std::make_unique<GraphicsWindow>(QSize(900, 700));
        QFile probe(QStringLiteral(TOVIRA_KIT_TESTS_DIR "/KitGraphicsProbe.qml"));
        QVERIFY(probe.open(QIODevice::ReadOnly));
        // If the probe does not load, the QML errors become the message and none of the tests are
        // run.
        const bool loaded = m_view->loadData(probe.readAll());
        QVERIFY2(loaded, qPrintable(m_view->errors()));
    }

    void cleanupTestCase()
    {
        m_view.reset();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void unknownIconShowsTheFallback()
    {
        const QImage frame = m_view->grab();
        const auto rectOf = [](QQuickItem* i) {
            return i->mapRectToScene(i->boundingRect()).toAlignedRect();
        };
        // The two cut-outs are compared pixel by pixel, so both icons need the same size and
        // colour in the probe.
        QCOMPARE(frame.copy(rectOf(item("unknown"))), frame.copy(rectOf(item("info"))));
        // Without this, the check above would also pass if no icon were drawn at all.
        QVERIFY(frame.copy(rectOf(item("home"))) != frame.copy(rectOf(item("info"))));
    }

    void latencyBadgeColourAtEachThreshold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("timed out") << u"latTimeout"_s << poor;
        // A limit belongs to the worse side: 119 is still good, while 120 is already fair and 250
        // already poor.
        QTest::newRow("119") << u"lat119"_s << good;
        QTest::newRow("120") << u"lat120"_s << fair;
        QTest::newRow("250") << u"lat250"_s << poor;
    }
    void latencyBadgeColourAtEachThreshold()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QVERIFY(shows(m_view->grab(), m_view->item(name), colour));
    }

    void unknownLatencyTakesNoSpace()
    {
        // Unknown and timed out are different states: the first gives up its width, the second
        // keeps a badge to be seen.
        QCOMPARE(item("latNone")->width(), 0.0);
        QVERIFY(item("latTimeout")->width() > 16);
    }

    void latencyDotLightsBars_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lit");
        QTest::addColumn<QColor>("colour");
        // Reaching 80, 150 and 250 costs one bar each. A time-out lights none, so the colour in
        // that row is never compared.
        QTest::newRow("79") << u"dot79"_s << 4 << good;
        QTest::newRow("80") << u"dot80"_s << 3 << good;
        QTest::newRow("150") << u"dot150"_s << 2 << fair;
        QTest::newRow("250") << u"dot250"_s << 1 << poor;
        QTest::newRow("timed out") << u"dotTimeout"_s << 0 << poor;
    }
    void latencyDotLightsBars()
    {
        QFETCH(QString, name);
        QFETCH(int, lit);
        QFETCH(QColor, colour);
        QQuickItem* dot = m_view->item(name);
        const QImage frame = m_view->grab();
        // Bar j is 3 wide at x = 5j and at least 4 high from the foot of the
        // box: sample its middle column, clear of its rounded ends.
        for (int j = 0; j < 4; ++j) {
            // For j = 2 the bar covers x 10 to 13 and the sample is taken at 11, its middle
            // column. Height 9 is low enough to hit even the shortest bar.
            const QColor shown = m_view->pixel(frame, dot, QPointF(5 * j + 1, 9));
            TOVIRA_COMPARE_COLOR(shown, j < lit ? colour : unlit);
        }
    }

    void loadBadgeColourAtEachThreshold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("59") << u"load59"_s << good;
        // As with latency, the limit itself counts as the worse side: 59 is good, 60 fair and 85
        // poor.
        QTest::newRow("60") << u"load60"_s << fair;
        QTest::newRow("85") << u"load85"_s << poor;
    }
    void loadBadgeColourAtEachThreshold()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QQuickItem* badge = m_view->item(name);
        // The dot's centre.
        TOVIRA_COMPARE_COLOR(m_view->pixel(badge, QPointF(3, badge->height() / 2)), colour);
    }

    void trafficBarIsClamped()
    {
        const QImage frame = m_view->grab();
        auto* full = item("traffic130")->findChild<QQuickItem*>(u"loadTrafficFill"_s);
        auto* empty = item("trafficNegative")->findChild<QQuickItem*>(u"loadTrafficFill"_s);
        // A share above the full one stops at the track's 72 px, and a negative one at 0.
        QCOMPARE(full->width(), 72.0);
        QCOMPARE(empty->width(), 0.0);
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, full, QPointF(70, 2)), poor);
        // The empty fill has no width, but the point is counted from its left edge, so this reads
        // the track behind it.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, empty, QPointF(70, 2)), unlit);
    }

    void flagTileShowsTheFlagOnItsRegion()
    {
        QQuickItem* tile = item("tileJP");
        // The flag is drawn once its bitmap is ready: Japan's red disc in the middle.
        QTRY_VERIFY(closeColor(m_view->pixel(tile, QPointF(23, 23)), QColor(0xFFBC002D), 8));
        // At y 3 the point is above the flag, where the tile's own background shows.
        TOVIRA_COMPARE_COLOR(m_view->pixel(tile, QPointF(23, 3)), QColor(0xFF2A1E2A));
        // Taiwan shows what its flag path gives, which is China's picture.
        QTRY_VERIFY(
            m_view->grab().copy(item("tileTW")->mapRectToScene(QRectF(0, 0, 46, 46)).toRect()) ==
            m_view->grab().copy(item("tileCN")->mapRectToScene(QRectF(0, 0, 46, 46)).toRect()));
    }

    void emptyCountryShowsTheGlobe()
    {
        QQuickItem* tile = item("tileNone");
        const QImage frame = m_view->grab();
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, tile, QPointF(23, 3)), QColor(0xFF1E2538));
        // The globe's place is left open; its colour anywhere in the tile will do.
        QVERIFY(shows(frame, tile, QColor(0xFFA9B6D3)));
    }

    void flagStaysInsideItsRectangle()
    {
        // The Union flag's diagonals are clipped in its picture; they must not
        // spill past the rounded rectangle.
        QQuickItem* flag = item("flagGB");
        QCOMPARE(flag->size(), QSizeF(80, 60));
        // Waits for the red cross in the middle. Before the flag is drawn, the checks around it
        // would pass without proving anything.
        QTRY_VERIFY(closeColor(m_view->pixel(flag, QPointF(40, 30)), QColor(0xFFC8102E), 8));
        const QImage frame = m_view->grab();
        const QRect box = flag->mapRectToScene(flag->boundingRect()).toRect();
        // The lines checked lie two pixels out, which leaves one pixel beside the edge for
        // smoothing, and they run on past the corners.
        for (int x = box.left() - 3; x < box.right() + 3; ++x) {
            TOVIRA_COMPARE_COLOR(QColor(frame.pixel(x, box.top() - 2)), page);
            TOVIRA_COMPARE_COLOR(QColor(frame.pixel(x, box.bottom() + 2)), page);
        }
        for (int y = box.top() - 3; y < box.bottom() + 3; ++y) {
            TOVIRA_COMPARE_COLOR(QColor(frame.pixel(box.left() - 2, y)), page);
            TOVIRA_COMPARE_COLOR(QColor(frame.pixel(box.right() + 2, y)), page);
        }
        // The corners are rounded: the very corner pixel shows the page.
        TOVIRA_COMPARE_COLOR(QColor(frame.pixel(box.topLeft())), page);
    }

    void roundedPictureCutsItsCorners()
    {
        QQuickItem* icon = item("roundedIcon");
        QVERIFY(icon->property("available").toBool());
        // The icon fills the tile, as it looks scaled down, up to its edges
        // (points clear of its mark)...
        const QImage scaled = QImage(u":/qt/qml/Tovira/assets/icon.png"_s)
                                  .scaled(36, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The expected colours come from the asset itself, brought to the tile's 36 px. The margin
        // of 16 allows for the window scaling it in a different way.
        QTRY_VERIFY(
            closeColor(m_view->pixel(icon, QPointF(18, 30)), scaled.pixelColor(18, 30), 16));
        const QImage frame = m_view->grab();
        // 0.5 is the centre of the first pixel column, so it is matched with column 0 of the
        // scaled picture.
        QVERIFY(
            closeColor(m_view->pixel(frame, icon, QPointF(0.5, 18)), scaled.pixelColor(0, 18), 16));
        // ...but not into its corners, which show the page.
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, icon, QPointF(0.5, 0.5)), page);
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, icon, QPointF(35.5, 35.5)), page);
        // A picture that cannot be read draws nothing and says so.
        QQuickItem* missing = item("missingPicture");
        QVERIFY(!missing->property("available").toBool());
        TOVIRA_COMPARE_COLOR(m_view->pixel(frame, missing, QPointF(18, 18)), page);
    }

    void codeWithoutFlagShowsItsLetters()
    {
        QQuickItem* flag = item("flagMO");
        QVERIFY(shows(m_view->grab(), flag, QColor(0xFFA9B6D3)));
        // A code with a flag makes no letters at all.
        const auto parts = item("flagGB")->findChildren<QQuickItem*>();
        // QQuickText has no public header, so text elements are recognised by their class name.
        QVERIFY(std::none_of(parts.cbegin(), parts.cend(),
                             [](const QQuickItem* part) { return part->inherits("QQuickText"); }));
    }

    void streamingChipsExpandAndCollapse()
    {
        QQuickItem* chips = item("chips");
        QQuickItem* toggle = chips->findChild<QQuickItem*>(u"streamingToggle"_s);
        QVERIFY(toggle && toggle->isVisible());
        // Taken before the first click, as the last width check demands exactly this value again.
        const qreal collapsedWidth = chips->implicitWidth();
        QCOMPARE(chips->property("toggleLabel").toString(), u"+1"_s);
        m_view->click(toggle);
        QTRY_COMPARE(chips->property("expanded").toBool(), true);
        QCOMPARE(chips->property("toggleLabel").toString(), u"收起"_s);
        // Once the container has grown to show the moved toggle chip.
        QTRY_VERIFY(chips->width() > collapsedWidth &&
                    chips->width() >= toggle->mapToItem(chips, {toggle->width(), 0}).x());
        // Closes the chips again, which also leaves the shared window as it was.
        m_view->click(toggle);
        QTRY_COMPARE(chips->property("expanded").toBool(), false);
        QTRY_COMPARE(chips->width(), collapsedWidth);
        auto* twoToggle = item("twoChips")->findChild<QQuickItem*>(u"streamingToggle"_s);
        QVERIFY(!twoToggle->isVisible());
    }

    void redrawingIconsRendersNoSvg()
    {
        // The count runs on over all tests, so only the difference is of use.
        const int before = iconRenderCount();
        QQuickItem* badge = item("latTimeout");
        badge->setProperty("latency", 90);
        // Each change must be seen on screen before the next is made, or both could fall into one
        // frame and the new colour would never be drawn.
        QTRY_VERIFY(shows(m_view->grab(), badge, good));
        badge->setProperty("latency", -1);
        QTRY_VERIFY(shows(m_view->grab(), badge, poor));
        // The 90 ms colour was new; going back to the timed-out one is cached.
        QCOMPARE(iconRenderCount(), before + 1);
    }
};

// A statically linked QML plugin has to be named in the program, or the import of its module finds
// no types.
Q_IMPORT_QML_PLUGIN(ToviraPlugin)
QTEST_MAIN(KitGraphicsTest)
#include "tst_kit_graphics.moc"
