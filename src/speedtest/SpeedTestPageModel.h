#pragma once

#include "speedtest/SpeedTestSnapshot.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace tovira {

class AppState;
class SpeedTestEngine;

// Everything the speed-test page shows and does: it owns the page's engine
// (10 s download, 8 s upload), which ends with the page and takes a running
// test with it. A connect or disconnect during a test aborts it and resets the
// page, so a result never mixes the tunnel and the local network.
class SpeedTestPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool autoRun READ autoRun WRITE setAutoRun NOTIFY autoRunChanged)
    Q_PROPERTY(tovira::SpeedTestSnapshot snapshot READ snapshot NOTIFY changed)
    Q_PROPERTY(bool idle READ isIdle NOTIFY changed)
    Q_PROPERTY(bool finished READ isFinished NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    Q_PROPERTY(QColor captionColor READ captionColor NOTIFY changed)
    Q_PROPERTY(QColor phaseColor READ phaseColor NOTIFY changed)
    Q_PROPERTY(double gaugeTarget READ gaugeTarget NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    Q_PROPERTY(bool vpnConnected READ vpnConnected NOTIFY changed)
    Q_PROPERTY(QString vpnText READ vpnText NOTIFY changed)
    Q_PROPERTY(QVariant pingText READ pingText NOTIFY changed)
    Q_PROPERTY(QString jitterText READ jitterText NOTIFY changed)
    Q_PROPERTY(QVariant downloadText READ downloadText NOTIFY changed)
    Q_PROPERTY(QVariant uploadText READ uploadText NOTIFY changed)
    Q_PROPERTY(QList<double> segments READ segments NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString serverText READ serverText NOTIFY changed)
    Q_PROPERTY(QString clientAddress READ clientAddress NOTIFY changed)
    Q_PROPERTY(QUrl siteAddress READ siteAddress CONSTANT)

public:
    explicit SpeedTestPageModel(QObject* parent = nullptr);
    ~SpeedTestPageModel() override;

    void classBegin() override {}
    void componentComplete() override;

    bool autoRun() const { return m_autoRun; }
    void setAutoRun(bool autoRun);

    // Tests give their own state; the program uses the process-wide one.
    void setAppState(AppState* state);
    SpeedTestEngine& engine() const { return *m_engine; }

    const SpeedTestSnapshot& snapshot() const;
    bool isIdle() const { return snapshot().phase() == SpeedPhase::idle; }
    bool isFinished() const;
    QString caption() const;
    QColor captionColor() const;
    QColor phaseColor() const;
    double gaugeTarget() const;
    QString unit() const;
    bool vpnConnected() const;
    QString vpnText() const;
    QVariant pingText() const;
    QString jitterText() const;
    QVariant downloadText() const;
    QVariant uploadText() const;
    QList<double> segments() const;
    QString errorText() const;
    QString serverText() const;
    QString clientAddress() const;

    // The number in the gauge's middle for the value the gauge shows now.
    QString gaugeNumber(double shownValue) const { return gaugeNumberOf(snapshot(), shownValue); }
    // The same for a given snapshot.
    Q_INVOKABLE QString gaugeNumberOf(const tovira::SpeedTestSnapshot& s, double shownValue) const;
    // Starts a test unless one runs (start button, retest, auto-run).
    Q_INVOKABLE void startPageSpeedTest();
    // The public speed-test website, opened through the kit's opener.
    QUrl siteAddress() const;

signals:
    void autoRunChanged();
    void changed();
    // A test has ended in done while the page still stands.
    void testFinished();

private:
    AppState& state() const;
    void watchConnection();
    void onConnectionStatus();

    bool m_autoRun = false;
    std::unique_ptr<SpeedTestEngine> m_engine;
    QPointer<AppState> m_state;
    QMetaObject::Connection m_statusConnection;
    QMetaObject::Connection m_stateConnection;
    bool m_connected = false;
};

}  // namespace tovira
