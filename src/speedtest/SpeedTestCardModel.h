#pragma once

#include "speedtest/SpeedTestSnapshot.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>

namespace tovira {

class AppState;

// One result tile of the home card, as drawn.
struct SpeedTileView {
    Q_GADGET
    QML_VALUE_TYPE(speedTileView)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString unit MEMBER unit CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool hasValue MEMBER hasValue CONSTANT)

public:
    QString label;  // translated
    QString icon;
    QString unit;
    QColor color;
    QString text;  // the value, "等待" (translated) or "--"
    bool hasValue = false;

    bool operator==(const SpeedTileView&) const = default;
};

// The home speed-test card on the process-wide engine (6 s download, 4 s
// upload): its tiles, gauge, chart, progress, ratings and status line follow
// the shared snapshot, so the compact and the wide home page show the same
// test. A change of `connected` stops a test and resets the card; a card that
// ends mid-test stops it and leaves the engine idle.
class SpeedTestCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
    Q_PROPERTY(tovira::SpeedTestSnapshot snapshot READ snapshot NOTIFY changed)
    Q_PROPERTY(bool running READ isRunning NOTIFY changed)
    Q_PROPERTY(bool done READ isDone NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(QString actionIcon READ actionIcon NOTIFY changed)
    Q_PROPERTY(bool actionSecondary READ actionSecondary NOTIFY changed)
    Q_PROPERTY(QVariant gaugeValue READ gaugeValue NOTIFY changed)
    Q_PROPERTY(QString gaugeCaption READ gaugeCaption NOTIFY changed)
    Q_PROPERTY(QColor gaugeColor READ gaugeColor NOTIFY changed)
    Q_PROPERTY(tovira::SpeedTileView downloadTile READ downloadTile NOTIFY changed)
    Q_PROPERTY(tovira::SpeedTileView uploadTile READ uploadTile NOTIFY changed)
    Q_PROPERTY(tovira::SpeedTileView pingTile READ pingTile NOTIFY changed)
    Q_PROPERTY(tovira::SpeedTileView jitterTile READ jitterTile NOTIFY changed)
    Q_PROPERTY(bool chartVisible READ chartVisible NOTIFY changed)
    Q_PROPERTY(QList<double> chartSamples READ chartSamples NOTIFY changed)
    Q_PROPERTY(int downloadCount READ downloadCount NOTIFY changed)
    Q_PROPERTY(double overallProgress READ overallProgress NOTIFY changed)
    Q_PROPERTY(QVariantList ratings READ ratings NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY changed)

public:
    explicit SpeedTestCardModel(QObject* parent = nullptr);
    ~SpeedTestCardModel() override;

    void classBegin() override {}
    void componentComplete() override { m_complete = true; }

    bool connected() const { return m_connected; }
    void setConnected(bool connected);
    void setAppState(AppState* state);

    const SpeedTestSnapshot& snapshot() const;
    bool isRunning() const;
    bool isDone() const;
    QString subtitle() const;
    QString actionLabel() const;
    QString actionIcon() const;
    bool actionSecondary() const;
    QVariant gaugeValue() const;
    QString gaugeCaption() const;
    QColor gaugeColor() const;
    SpeedTileView downloadTile() const;
    SpeedTileView uploadTile() const;
    SpeedTileView pingTile() const;
    SpeedTileView jitterTile() const;
    bool chartVisible() const;
    QList<double> chartSamples() const;
    int downloadCount() const;
    double overallProgress() const;
    QVariantList ratings() const;
    QString statusText() const;
    bool statusIsError() const;

    // The header button: "停止" while a test runs, else a (re)start.
    Q_INVOKABLE void triggerAction();
    Q_INVOKABLE void startCardSpeedTest();
    Q_INVOKABLE void stopCardSpeedTest();

signals:
    void connectedChanged();
    void changed();

private:
    AppState& state() const;
    QString nodeName() const;

    bool m_connected = false;
    bool m_complete = false;
    QPointer<AppState> m_state;
    QMetaObject::Connection m_stateConnection;
};

}  // namespace tovira
