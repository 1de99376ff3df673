/*
 * Exposes the home pages' state to QML as read-only properties answered from two caches, `m_now`
 * and `m_status`; only `live` can be written. The values in `m_now` are computed together,
 * compared as one struct and announced by the single signal `changed`, while status and elapsed
 * time have signals of their own. A new property therefore needs a field in `Values`, its
 * assignment in `compute` and a getter. `ProtocolOption` is a comparable value type, so a list of
 * them can take part in that comparison.
 */
#pragma once

#include "engine/ConnectionStatus.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace tovira {

class AppState;

// The connection-state colours every view shares.
QColor statusColorFor(const QString& state);
// Lighter shades for text, chosen by the same three cases as `statusColorFor`; keep the two in
// step.
QColor statusTextColorFor(const QString& state);

// One option of the protocol picker.
class ProtocolOption {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(bool badgeGrey MEMBER badgeGrey)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(int nodeCount MEMBER nodeCount)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    // "auto" or a transport's key as found in `AppState::transportCounts`; the row whose key
    // equals the protocol filter is the selected one.
    QString key;
    QString label;
    QString badge;
    bool badgeGrey = false;  // the fallback protocol's badge is grey
    QString description;
    // For "auto" the size of the whole node list, otherwise the count for that transport.
    int nodeCount = 0;
    bool selected = false;

    // `Values` relies on this: a changed badge, count or selection in one row is enough to emit
    // `changed`.
    bool operator==(const ProtocolOption&) const = default;
};

// In the order of `protocolRows`, with texts already translated, so a language change needs a new
// list.
QList<ProtocolOption> protocolOptions(const AppState& state);

// What the home pages and their controls show, from the application state and
// the engine's status. Only values that changed notify: a statistics tick
// moves `elapsed` and `status` and nothing else. While `live` is false (the
// page is not shown) nothing notifies and the values stand still, so a hidden
// page redraws nothing; made live again, it catches up at once.
class HomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString elapsed READ elapsed NOTIFY elapsedChanged)
    // The engine's status as this page shows it (the rates of its tiles).
    Q_PROPERTY(tovira::ConnectionStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(QColor statusTextColor READ statusTextColor NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString ipLine READ ipLine NOTIFY changed)
    Q_PROPERTY(bool showBanner READ showBanner NOTIFY changed)
    Q_PROPERTY(bool bannerMainland READ bannerMainland NOTIFY changed)
    Q_PROPERTY(QString powerLabel READ powerLabel NOTIFY changed)
    Q_PROPERTY(bool powerEnabled READ powerEnabled NOTIFY changed)
    // "busy", "connected" or "idle": the power button's look.
    Q_PROPERTY(QString powerLook READ powerLook NOTIFY changed)
    Q_PROPERTY(QString userCode READ userCode NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString nodeCode READ nodeCode NOTIFY changed)
    Q_PROPERTY(QString nodeName READ nodeName NOTIFY changed)
    Q_PROPERTY(QString routeMode READ routeMode NOTIFY changed)
    Q_PROPERTY(bool showProtocolRow READ showProtocolRow NOTIFY changed)
    Q_PROPERTY(QString protocolText READ protocolText NOTIFY changed)
    Q_PROPERTY(QVariantList protocolOptions READ protocolOptionList NOTIFY changed)
    Q_PROPERTY(bool showNotice READ showNotice NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    // For QML, which creates the object without a state: uses the `AppState` singleton.
    explicit HomeViewModel(QObject* parent = nullptr);
    // The state is not owned. The first values are ready when the constructor returns, without a
    // signal.
    explicit HomeViewModel(AppState& state, QObject* parent = nullptr);

    QString state() const { return m_now.state; }
    bool connected() const { return m_now.connected; }
    bool connecting() const { return m_now.connecting; }
    bool busy() const { return m_now.busy; }
    // Read from the status and not from `m_now`, so a running clock does not make `Values` differ.
    QString elapsed() const { return m_status.elapsed(); }
    ConnectionStatus status() const { return m_status; }
    bool live() const { return m_live; }
    void setLive(bool live);
    QColor statusColor() const { return m_now.statusColor; }
    QColor statusTextColor() const { return m_now.statusTextColor; }
    QString statusTitle() const { return m_now.statusTitle; }
    QString ipLine() const { return m_now.ipLine; }
    bool showBanner() const { return m_now.showBanner; }
    bool bannerMainland() const { return m_now.bannerMainland; }
    QString powerLabel() const { return m_now.powerLabel; }
    // Derived from `busy`, so it needs no field: it can only change when `changed` is emitted.
    bool powerEnabled() const { return !m_now.busy; }
    QString powerLook() const { return m_now.powerLook; }
    QString userCode() const { return m_now.userCode; }
    QString userName() const { return m_now.userName; }
    QString nodeCode() const { return m_now.nodeCode; }
    QString nodeName() const { return m_now.nodeName; }
    QString routeMode() const { return m_now.routeMode; }
    bool showProtocolRow() const { return m_now.showProtocolRow; }
    QString protocolText() const { return m_now.protocolText; }
    // Builds a new list on each read, boxing every option in a QVariant for QML.
    QVariantList protocolOptionList() const;
    bool showNotice() const { return m_now.showNotice; }
    QString noticeText() const { return m_now.noticeText; }

signals:
    // One emission covers however many values differ, so every binding on this signal is evaluated
    // again.
    void changed();
    void elapsedChanged();
    void statusChanged();
    void liveChanged();

private:
    // All that is announced by `changed`. A value that moves with each statistics tick does not
    // belong here, as it would make every tick notify all bindings.
    struct Values {
        QString state;
        bool connected = false;
        bool connecting = false;
        bool busy = false;
        QColor statusColor;
        QColor statusTextColor;
        QString statusTitle;
        QString ipLine;
        bool showBanner = false;
        // True only together with `showBanner`.
        bool bannerMainland = false;
        QString powerLabel;
        QString powerLook;
        // Empty when the user's country is unknown, which includes being connected without a home
        // code.
        QString userCode;
        QString userName;
        QString nodeCode;
        QString nodeName;
        QString routeMode;
        bool showProtocolRow = false;
        QString protocolText;
        QList<ProtocolOption> protocolOptions;
        bool showNotice = false;
        QString noticeText;

        bool operator==(const Values&) const = default;
    };

    // Does nothing while not live or once the state is destroyed.
    void update();
    Values compute(const ConnectionStatus& status) const;

    // Turns null if the state is destroyed first; the cached values then simply stay.
    QPointer<AppState> m_state;
    Values m_now;
    ConnectionStatus m_status;
    // True from the start, so a page that never sets `live` is kept up to date.
    bool m_live = true;
};

}  // namespace tovira

// Lets `QVariant::fromValue` hold an option. The macro must stand outside the namespace, with the
// qualified type name.
Q_DECLARE_METATYPE(tovira::ProtocolOption)
