#pragma once

#include "app/Country.h"
#include "app/IpLocation.h"
#include "ui/kit/Records.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <qcoro/qcoroqmltask.h>

class QQmlEngine;
class QJSEngine;

namespace tovira {

class AppState;

// The one list of what QML may read and call on the application state beyond
// AppState's own simple properties. Records come as values, operations as
// tasks whose `then` receives the outcome:
//   AppApi.selectNode(name).then(error => { if (error) Kit.showToast(error) })
// Operations without a result of their own answer "" or the failure's text.
class AppApi : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(tovira::SubscriptionRecord subscription READ subscription NOTIFY changed)
    Q_PROPERTY(tovira::NodeRecord selectedNode READ selectedNode NOTIFY changed)
    Q_PROPERTY(
        tovira::SessionRecordView sessionRecord READ sessionRecord NOTIFY sessionRecordChanged)
    Q_PROPERTY(bool hasCurrentIp READ hasCurrentIp NOTIFY changed)
    Q_PROPERTY(tovira::IpLocation currentIp READ currentIp NOTIFY changed)
    Q_PROPERTY(bool hasHomeIp READ hasHomeIp NOTIFY changed)
    Q_PROPERTY(tovira::IpLocation homeIp READ homeIp NOTIFY changed)
    Q_PROPERTY(QVariantList lockedNodes READ lockedNodes NOTIFY changed)
    Q_PROPERTY(QVariantList memberPlans READ memberPlans NOTIFY changed)
    Q_PROPERTY(QVariantList exclusivePlans READ exclusivePlans NOTIFY changed)
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethods NOTIFY changed)
    Q_PROPERTY(QStringList favoriteNames READ favoriteNames NOTIFY changed)

public:
    explicit AppApi(AppState& state, QObject* parent = nullptr);
    static AppApi* create(QQmlEngine*, QJSEngine*);

    SubscriptionRecord subscription() const;
    NodeRecord selectedNode() const;
    SessionRecordView sessionRecord() const;
    bool hasCurrentIp() const;
    IpLocation currentIp() const;
    bool hasHomeIp() const;
    IpLocation homeIp() const;
    QVariantList lockedNodes() const;
    QVariantList memberPlans() const;
    QVariantList exclusivePlans() const;
    QVariantList paymentMethods() const;
    QStringList favoriteNames() const;

    // ---- Countries and node texts -----------------------------------------
    Q_INVOKABLE tovira::CountryInfo countryOf(const QString& nodeName) const;
    Q_INVOKABLE QString countryNameOf(const QString& code) const;
    Q_INVOKABLE QString localizeNodeText(const QString& text) const;
    Q_INVOKABLE QString stripFlagEmoji(const QString& name) const;
    Q_INVOKABLE QStringList regionOrder() const;
    Q_INVOKABLE int latencyOf(const QString& nodeName) const;  // -2 unknown, -1 failed

    // ---- Operations (QCoro tasks) -------------------------------------------
    Q_INVOKABLE QCoro::QmlTask refreshAccount();
    Q_INVOKABLE QCoro::QmlTask logout();
    Q_INVOKABLE QCoro::QmlTask selectNode(const QString& name);
    Q_INVOKABLE QCoro::QmlTask toggleFavorite(const QString& name);
    Q_INVOKABLE QCoro::QmlTask pingNode(const QString& name);  // ms, -1 on failure
    Q_INVOKABLE QCoro::QmlTask pingAllNodes();
    Q_INVOKABLE QCoro::QmlTask pickBestNode();  // the best node's name, "" without one
    Q_INVOKABLE QCoro::QmlTask loadCatalog();
    Q_INVOKABLE QCoro::QmlTask reloadCatalog();
    Q_INVOKABLE QCoro::QmlTask setCoupon(const QString& code);  // "" removes it
    Q_INVOKABLE QCoro::QmlTask refreshHomeRegion();
    Q_INVOKABLE QCoro::QmlTask setRouteMode(const QString& mode);  // "smart" or "global"
    Q_INVOKABLE QCoro::QmlTask setProtocolPreference(const QString& key);
    Q_INVOKABLE QCoro::QmlTask setAutoConnect(bool value);
    Q_INVOKABLE QCoro::QmlTask setAutoReconnect(bool value);
    Q_INVOKABLE QCoro::QmlTask setAdBlock(bool value);
    Q_INVOKABLE QCoro::QmlTask setMalwareBlock(bool value);
    Q_INVOKABLE QCoro::QmlTask requestConnect();
    Q_INVOKABLE QCoro::QmlTask connectOrDisconnect();

signals:
    void changed();
    void sessionRecordChanged();

private:
    std::optional<NodeInfo> nodeNamed(const QString& name) const;

    QPointer<AppState> m_state;
};

}  // namespace tovira
