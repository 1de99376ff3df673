#include "GlobeView.h"

#include "ArrivalPainters.h"
#include "GlobeCameraRules.h"
#include "GlobeLayer.h"
#include "GlobeOverlay.h"
#include "GlobeStats.h"
#include "LandMask.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace tovira {

namespace {

// Draws `item` into a texture of its own, by a renderer of its own, or not.
// The layer is the item's grouped QML property, which C++ reaches by name.
void setDrawnThroughLayer(QQuickItem* item, bool enabled)
{
    if (QObject* layer = item->property("layer").value<QObject*>())
        layer->setProperty("enabled", enabled);
}

// The curves of the view's animations (cubic Beziers through their two inner points).
const QEasingCurve kEaseInOutCubic = cubicCurve(0.645, 0.045, 0.355, 1.0);
const QEasingCurve kEaseInCubic = cubicCurve(0.55, 0.055, 0.675, 0.19);
const QEasingCurve kEaseOutCubic = cubicCurve(0.215, 0.61, 0.355, 1.0);
const QEasingCurve kEaseInOutSine = cubicCurve(0.445, 0.05, 0.55, 0.95);
const QEasingCurve kEaseOut = cubicCurve(0, 0, 0.58, 1.0);

constexpr int kGlowMs = 900;
constexpr int kArrivalMs = 3200;
constexpr int kGlideMs = 1300;
constexpr int kLandFadeMs = 400;
// Past this a fling moves less than a pixel.
constexpr int kInertiaMs = 3500;

}  // namespace

GlobeView::GlobeView(QQuickItem* parent)
    : QQuickItem(parent)
    , m_clock(clockStepMs,
              [this](int ms) {
                  m_clockMs = ms;
                  requestFrame();
              })
    , m_inertia([this](int ms) { onInertiaTick(ms); })
    , m_route(0)
    , m_glow(0)
    , m_arrival(0)
    , m_glide(0)
    , m_land(0)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setFlag(ItemClipsChildrenToShape);

    m_layer = new GlobeLayer(this);
    m_overlay = new GlobeOverlay(this);
    drawOverlayThroughItsOwnRenderer();
    m_overlay->setFlagReady([self = QPointer<GlobeView>(this)] {
        if (self)
            self->requestFrame();
    });

    for (Tween* t : {&m_route, &m_glow, &m_arrival, &m_land})
        connect(t, &QVariantAnimation::valueChanged, this, &GlobeView::requestFrame);
    connect(&m_glide, &QVariantAnimation::valueChanged, this, &GlobeView::onGlideTick);
    connect(&m_route, &QAbstractAnimation::finished, this, &GlobeView::onRouteFinished);
    connect(&m_route, &QAbstractAnimation::stateChanged, this, [this] { applyClockRule(); });
    for (QAbstractAnimation* a : animations())
        connect(a, &QAbstractAnimation::stateChanged, this, &GlobeView::reportAnimating);

    m_tapTimer.setSingleShot(true);
    connect(&m_tapTimer, &QTimer::timeout, this, [this] { tapAt(m_tapPoint); });
}

GlobeView::~GlobeView()
{
    // Stopping one animation re-runs the clock rule and reports the change of
    // state; neither may reach this view's members while they are being torn
    // down, so the animations are cut off from the view before they stop.
    m_tapTimer.disconnect(this);
    m_tapTimer.stop();
    m_clock.stop();
    for (QAbstractAnimation* a : animations()) {
        a->disconnect(this);
        a->stop();
    }
    m_overlay->setFlagReady({});
}

std::array<QAbstractAnimation*, 6> GlobeView::animations()
{
    return {&m_inertia, &m_route, &m_glow, &m_arrival, &m_glide, &m_land};
}

std::array<const QAbstractAnimation*, 6> GlobeView::animations() const
{
    return {&m_inertia, &m_route, &m_glow, &m_arrival, &m_glide, &m_land};
}

void GlobeView::reportAnimating()
{
    const bool now = animating();
    if (now != m_wasAnimating) {
        m_wasAnimating = now;
        emit animatingChanged();
    }
}

// --- Inputs -----------------------------------------------------------------

