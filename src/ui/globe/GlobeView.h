#pragma once

#include "GlobeAnimations.h"
#include "GlobeGeometry.h"
#include "GlobeMarkers.h"

#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QVariantList>

#include <array>
#include <optional>

namespace tovira {

class GlobeLayer;
class GlobeOverlay;

// The interactive globe behind the home pages: the earth, the markers of the
// places with nodes, the user's place and the route to the node's country. It
// turns the connection into animations and glides the camera to show both
// places after every change; the user can drag, fling, pinch, wheel and double
// tap, and a tap on a marker is reported to the page.
class GlobeView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList places READ places WRITE setPlaces NOTIFY placesChanged)
    Q_PROPERTY(QString userCode READ userCode WRITE setUserCode NOTIFY userCodeChanged)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(QString nodeCode READ nodeCode WRITE setNodeCode NOTIFY nodeCodeChanged)
    Q_PROPERTY(QString nodeName READ nodeName WRITE setNodeName NOTIFY nodeNameChanged)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
    Q_PROPERTY(bool connecting READ connecting WRITE setConnecting NOTIFY connectingChanged)
    Q_PROPERTY(qreal topInset READ topInset WRITE setTopInset NOTIFY topInsetChanged)
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged)
    // Read-only state, for the page's tests and the benchmarks.
    Q_PROPERTY(qreal cameraYaw READ cameraYaw NOTIFY cameraChanged)
    Q_PROPERTY(qreal cameraPitch READ cameraPitch NOTIFY cameraChanged)
    Q_PROPERTY(qreal cameraRadius READ cameraRadius NOTIFY cameraChanged)
    Q_PROPERTY(qreal baseRadius READ baseRadius NOTIFY cameraChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(qreal routeProgress READ routeProgress NOTIFY frameDrawn)
    Q_PROPERTY(qreal arrival READ arrival NOTIFY frameDrawn)
    // The marker the keyboard is on, shown while the globe has the focus: the
    // arrow keys move it, Space and Return act on it as a tap does. Its area
    // is where the focus ring goes.
    Q_PROPERTY(bool keyMarkerShown READ keyMarkerShown NOTIFY keyMarkerChanged)
    Q_PROPERTY(QRectF keyMarkerArea READ keyMarkerArea NOTIFY keyMarkerChanged)
    Q_PROPERTY(QString keyMarkerCode READ keyMarkerCode NOTIFY keyMarkerChanged)

public:
    explicit GlobeView(QQuickItem* parent = nullptr);
    ~GlobeView() override;

    QVariantList places() const { return m_placesInput; }
    void setPlaces(const QVariantList& places);
    QString userCode() const { return m_userCode; }
    void setUserCode(const QString& value);
    QString userName() const { return m_userName; }
    void setUserName(const QString& value);
    QString nodeCode() const { return m_nodeCode; }
    void setNodeCode(const QString& value);
    QString nodeName() const { return m_nodeName; }
    void setNodeName(const QString& value);
    bool connected() const { return m_connected; }
    void setConnected(bool value);
    bool connecting() const { return m_connecting; }
    void setConnecting(bool value);
    qreal topInset() const { return m_topInset; }
    void setTopInset(qreal value);
    qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal value);

    const GlobeCamera& camera() const { return m_camera; }
    qreal cameraYaw() const { return m_camera.yaw(); }
    qreal cameraPitch() const { return m_camera.pitch(); }
    qreal cameraRadius() const { return m_camera.radius(); }
    qreal baseRadius() const { return m_baseRadius; }
    bool userMoved() const { return m_userMoved; }
    bool animating() const;
    // Whether the globe can be seen: shown on its page, in a shown window.
    bool shown() const { return m_shown; }
    // Frames prepared so far (marker groups and overlay built), for tests.
    int frameCount() const { return m_frameCount; }
    qreal routeProgress() const { return m_route.value(); }
    qreal arrival() const { return m_arrival.value(); }
    // How far the land has faded in: 0 until its mask has been read, then up to 1.
    qreal landOpacity() const { return m_land.value(); }
    // Seconds on the clock; 0 while it stands.
    double clockTime() const;
    // What the clock alone moves (the travelling light dots, the swaying palms,
    // the waving flags) needs no more frames a second than this step gives;
    // gestures and transitions keep the display's rate.
    static constexpr int clockStepMs = 50;
    const std::vector<MarkerGroup>& markerGroups() const { return m_groups; }
    QPointF globeCentre() const;
    GlobeLayer* globeLayer() const { return m_layer; }

    bool keyMarkerShown() const;
    QRectF keyMarkerArea() const;
    QString keyMarkerCode() const { return m_keyCode; }
    // Moves the keyboard's marker `step` markers on, left to right on screen.
    Q_INVOKABLE void moveKeyMarker(int step);
    // Acts on the keyboard's marker as a tap on it does.
    Q_INVOKABLE void activateKeyMarker();
    GlobeOverlay* overlay() const { return m_overlay; }

