/*
 * Exposes one cached snapshot of a connection sheet to QML. The getters below mostly read m_v,
 * which update() replaces as a whole, so the properties other than actions share the single
 * changed() signal. A sheet gets its record either from the constructor or from the page passed to
 * setActions(), and whether that record is live decides which group of properties carries data.
 * The other group then holds its defaults.
 */
#pragma once

#include "engine/SessionRecord.h"
#include "ui/home/HomeActions.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace tovira {

class AppState;

// What a connection result sheet shows: the connection's details for a live
// record, the ended session's summary otherwise. The summary follows the
// traffic-corrected copy of its record.
class SessionSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // The page whose last record the sheet opened for.
    Q_PROPERTY(tovira::HomeActions* actions READ actions WRITE setActions NOTIFY actionsChanged)
    Q_PROPERTY(bool live READ live NOTIFY changed)
    // Connected details.
    Q_PROPERTY(QString nodeTitle READ nodeTitle NOTIFY changed)
    Q_PROPERTY(QString homeAddress READ homeAddress NOTIFY changed)
    Q_PROPERTY(bool hasHomeAddress READ hasHomeAddress NOTIFY changed)
    Q_PROPERTY(QString currentAddress READ currentAddress NOTIFY changed)
    Q_PROPERTY(bool hasCurrentAddress READ hasCurrentAddress NOTIFY changed)
    Q_PROPERTY(QString elapsed READ elapsed NOTIFY changed)
    Q_PROPERTY(QString country READ country NOTIFY changed)
    Q_PROPERTY(bool hasLoad READ hasLoad NOTIFY changed)
    Q_PROPERTY(int load READ load NOTIFY changed)
    Q_PROPERTY(bool hasLatency READ hasLatency NOTIFY changed)
    Q_PROPERTY(int latency READ latency NOTIFY changed)
    Q_PROPERTY(QString protocol READ protocol NOTIFY changed)
    Q_PROPERTY(QString routeModeText READ routeModeText NOTIFY changed)
    Q_PROPERTY(QStringList services READ services NOTIFY changed)
    // Ended session.
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString downText READ downText NOTIFY changed)
    Q_PROPERTY(QString upText READ upText NOTIFY changed)
    Q_PROPERTY(QString recordNode READ recordNode NOTIFY changed)
    Q_PROPERTY(bool hasAverageLatency READ hasAverageLatency NOTIFY changed)
    Q_PROPERTY(int averageLatency READ averageLatency NOTIFY changed)
    Q_PROPERTY(bool mainland READ mainland NOTIFY changed)
    Q_PROPERTY(QString warningText READ warningText NOTIFY changed)
    // The stop could not put the system proxy back: the warning says how.
    Q_PROPERTY(bool proxyNotRestored READ proxyNotRestored NOTIFY changed)

public:
    // For QML, which creates the object first and sets actions afterwards.
    explicit SessionSheetModel(QObject* parent = nullptr);
    // Takes the record by value and keeps its own copy, so no page is needed.
    SessionSheetModel(AppState& state, SessionRecord record, QObject* parent = nullptr);

    HomeActions* actions() const { return m_actions; }
    // Copies the page's last record at this moment. Setting the same page again returns early and
    // does not pick up a newer record.
    void setActions(HomeActions* actions);

    // Describes the record the sheet opened for, not the engine's present status: the sheet does
    // not switch to the summary when the connection ends. It is false without a record.
    bool live() const { return m_record && m_record->live(); }
    QString nodeTitle() const { return m_v.nodeTitle; }
    QString homeAddress() const { return m_v.homeAddress; }
    // When false, homeAddress() holds a dash in a live sheet and is empty in a summary, which does
    // not fill it.
    bool hasHomeAddress() const { return m_v.hasHomeAddress; }
    QString currentAddress() const { return m_v.currentAddress; }
    // Filled in both modes. When false, currentAddress() holds a "fetching" text in a live sheet
    // and a dash in a summary.
    bool hasCurrentAddress() const { return m_v.hasCurrentAddress; }
    QString elapsed() const { return m_v.elapsed; }
    QString country() const { return m_v.country; }
    // load() is 0 both for an idle node and for an unknown one, so this has to be asked first.
    bool hasLoad() const { return m_v.hasLoad; }
    int load() const { return m_v.load; }
    // latency() falls back to 0 without a measurement, which only this flag tells apart.
    bool hasLatency() const { return m_v.hasLatency; }
    int latency() const { return m_v.latency; }
    QString protocol() const { return m_v.protocol; }
    QString routeModeText() const { return m_v.routeModeText; }
    QStringList services() const { return m_v.services; }
    QString durationText() const { return m_v.durationText; }
    QString downText() const { return m_v.downText; }
    QString upText() const { return m_v.upText; }
    QString recordNode() const { return m_v.recordNode; }
    // When false, averageLatency() is 0 and stands for no measurement.
    bool hasAverageLatency() const { return m_v.hasAverageLatency; }
    int averageLatency() const { return m_v.averageLatency; }
    // False also when no address is known, so it does not prove that the user is elsewhere.
    bool mainland() const { return m_v.mainland; }
    QString warningText() const { return m_v.warningText; }
    // When true, warningText() is about the proxy and takes the place of the network warning,
    // whatever mainland() says.
    bool proxyNotRestored() const { return m_v.proxyNotRestored; }

    // The record the summary shows: the current one when it is a closed
    // record of the same node (the corrected copy), else the sheet's own.
    SessionRecord shownRecord() const;

signals:
    void actionsChanged();
    void changed();

private:
    // The defaulted comparison covers each member, so a field added here joins the change check in
    // update() by itself. A value kept outside this struct needs its own signal.
    struct Values {
        QString nodeTitle, homeAddress, currentAddress, elapsed, country, protocol, routeModeText;
        bool hasHomeAddress = false, hasCurrentAddress = false, hasLoad = false, hasLatency = false;
        int load = 0, latency = 0;
        QStringList services;
        QString durationText, downText, upText, recordNode, warningText;
        bool hasAverageLatency = false, mainland = false, proxyNotRestored = false;
        int averageLatency = 0;
        bool operator==(const Values&) const = default;
    };

    void listen(AppState& state);
    // Safe to call early only in the sense that it returns without a state or a record.
    void update();

    // Turns null when the state is destroyed, which update() and shownRecord() check before using
    // it.
    QPointer<AppState> m_state;
    // Not owned; it reads as null once the page is gone, while the copied record stays.
    QPointer<HomeActions> m_actions;
    // Empty until the first record arrives, then replaced but not cleared.
    std::optional<SessionRecord> m_record;
    Values m_v;
};

}  // namespace tovira