void GlobeView::setPlaces(const QVariantList& places)
{
    m_placesInput = places;
    m_places.clear();
    m_places.reserve(places.size());
    for (const QVariant& entry : places) m_places.push_back(GlobePlace::fromVariant(entry));
    emit placesChanged();
    requestFrame();
}

#define TOVIRA_GLOBE_SETTER(Setter, member, Type, signal) \
    void GlobeView::Setter(Type value)                    \
    {                                                     \
        if ((member) == value)                            \
            return;                                       \
        (member) = value;                                 \
        emit signal();                                    \
        inputsChanged();                                  \
    }

TOVIRA_GLOBE_SETTER(setUserCode, m_userCode, const QString&, userCodeChanged)
TOVIRA_GLOBE_SETTER(setUserName, m_userName, const QString&, userNameChanged)
TOVIRA_GLOBE_SETTER(setNodeCode, m_nodeCode, const QString&, nodeCodeChanged)
TOVIRA_GLOBE_SETTER(setNodeName, m_nodeName, const QString&, nodeNameChanged)
TOVIRA_GLOBE_SETTER(setConnected, m_connected, bool, connectedChanged)
TOVIRA_GLOBE_SETTER(setConnecting, m_connecting, bool, connectingChanged)
TOVIRA_GLOBE_SETTER(setTopInset, m_topInset, qreal, topInsetChanged)
TOVIRA_GLOBE_SETTER(setBottomInset, m_bottomInset, qreal, bottomInsetChanged)

#undef TOVIRA_GLOBE_SETTER

// The page hands its inputs over one property at a time; the changes of one
// binding pass are taken together.
void GlobeView::inputsChanged()
{
    requestFrame();
    if (!m_complete || m_inputsPending)
        return;
    m_inputsPending = true;
    QMetaObject::invokeMethod(this, &GlobeView::applyInputs, Qt::QueuedConnection);
}

void GlobeView::applyInputs()
{
    m_inputsPending = false;
    const Inputs before = m_previous;
    m_previous = {m_userCode, m_nodeCode, m_connected, m_connecting};

    if (before.connected != m_connected) {
        if (!m_connected) {
            m_arrival.jumpTo(0);
            m_route.animateTo(0, 700, kEaseInCubic);
            m_glow.animateTo(0, int(std::lround(kGlowMs * m_glow.value())), QEasingCurve::Linear);
        } else {
            const double v = m_route.value();
            m_route.animateTo(1, 400 + int(std::lround(1400 * (1 - v))), kEaseOutCubic);
            m_glow.animateTo(1, int(std::lround(kGlowMs * (1 - m_glow.value()))),
                             QEasingCurve::Linear);
        }
    }
    const bool connectingStarted = !before.connecting && m_connecting;
    if (connectingStarted && !m_connected) {
        m_route.jumpTo(0);
        m_route.animateTo(0.85, 3200, kEaseInOutSine);
    }
    if (before.connecting && !m_connecting && !m_connected)
        m_route.animateTo(0, 500, QEasingCurve::Linear);

    if (before.nodeCode != m_nodeCode || before.userCode != m_userCode ||
        before.connected != m_connected || connectingStarted) {
        m_userMoved = false;
        moveGlobeCamera();
    }
    holdWhileHidden();
    applyClockRule();
}

void GlobeView::componentComplete()
{
    QQuickItem::componentComplete();
    m_complete = true;
    m_previous = {m_userCode, m_nodeCode, m_connected, m_connecting};
    if (m_connected) {
        m_route.jumpTo(1);
        m_glow.jumpTo(1);
    }
    updateShown();
    applyClockRule();
    askForLandMask();
    requestFrame();
}