signals:
    void placesChanged();
    void userCodeChanged();
    void userNameChanged();
    void nodeCodeChanged();
    void nodeNameChanged();
    void connectedChanged();
    void connectingChanged();
    void topInsetChanged();
    void bottomInsetChanged();
    void cameraChanged();
    void animatingChanged();
    void frameDrawn();
    void keyMarkerChanged();
    void placeTap(const QVariant& entry);
    void groupTap(const QVariantList& entries);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Inputs {
        QString userCode;
        QString nodeCode;
        bool connected = false;
        bool connecting = false;
    };

    void inputsChanged();
    void applyInputs();
    void applyClockRule();
    void cacheLayerWhileTheClockRuns(bool run);
    void drawOverlayThroughItsOwnRenderer();
    void updateShown();
    void holdWhileHidden();
    std::array<QAbstractAnimation*, 6> animations();
    std::array<const QAbstractAnimation*, 6> animations() const;
    void reportAnimating();
    void requestFrame();
    void layoutIfResized();
    void setCamera(const GlobeCamera& camera);
    void moveGlobeCamera();
    void onGlideTick();
    void onRouteFinished();
    void stopMotion();
    void createSuccessOverlay();
    void askForLandMask();
    void takeLandMask();

    // One pan-and-zoom gesture: a drag with one pointer or a pinch with two.
    void gestureStart(QPointF focal);
    void gestureUpdate(QPointF focal, double scale);
    void gestureEnd(QPointF velocity);
    void trackVelocity(QPointF focal, qint64 ms);
    QPointF releaseVelocity() const;
    void onInertiaTick(int ms);
    void tapAt(QPointF p);
    void reportTap(const MarkerGroup& group);
    std::optional<size_t> keyMarkerIndex() const;
    void keepKeyMarkerInSight();
    void doubleTap();

    // Inputs.
    QVariantList m_placesInput;
    std::vector<GlobePlace> m_places;
    QString m_userCode, m_userName, m_nodeCode, m_nodeName;
    bool m_connected = false;
    bool m_connecting = false;
    qreal m_topInset = 0;
    qreal m_bottomInset = 0;
    Inputs m_previous;
    bool m_inputsPending = false;
    bool m_complete = false;
    bool m_maskAsked = false;

    // State.
    QSizeF m_size;
    double m_baseRadius = 160;
    GlobeCamera m_camera;
    bool m_userMoved = false;
    std::optional<GlobeCamera> m_moveFrom, m_moveTo;
    QPointF m_velocity;
    double m_lastInertiaValue = 0;
    std::optional<GlobeCamera> m_dragStartCamera;
    QPointF m_dragStartFocal;
    std::vector<MarkerGroup> m_groups;
    double m_frameMarkerScale = 1;

    StepClock m_clock;
    FrameClock m_inertia;
    Tween m_route;
    Tween m_glow;
    Tween m_arrival;
    Tween m_glide;
    Tween m_land;
    int m_clockMs = 0;

    // Pointer tracking.
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    double m_pinchStartSpan = 0;
    bool m_pinching = false;
    struct Sample {
        QPointF pos;
        qint64 ms;
    };
    std::vector<Sample> m_samples;
    qint64 m_pressMs = 0;
    QTimer m_tapTimer;
    QPointF m_tapPoint;
    bool m_suppressTap = false;
    // The keyboard's marker, by the code of a place it holds: groups are
    // rebuilt on every frame and clusters form and part as the camera moves.
    QString m_keyCode;

    GlobeLayer* m_layer = nullptr;
    GlobeOverlay* m_overlay = nullptr;
    QPointer<QQuickItem> m_success;
    bool m_layerCached = false;
    bool m_wasAnimating = false;
    bool m_shown = false;
    bool m_frameWanted = false;
    int m_frameCount = 0;
    QMetaObject::Connection m_windowVisibility;
};

}  // namespace tovira
