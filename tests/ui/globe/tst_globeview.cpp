#include "support/TestSupport.h"
#include "ui/globe/GlobeCameraRules.h"
#include "ui/globe/GlobeLayer.h"
#include "ui/globe/GlobeOverlay.h"
#include "ui/globe/GlobeView.h"
#include "ui/globe/LandMask.h"

#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QElapsedTimer>
#include <QPointer>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace tovira;

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

double brightness(QRgb c)
{
    return 0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c);
}

}  // namespace

class TestGlobeView : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    GlobeView* m_view = nullptr;

    // A window holding one globe, as the home pages place it.
    // Without `wait` it returns as soon as the globe is made, before any frame.
    void open(const QString& properties = {}, bool settle = true, bool wait = true)
    {
        test::installQmlWarningTrap();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        const QByteArray qml = QStringLiteral(R"(
import QtQuick
import QtQuick.Window
import Tovira
Window {
    width: %1; height: %2; visible: true; color: "black"
    // The page the globe lies on, as a tab of the shell.
    Item {
        objectName: "tab"
        anchors.fill: parent
        GlobeView {
            objectName: "globe"
            anchors.fill: parent
            topInset: 120; bottomInset: 160
            %3
        }
    }
})")
                                   .arg(kWidth)
                                   .arg(kHeight)
                                   .arg(properties)
                                   .toUtf8();
        m_engine->loadData(qml);
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        m_view = m_window->findChild<GlobeView*>("globe");
        QVERIFY(m_view);
        if (!wait)
            return;
        QVERIFY(QTest::qWaitForWindowExposed(m_window, test::kHangMs));
        QTRY_VERIFY(m_view->globeLayer()->paintCount() > 0);
        // The land mask is read in the background and fades in.
        QTRY_COMPARE(m_view->landOpacity(), 1.0);
        if (settle)
            QTRY_VERIFY(!m_view->animating());
    }

    QImage grab()
    {
        QImage image = m_window->grabWindow();
        return image.convertToFormat(QImage::Format_RGB32);
    }

    QPoint screenOf(double lat, double lon)
    {
        const ScreenProjection p = projectToScreen(GlobeVector::fromLatLon(lat, lon),
                                                   m_view->camera(), m_view->globeCentre());
        return p.point.toPoint();
    }

    void drag(QPoint from, QPoint to, int steps = 8, int stepMs = 16)
    {
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(m_window, from + (to - from) * i / steps, stepMs);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, to, stepMs);
    }

    // A mouse event as the window system hands it over, at an explicit time.
    void mouse(QEvent::Type type, QPoint at, ulong ms)
    {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease || (type == QEvent::MouseMove && !m_buttonDown)
                ? Qt::NoButton
                : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(m_window->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        event.setTimestamp(ms);
        if (type == QEvent::MouseButtonPress)
            m_buttonDown = true;
        else if (type == QEvent::MouseButtonRelease)
            m_buttonDown = false;
        QCoreApplication::sendEvent(m_window, &event);
    }
    bool m_buttonDown = false;

    // Two fingers as the window system hands them over, at an explicit time:
    // the gesture's speed follows from the times of its events, not from how
    // late a loaded machine gets round to delivering them.
    void touchEvent(QPointingDevice* device, QEventPoint::State state, QPoint a, QPoint b, ulong ms)
    {
        const QRectF screen = m_window->screen()->geometry();
        QList<QWindowSystemInterface::TouchPoint> points;
        for (const QPoint at : {a, b}) {
            QWindowSystemInterface::TouchPoint point;
            point.id = int(points.size());
            point.state = state;
            const QPointF global = m_window->mapToGlobal(QPointF(at));
            point.area = QRectF(global - QPointF(2, 2), QSizeF(4, 4));
            point.normalPosition = QPointF((global.x() - screen.x()) / screen.width(),
                                           (global.y() - screen.y()) / screen.height());
            point.pressure = state == QEventPoint::Released ? 0 : 1;
            points.append(point);
        }
        QWindowSystemInterface::handleTouchEvent<QWindowSystemInterface::SynchronousDelivery>(
            m_window, ms, device, points);
    }

    // Waits until the window has shown no new frame for a while.
    void waitForStill()
    {
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        const auto c = connect(m_window, &QQuickWindow::frameSwapped, this,
                               [&sinceFrame] { sinceFrame.restart(); });
        QTRY_VERIFY(sinceFrame.elapsed() > 200);
        disconnect(c);
    }

    QPoint markerTapPoint()
    {
        const MarkerGroup& g = m_view->markerGroups().front();
        const double s = markerScale(m_view->cameraRadius(), m_view->baseRadius());
        return (g.point - QPointF(0, 24 * s)).toPoint();
    }

    void wheel(QPoint at, int angle)
    {
        QWheelEvent event(QPointF(at), QPointF(m_window->mapToGlobal(at)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_window, &event);
    }

private slots:
    void cleanup()
    {
        m_engine.reset();
        m_window = nullptr;
        m_view = nullptr;
        const QStringList warnings = test::takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    // Runs first: no globe of this process has asked for the land mask yet.
    void theLandIsReadOnceTheWindowHasAFrame()
    {
        open({}, false, false);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!landMaskAsked());
        QTRY_VERIFY(m_view->globeLayer()->paintCount() > 0);
        QTRY_VERIFY(landMaskAsked());
        QTRY_COMPARE(m_view->landOpacity(), 1.0);
        // A globe made later, as the other layout's page makes one, shows the
        // land from its first frame on.
        open({}, false, false);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(m_view->landOpacity(), 1.0);
    }

    void landAndSeaWhereTheProjectionPutsThem()
    {
        open();
        // Neither place known: yaw 110, pitch 22 at the base radius.
        QCOMPARE(m_view->cameraYaw(), 110.0);
        QCOMPARE(m_view->cameraPitch(), 22.0);
        QCOMPARE(m_view->cameraRadius(), m_view->baseRadius());
        const QImage image = grab();
        const double dpr = image.width() / double(kWidth);
        const auto pixel = [&](QPoint p) {
            return image.pixel(int(p.x() * dpr), int(p.y() * dpr));
        };
        const double land = brightness(pixel(screenOf(35, 105)));   // inner China
        const double land2 = brightness(pixel(screenOf(62, 100)));  // Siberia
        const double sea = brightness(pixel(screenOf(15, 135)));    // Philippine Sea
        const double sea2 = brightness(pixel(screenOf(15, 88)));    // Bay of Bengal
        QVERIFY2(
            land > sea + 20 && land2 > sea2 + 20,
            qPrintable(QString("land %1 %2, sea %3 %4").arg(land).arg(land2).arg(sea).arg(sea2)));
        // Space outside the glow is darker than the sea.
        QVERIFY(brightness(pixel(QPoint(5, kHeight - 5))) < sea);
    }

    void dragRotatesAndResizeKeepsTheCamera()
    {
        open();
        const double yaw = m_view->cameraYaw();
        const QPoint c = m_view->globeCentre().toPoint();
        drag(c, c + QPoint(120, 40), 8, 40);
        QVERIFY(m_view->userMoved());
        QVERIFY(m_view->cameraYaw() < yaw - 10);
        QVERIFY(m_view->cameraPitch() > 22);
        QTRY_VERIFY(!m_view->animating());
        const GlobeCamera moved = m_view->camera();
        m_window->resize(kWidth + 200, kHeight - 50);
        QTRY_COMPARE(m_view->width(), double(kWidth + 200));
        QTRY_VERIFY(m_view->globeLayer()->camera() == moved);
        QVERIFY(m_view->camera() == moved);
    }

    void flingKeepsTurningThenStops()
    {
        open();
        const QPoint c = m_view->globeCentre().toPoint();
        drag(c, c + QPoint(200, 0), 5, 10);
        const double released = m_view->cameraYaw();
        QVERIFY2(m_view->animating(), qPrintable(QString::number(released)));
        QTRY_VERIFY(!m_view->animating());
        QVERIFY(m_view->cameraYaw() < released - 5);
    }

    void nodeChangeGlides()
    {
        open("userCode: \"DE\"");
        QVERIFY(m_view->camera() == fitCamera("DE", "", m_view->baseRadius()));
        // The user drags, then picks a node: the camera glides to both places.
        const QPoint c = m_view->globeCentre().toPoint();
        drag(c, c + QPoint(-80, 0), 8, 40);
        QTRY_VERIFY(!m_view->animating());
        m_view->setNodeCode("JP");
        QTRY_VERIFY(m_view->animating());
        const GlobeCamera target = fitCamera("DE", "JP", m_view->baseRadius());
        QTRY_VERIFY(m_view->camera() == target);
        QVERIFY(!m_view->userMoved());
    }

    void doubleTapZoomsInAndBack()
    {
        open();
        const double base = m_view->baseRadius();
        const QPoint c = m_view->globeCentre().toPoint() + QPoint(0, 30);
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, c);
        QTRY_VERIFY(std::abs(m_view->cameraRadius() - 2 * base) < 1e-6);
        QTRY_VERIFY(!m_view->animating());
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, c);
        QTRY_VERIFY(std::abs(m_view->cameraRadius() - 4 * base) < 1e-6);
        QTRY_VERIFY(!m_view->animating());
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, c);
        QTRY_VERIFY(std::abs(m_view->cameraRadius() - base) < 1e-6);
    }

    void wheelZoomsWithinLimits()
    {
        open();
        const double base = m_view->baseRadius();
        const QPoint c = m_view->globeCentre().toPoint();
        for (int i = 0; i < 40; ++i) wheel(c, 120);  // away from the user: zoom in
        QTRY_VERIFY(std::abs(m_view->cameraRadius() - 4.5 * base) < 1e-6);
        for (int i = 0; i < 40; ++i) wheel(c, -120);
        QTRY_VERIFY(std::abs(m_view->cameraRadius() - 0.62 * base) < 1e-6);
    }

    void theSameCameraGivesTheSameStars()
    {
        open();
        const QImage before = grab();
        m_window->resize(kWidth + 100, kHeight + 100);
        QTRY_COMPARE(m_view->width(), double(kWidth + 100));
        const int paintedLarger = m_view->globeLayer()->paintCount();
        m_window->resize(kWidth, kHeight);
        QTRY_COMPARE(m_view->width(), double(kWidth));
        // Back at the first size, the layer paints the first picture again.
        QTRY_VERIFY(m_view->globeLayer()->paintCount() > paintedLarger);
        QTRY_VERIFY(grab() == before);
    }

    void idleDrawsNoFrames()
    {
        open("places: [{code: \"JP\", name: \"日本\", nodeCount: 2, locked: false}]");
        // Let the frames of the window's first show pass.
        waitForStill();
        QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
        QTest::qWait(600);
        QCOMPARE(frames.count(), 0);
        QVERIFY(!m_view->animating());
        QCOMPARE(m_view->clockTime(), 0.0);
    }

    void hiddenGlobeTakesNoFrames()
    {
        open(
            "places: [{code: \"JP\", name: \"日本\", nodeCount: 2, locked: false}];"
            "userCode: \"CN\"; nodeCode: \"JP\"; connected: true",
            false);
        QTRY_VERIFY(m_view->clockTime() > 0);
        auto* tab = m_window->findChild<QQuickItem*>("tab");
        QVERIFY(tab);
        const auto noFramesFor = [this](int ms) {
            waitForStill();
            const int built = m_view->frameCount();
            QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
            QTest::qWait(ms);
            QCOMPARE(frames.count(), 0);
            QCOMPARE(m_view->frameCount(), built);
            QVERIFY(!m_view->animating());
        };

        // Another tab is shown: connected or not, the globe stands.
        tab->setVisible(false);
        QVERIFY(!m_view->shown());
        noFramesFor(500);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_view->clockTime(), 0.0);
        // A change of the connection while hidden waits for the globe to be seen.
        m_view->setConnected(false);
        noFramesFor(400);
        if (QTest::currentTestFailed())
            return;

        // Shown again, it animates: the route shrinks, then the clock stands.
        const int before = m_view->frameCount();
        tab->setVisible(true);
        QVERIFY(m_view->shown());
        QTRY_VERIFY(m_view->frameCount() > before + 3);
        QVERIFY(m_view->routeProgress() < 1);
        QTRY_VERIFY(!m_view->animating());
        QCOMPARE(m_view->routeProgress(), 0.0);

        // Connected again, then the window is hidden.
        m_view->setConnected(true);
        QTRY_VERIFY(m_view->clockTime() > 0);
        m_window->hide();
        QVERIFY(!m_view->shown());
        noFramesFor(400);
        if (QTest::currentTestFailed())
            return;
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window, test::kHangMs));
        const int hidden = m_view->frameCount();
        QTRY_VERIFY(m_view->frameCount() > hidden + 3);
        QTRY_VERIFY(m_view->clockTime() > 0);
    }

    // Connected, the clock moves the picture in steps of its own, not with
    // every frame the display offers, and the window draws only for them.
    void clockStepsAtItsOwnRate()
    {
        open(
            "places: [{code: \"JP\", name: \"日本\", nodeCount: 2, locked: false}];"
            "userCode: \"CN\"; nodeCode: \"JP\"; connected: true",
            false);
        // The land has faded in: only the clock moves.
        QTRY_VERIFY(m_view->clockTime() > 0);
        QList<double> times{m_view->clockTime()};
        int frames = 0;
        {
            QObject recording;
            connect(m_window, &QQuickWindow::frameSwapped, &recording, [&] {
                ++frames;
                if (m_view->clockTime() != times.last())
                    times.append(m_view->clockTime());
            });
            QTRY_VERIFY(times.size() >= 8);
        }
        // On average a step apart (a late timer is followed by an early one).
        const double meanStep = (times.last() - times.first()) / double(times.size() - 1);
        QVERIFY2(meanStep >= 0.9 * GlobeView::clockStepMs / 1000.0,
                 qPrintable(QString::number(meanStep)));
        // A frame or two per step (the overlay's own pass and the window's).
        QVERIFY2(frames <= 2 * times.size() + 2, qPrintable(QString::number(frames)));
        // Hidden, it stands.
        m_window->hide();
        QTRY_VERIFY(!m_view->animating());
        QCOMPARE(m_view->clockTime(), 0.0);
    }

    void destroyedWhileConnecting()
    {
        // A sign-out or a change of layout can take the globe away mid-animation.
        open("userCode: \"CN\"; nodeCode: \"US\"");
        m_view->setConnecting(true);
        QTRY_VERIFY(m_view->routeProgress() > 0.05);
        QVERIFY(m_view->animating());
        QPointer<GlobeView> view(m_view);
        delete m_view;
        m_view = nullptr;
        QVERIFY(!view);
        // The window goes on drawing without it.
        QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
        m_window->contentItem()->update();
        QTRY_VERIFY(frames.count() > 0);
        QTest::qWait(100);
    }

    void connectingThenConnectedRunsTheArrival()
    {
        open("userCode: \"CN\"; nodeCode: \"US\"; nodeName: \"美国\"");
        const auto findPill = [this] {
            return m_view->findChild<QQuickItem*>("connectSuccessOverlay");
        };
        // The pill is made for the first arrival, not before.
        QVERIFY(!findPill());
        m_view->setConnecting(true);
        QTRY_VERIFY(m_view->routeProgress() > 0.1);
        QVERIFY(m_view->clockTime() > 0);
        QVERIFY(!findPill());
        m_view->setConnecting(false);
        m_view->setConnected(true);
        QTRY_VERIFY(m_view->arrival() > 0);
        QQuickItem* pill = findPill();
        QVERIFY(pill);
        QTRY_VERIFY(pill->isVisible());
        QTRY_VERIFY(!pill->isVisible());
        QCOMPARE(m_view->routeProgress(), 1.0);
        // Still connected: the clock keeps running.
        QVERIFY(m_view->animating());
        m_view->setConnected(false);
        QTRY_VERIFY(!m_view->animating());
        QCOMPARE(m_view->routeProgress(), 0.0);
    }

    void layerHasATextureOfItsOwnOnlyWhileTheClockRuns()
    {
        open("userCode: \"CN\"; nodeCode: \"US\"");
        QObject* layer = m_view->globeLayer()->property("layer").value<QObject*>();
        QVERIFY(layer);
        const auto cached = [layer] {
            return layer->property("enabled").toBool();
        };
        // Idle, the globe draws straight into the window.
        QVERIFY(!cached());
        const QImage idle = grab();
        m_view->setConnecting(true);
        QTRY_VERIFY(m_view->clockTime() > 0);
        QVERIFY(cached());
        m_view->setConnecting(false);
        QTRY_VERIFY(!m_view->animating());
        QVERIFY(!cached());
        // Back where it was, the picture is the same either way.
        QTRY_VERIFY(grab() == idle);
    }

    void createdWhileConnectedShowsNoArrival()
    {
        open("userCode: \"CN\"; nodeCode: \"US\"; connected: true", false);
        QCOMPARE(m_view->routeProgress(), 1.0);
        QCOMPARE(m_view->arrival(), 0.0);
    }

    void tapOnAMarkerReportsThePlace()
    {
        open(
            "places: [{code: \"JP\", name: \"日本\", nodeCount: 2, locked: false}];"
            "userCode: \"JP\"; nodeCode: \"JP\"");
        QSignalSpy taps(m_view, &GlobeView::placeTap);
        QTRY_VERIFY(!m_view->markerGroups().empty());
        const MarkerGroup& g = m_view->markerGroups().front();
        const double s = markerScale(m_view->cameraRadius(), m_view->baseRadius());
        QTest::mouseClick(m_window, Qt::LeftButton, {}, (g.point - QPointF(0, 24 * s)).toPoint());
        QTRY_COMPARE(taps.count(), 1);
        QCOMPARE(taps.first().first().toMap().value("code").toString(), QString("JP"));
        // A tap on empty space reports nothing.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::qWait(400);
        QCOMPARE(taps.count(), 1);
    }

    void framesOfNewLabelTextsDrawEveryLabel()
    {
        // Each round names every place anew, so one frame lays out many texts the
        // label cache has never seen while it still draws the ones laid out before.
        static const QStringList codes = {"HK", "TW", "CN", "JP", "KR", "SG", "TH", "VN",
                                          "PH", "ID", "MM", "IN", "BD", "MN", "KZ", "NP"};
        open("userCode: \"CN\"");
        for (int round = 0; round < 24; ++round) {
            QVariantList places;
            for (const QString& code : codes)
                places.append(QVariantMap{{"code", code},
                                          {"name", QString("%1 round %2").arg(code).arg(round)},
                                          {"nodeCount", 1 + round % 3},
                                          {"locked", round % 2 == 1}});
            const int painted = m_view->overlay()->paintCount();
            m_view->setPlaces(places);
            QTRY_VERIFY(m_view->overlay()->paintCount() > painted);
            const auto& groups = m_view->markerGroups();
            QVERIFY(std::count_if(groups.begin(), groups.end(),
                                  [](const MarkerGroup& g) { return g.entries.size() == 1; }) >= 6);
        }
    }

    void markerTapAfterADoubleTapDrag()
    {
        open(
            "places: [{code: \"JP\", name: \"日本\", nodeCount: 2, locked: false}];"
            "userCode: \"JP\"; nodeCode: \"JP\"");
        QSignalSpy taps(m_view, &GlobeView::placeTap);
        const double radius = m_view->cameraRadius();
        // Tap, then press again and drag: the second press is a double tap
        // that turns into a drag.
        const QPoint p(60, 60);
        ulong ms = 1000;
        mouse(QEvent::MouseButtonPress, p, ms);
        mouse(QEvent::MouseButtonRelease, p, ms += 60);
        mouse(QEvent::MouseButtonPress, p, ms += 60);
        mouse(QEvent::MouseButtonDblClick, p, ms);
        // The zoom has begun when the finger moves on.
        QTRY_VERIFY(m_view->cameraRadius() > radius);
        for (int i = 1; i <= 8; ++i) mouse(QEvent::MouseMove, p + QPoint(4 * i, 2 * i), ms += 40);
        mouse(QEvent::MouseButtonRelease, p + QPoint(32, 16), ms + 40);
        QVERIFY(m_view->userMoved());
        QTRY_VERIFY(!m_view->animating());
        QVERIFY(m_view->cameraRadius() > radius);
        QTest::qWait(500);
        QCOMPARE(taps.count(), 0);
        // The next tap on the marker selects it.
        QTRY_VERIFY(!m_view->markerGroups().empty());
        QTest::mouseClick(m_window, Qt::LeftButton, {}, markerTapPoint());
        QTRY_COMPARE(taps.count(), 1);
        QCOMPARE(taps.first().first().toMap().value("code").toString(), QString("JP"));
    }

    void pinchEndsInAFling()
    {
        open();
        const double radius = m_view->cameraRadius();
        const double yaw = m_view->cameraYaw();
        // The test owns the device it makes; Qt only lists it.
        const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
        QPointingDevice* touch = device.get();
        const QPoint c = m_view->globeCentre().toPoint();
        QPoint a = c - QPoint(40, 0), b = c + QPoint(40, 0);
        ulong ms = 1000;
        touchEvent(touch, QEventPoint::Pressed, a, b, ms);
        // Two fingers spread a little and sweep to the right, fast: a frame
        // apart, and lifted a frame after the last move. No frame is drawn
        // in between, as on a machine too loaded to draw one: the window
        // hands the moves over as one, at the next frame.
        for (int i = 0; i < 6; ++i) {
            a += QPoint(22, 0);
            b += QPoint(30, 0);
            touchEvent(touch, QEventPoint::Updated, a, b, ms += 16);
        }
        touchEvent(touch, QEventPoint::Released, a, b, ms + 16);
        QVERIFY(m_view->cameraRadius() > radius);
        const double released = m_view->cameraYaw();
        QVERIFY(released < yaw);
        QVERIFY(m_view->animating());
        QTRY_VERIFY(!m_view->animating());
        QVERIFY(m_view->cameraYaw() < released - 5);
    }
};

QTEST_MAIN(TestGlobeView)
#include "tst_globeview.moc"