// The first globe of the process asks for the mask once its window has shown
// a frame: reading it would otherwise take a processor and memory from the
// start-up, and the land fades in when it comes either way. Later globes (the
// other layout's page) take the mask that is there at once.
void GlobeView::askForLandMask()
{
    if (m_maskAsked)
        return;
    if (landMaskAsked()) {
        m_maskAsked = true;
        takeLandMask();
        return;
    }
    QQuickWindow* w = window();
    if (!w)
        return;  // asked again when the globe is put in a window
    m_maskAsked = true;
    connect(w, &QQuickWindow::frameSwapped, this, &GlobeView::takeLandMask,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

// The land mask is read off the GUI thread the first time a globe asks for it;
// until it is there the globe shows its sea, and the land fades in.
void GlobeView::takeLandMask()
{
    auto mask = landMask([self = QPointer<GlobeView>(this)] {
        if (self)
            self->takeLandMask();
    });
    if (!mask)
        return;
    m_layer->setLandMask(std::move(mask));
    if (m_frameCount == 0) {
        m_land.jumpTo(1);
    } else {
        m_land.animateTo(1, kLandFadeMs, QEasingCurve::Linear);
        holdWhileHidden();
    }
}

// --- Visibility -------------------------------------------------------------

// A globe that nobody can see (its tab not shown, its window hidden or
// minimised) takes no frames: its animations hold where they are, the clock
// stands, and nothing is rebuilt until it is shown again.
void GlobeView::updateShown()
{
    const QQuickWindow* w = window();
    const bool shown = m_complete && isVisible() && w && w->isVisible() &&
                       w->visibility() != QWindow::Minimized && w->visibility() != QWindow::Hidden;
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown) {
        for (QAbstractAnimation* a : animations())
            if (a->state() == QAbstractAnimation::Paused)
                a->resume();
    } else {
        holdWhileHidden();
    }
    applyClockRule();
    if (shown && m_frameWanted)
        requestFrame();
}

void GlobeView::holdWhileHidden()
{
    if (m_shown)
        return;
    for (QAbstractAnimation* a : animations())
        if (a->state() == QAbstractAnimation::Running)
            a->pause();
}

void GlobeView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        QObject::disconnect(m_windowVisibility);
        if (value.window)
            m_windowVisibility =
                connect(value.window, &QWindow::visibilityChanged, this, &GlobeView::updateShown);
        updateShown();
        if (m_complete)
            askForLandMask();
    } else if (change == ItemVisibleHasChanged) {
        updateShown();
    }
}

void GlobeView::applyClockRule()
{
    const bool run = m_shown && (m_connected || m_connecting || m_route.running());
    if (run && !m_clock.running()) {
        m_clockMs = 0;
        m_clock.start();
        reportAnimating();
    } else if (!run && m_clock.running()) {
        m_clock.stop();
        m_clockMs = 0;
        requestFrame();
        reportAnimating();
    }
    cacheLayerWhileTheClockRuns(run);
}

// While the clock runs, most frames only move the overlay (the route, the boat,
// the flags); the globe's layer then draws into a texture of its own, and those
// frames reuse its picture. Otherwise the camera, the glow or the land changes
// with every frame there is, and the texture would only cost a render target,
// a pass and pipelines of its own: the layer draws straight into the window.
void GlobeView::cacheLayerWhileTheClockRuns(bool run)
{
    if (run == m_layerCached)
        return;
    m_layerCached = run;
    setDrawnThroughLayer(m_layer, run);
}

// The overlay gives the scene graph new shapes with every frame, so its
// batches are rebuilt with every frame. The window's renderer hands the vertex
// and index buffers of rebuilt batches on to whichever batches it builds next,
// and only ever enlarges them: the overlay's large buffers spread to the rest
// of the window's batches, close to a megabyte more with every speed test, with
// no end. Drawn through a layer, the overlay has a renderer of its own, whose
// buffers only ever hold the overlay's shapes and stop growing once they fit.
void GlobeView::drawOverlayThroughItsOwnRenderer()
{
    setDrawnThroughLayer(m_overlay, true);
}

double GlobeView::clockTime() const
{
    return m_clock.running() ? m_clockMs / 1000.0 : 0.0;
}

bool GlobeView::animating() const
{
    if (m_clock.running())
        return true;
    for (const QAbstractAnimation* a : animations())
        if (a->state() == QAbstractAnimation::Running)
            return true;
    return false;
}

void GlobeView::onRouteFinished()
{
    if (m_connected && m_route.value() >= 0.999) {
        // The pill over the globe is made the first time an arrival shows it.
        createSuccessOverlay();
        m_arrival.jumpTo(0);
        m_arrival.animateTo(1, kArrivalMs, QEasingCurve::Linear);
    }
}

// --- Camera -----------------------------------------------------------------

QPointF GlobeView::globeCentre() const
{
    return globeCenter(width(), height(), m_topInset, m_bottomInset);
}

void GlobeView::setCamera(const GlobeCamera& camera)
{
    if (camera == m_camera)
        return;
    m_camera = camera;
    emit cameraChanged();
    requestFrame();
}

void GlobeView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    m_layer->setSize(newGeometry.size());
    m_overlay->setSize(newGeometry.size());
    if (m_success)
        m_success->setWidth(newGeometry.width());
    layoutIfResized();
    requestFrame();
}

void GlobeView::layoutIfResized()
{
    const QSizeF size(width(), height());
    if (size == m_size || size.isEmpty())
        return;
    m_size = size;
    m_baseRadius = globeBaseRadius(size.width(), size.height(), m_topInset, m_bottomInset);
    if (!m_userMoved)
        m_camera = fitCamera(m_userCode, m_nodeCode, m_baseRadius);
    emit cameraChanged();
}

void GlobeView::moveGlobeCamera()
{
    if (m_size.isEmpty() || m_userMoved)
        return;
    m_inertia.stop();
    m_moveFrom = m_camera;
    m_moveTo = fitCamera(m_userCode, m_nodeCode, m_baseRadius);
    m_glide.jumpTo(0);
    m_glide.animateTo(1, kGlideMs, QEasingCurve::Linear);
}

void GlobeView::onGlideTick()
{
    if (m_moveFrom && m_moveTo)
        setCamera(
            lerpCamera(*m_moveFrom, *m_moveTo, kEaseInOutCubic.valueForProgress(m_glide.value())));
}

void GlobeView::stopMotion()
{
    m_glide.stop();
    m_inertia.stop();
}

// --- Frames -----------------------------------------------------------------

void GlobeView::requestFrame()
{
    if (!m_shown) {
        m_frameWanted = true;
        return;
    }
    m_frameWanted = false;
    polish();
}

GlobeStats& globeStats()
{
    static GlobeStats stats;
    return stats;
}

void GlobeView::updatePolish()
{
    if (!m_shown) {
        m_frameWanted = true;
        return;
    }
    const GlobeTimer timer(globeStats().polishNs);
    ++m_frameCount;
    layoutIfResized();
    const QPointF centre = globeCentre();
    m_frameMarkerScale = markerScale(m_camera.radius(), m_baseRadius);
    m_groups = buildMarkerGroups(m_places, m_userCode, m_userName, m_nodeCode, m_camera, centre,
                                 m_frameMarkerScale);
    m_layer->setFrame(m_camera, centre, kEaseOut.valueForProgress(m_glow.value()), m_land.value());

    OverlayFrame frame;
    frame.userCode = m_userCode;
    frame.nodeCode = m_nodeCode;
    frame.connected = m_connected;
    frame.connecting = m_connecting;
    frame.camera = m_camera;
    frame.centre = centre;
    frame.groups = m_groups;
    frame.time = clockTime();
    frame.progress = m_route.value();
    frame.markerScale = m_frameMarkerScale;
    frame.arrival = m_arrival.value();
    {
        const GlobeTimer overlayTimer(globeStats().overlayNs);
        m_overlay->setFrame(std::move(frame));
    }

    if (m_success) {
        const double a = m_arrival.value();
        const bool shown = a > 0 && a < 1;
        m_success->setVisible(shown);
        // Hidden, the pill takes no frames of its own.
        if (shown) {
            m_success->setY(m_topInset - 6);
            m_success->setProperty("progress", a);
            m_success->setProperty("time", clockTime());
            m_success->setProperty("nodeCode", m_nodeCode);
            m_success->setProperty("nodeName", m_nodeName);
            m_success->setProperty("pillOpacity", successPillOpacity(a));
            m_success->setProperty("pillShift", successPillShift(a));
        }
    }
    if (globeStats().enabled)
        globeStats().frames += 1;
    emit frameDrawn();
    // The ring follows its marker as the globe turns.
    if (hasActiveFocus()) {
        keepKeyMarkerInSight();
        emit keyMarkerChanged();
    }
}

void GlobeView::createSuccessOverlay()
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine || m_success)
        return;
    QQmlComponent component(
        engine, QUrl(QStringLiteral("qrc:/qt/qml/Tovira/ui/globe/ConnectSuccessOverlay.qml")));
    QObject* object = component.create(qmlContext(this));
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        if (component.isError())
            qWarning() << component.errors();
        delete object;
        return;
    }
    item->setParent(this);
    item->setParentItem(this);
    item->setVisible(false);
    item->setWidth(width());
    m_success = item;
}

// --- Gestures ---------------------------------------------------------------

void GlobeView::gestureStart(QPointF focal)
{
    stopMotion();
    m_userMoved = true;
    m_dragStartCamera = m_camera;
    m_dragStartFocal = focal;
    m_velocity = {};
    m_samples.clear();
}

void GlobeView::gestureUpdate(QPointF focal, double scale)
{
    if (!m_dragStartCamera)
        return;
    setCamera(dragCamera(*m_dragStartCamera, focal - m_dragStartFocal, scale, m_baseRadius));
}

void GlobeView::gestureEnd(QPointF velocity)
{
    m_dragStartCamera.reset();
    if (std::hypot(velocity.x(), velocity.y()) < kFlingMinimumSpeed)
        return;
    m_velocity = velocity;
    m_lastInertiaValue = 0;
    m_inertia.start();
}

void GlobeView::onInertiaTick(int ms)
{
    const double x = flingPosition(ms / 1000.0);
    const double delta = x - m_lastInertiaValue;
    m_lastInertiaValue = x;
    if (delta > 0)
        setCamera(flingStep(m_camera, m_velocity, delta, m_baseRadius));
    if (ms >= kInertiaMs)
        m_inertia.stop();
}

void GlobeView::trackVelocity(QPointF focal, qint64 ms)
{
    m_samples.push_back({focal, ms});
    // The release speed is taken over the last 100 ms of the drag, from the
    // last sample at or before their start: a window that draws slowly hands
    // the moves between two frames over as one, and the release may follow
    // it at once, so the samples inside the stretch alone may not move.
    while (m_samples.size() > 2 && ms - m_samples[1].ms >= 100) m_samples.erase(m_samples.begin());
}

QPointF GlobeView::releaseVelocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample& a = m_samples.front();
    const Sample& b = m_samples.back();
    const double dt = (b.ms - a.ms) / 1000.0;
    if (dt <= 0)
        return {};
    return (b.pos - a.pos) / dt;
}

void GlobeView::mousePressEvent(QMouseEvent* event)
{
    // Each press starts a gesture of its own; only the release of the press
    // that made a double tap is no tap.
    m_suppressTap = false;
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    m_pressMs = qint64(event->timestamp());
    m_samples.clear();
    trackVelocity(m_pressPos, qint64(event->timestamp()));
    event->accept();
}

void GlobeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || m_pinching)
        return;
    const QPointF p = event->position();
    if (!m_dragging) {
        const QPointF d = p - m_pressPos;
        if (std::hypot(d.x(), d.y()) < QGuiApplication::styleHints()->startDragDistance())
            return;
        m_dragging = true;
        m_suppressTap = false;
        m_tapTimer.stop();
        gestureStart(m_pressPos);
        trackVelocity(m_pressPos, m_pressMs);
    }
    trackVelocity(p, qint64(event->timestamp()));
    gestureUpdate(p, 1);
    event->accept();
}

void GlobeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    const QPointF p = event->position();
    if (m_dragging) {
        m_dragging = false;
        trackVelocity(p, qint64(event->timestamp()));
        gestureEnd(releaseVelocity());
    } else if (m_suppressTap) {
        m_suppressTap = false;
    } else {
        // A tap waits for a possible second one: a double tap zooms instead.
        m_tapPoint = p;
        m_tapTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    }
    event->accept();
}

void GlobeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_tapTimer.stop();
    m_suppressTap = true;
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    doubleTap();
    event->accept();
}

void GlobeView::mouseUngrabEvent()
{
    if (m_dragging)
        gestureEnd({});
    m_pressed = false;
    m_dragging = false;
}

void GlobeView::touchEvent(QTouchEvent* event)
{
    const auto& points = event->points();
    if (points.size() >= 2) {
        const QPointF a = points[0].position(), b = points[1].position();
        const QPointF focal = (a + b) / 2;
        const double span = std::hypot(a.x() - b.x(), a.y() - b.y());
        if (!m_pinching) {
            m_pinching = true;
            m_tapTimer.stop();
            m_pinchStartSpan = std::max(span, 1.0);
            gestureStart(focal);
        }
        trackVelocity(focal, qint64(event->timestamp()));
        gestureUpdate(focal, span / m_pinchStartSpan);
        if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel) {
            m_pinching = false;
            gestureEnd(event->type() == QEvent::TouchEnd ? releaseVelocity() : QPointF());
        }
        event->accept();
        return;
    }
    if (m_pinching) {
        // One finger lifted: the gesture ends, flinging like a drag would.
        m_pinching = false;
        gestureEnd(releaseVelocity());
        event->accept();
        return;
    }
    // One finger: let Qt turn it into mouse events (drag, tap, double tap).
    event->ignore();
}

void GlobeView::wheelEvent(QWheelEvent* event)
{
    const double deltaY = !event->pixelDelta().isNull() ? -event->pixelDelta().y()
                                                        : -event->angleDelta().y() / 120.0 * 100.0;
    if (deltaY == 0) {
        event->ignore();
        return;
    }
    stopMotion();
    m_userMoved = true;
    setCamera(wheelCamera(m_camera, deltaY, m_baseRadius));
    event->accept();
}

void GlobeView::doubleTap()
{
    // A running fling ends first, so the glide starts from where the globe is.
    stopMotion();
    m_userMoved = true;
    m_moveFrom = m_camera;
    m_moveTo = doubleTapTarget(m_camera, m_baseRadius);
    m_glide.jumpTo(0);
    m_glide.animateTo(1, kGlideMs, QEasingCurve::Linear);
}

void GlobeView::tapAt(QPointF p)
{
    const auto hit = hitTestMarker(m_groups, p, m_frameMarkerScale);
    if (hit)
        reportTap(m_groups[*hit]);
}

void GlobeView::reportTap(const MarkerGroup& group)
{
    if (group.entries.size() == 1) {
        emit placeTap(group.entries.front().source);
        return;
    }
    QVariantList entries;
    for (const GlobePlace& place : group.entries) entries.append(place.source);
    emit groupTap(entries);
}

}  // namespace tovira

namespace tovira {

// --- Keyboard ---------------------------------------------------------------

std::optional<size_t> GlobeView::keyMarkerIndex() const
{
    const auto index = markerHolding(m_groups, m_keyCode);
    if (index && markerActs(m_groups[*index]))
        return index;
    return std::nullopt;
}

bool GlobeView::keyMarkerShown() const
{
    return hasActiveFocus() && keyMarkerIndex().has_value();
}

// With no marker on screen that acts, the ring goes round the globe itself,
// inside the view's edges, which may be clipped.
QRectF GlobeView::keyMarkerArea() const
{
    if (const auto index = keyMarkerIndex())
        return markerTapArea(m_groups[*index], m_frameMarkerScale);
    constexpr qreal kInside = 6;
    return QRectF(kInside, kInside, width() - 2 * kInside, height() - 2 * kInside);
}

void GlobeView::moveKeyMarker(int step)
{
    const auto next = stepKeyMarker(m_groups, m_keyCode, step);
    if (!next)
        return;
    m_keyCode = m_groups[*next].entries.front().code;
    emit keyMarkerChanged();
}

void GlobeView::activateKeyMarker()
{
    if (const auto index = keyMarkerIndex())
        reportTap(m_groups[*index]);
}

// The focus comes back to the marker it left, while that one is on screen;
// else to the node's place, or the first marker from the left.
void GlobeView::keepKeyMarkerInSight()
{
    if (keyMarkerIndex())
        return;
    const auto selected = std::find_if(m_groups.begin(), m_groups.end(), [](const MarkerGroup& g) {
        return g.selected && markerActs(g);
    });
    if (selected != m_groups.end())
        m_keyCode = selected->entries.front().code;
    else
        moveKeyMarker(1);
}

void GlobeView::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        event->ignore();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            moveKeyMarker(-1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            moveKeyMarker(1);
            break;
        default:
            event->ignore();
            return;
    }
    event->accept();
}

void GlobeView::focusInEvent(QFocusEvent* event)
{
    QQuickItem::focusInEvent(event);
    keepKeyMarkerInSight();
    emit keyMarkerChanged();
}

void GlobeView::focusOutEvent(QFocusEvent* event)
{
    QQuickItem::focusOutEvent(event);
    emit keyMarkerChanged();
}

}  // namespace tovira
