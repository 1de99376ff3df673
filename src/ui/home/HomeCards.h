#pragma once

#include "app/AppState.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tovira {

// What the plan card shows. `kind` is "none" without a subscription (the card
// takes no space), "offer" for a subscription without a plan, else "plan".
class PlanCardView {
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(bool unusable MEMBER unusable CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString tierIcon MEMBER tierIcon CONSTANT)
    Q_PROPERTY(QColor tierColor MEMBER tierColor CONSTANT)
    Q_PROPERTY(QString actionText MEMBER actionText CONSTANT)
    Q_PROPERTY(double ratio MEMBER ratio CONSTANT)
    Q_PROPERTY(bool barFull MEMBER barFull CONSTANT)  // solid orange instead of the brand gradient
    Q_PROPERTY(QString usedText MEMBER usedText CONSTANT)
    Q_PROPERTY(QString expiryText MEMBER expiryText CONSTANT)
    Q_PROPERTY(bool expired MEMBER expired CONSTANT)

public:
    QString kind = QStringLiteral("none");
    bool unusable = false;
    QString title;
    QString tierIcon;
    QColor tierColor;
    QString actionText;
    double ratio = 0;
    bool barFull = false;
    QString usedText;
    QString expiryText;
    bool expired = false;
    bool operator==(const PlanCardView&) const = default;
};

// What the wide layout's traffic card shows; `showPlanCard` puts the plan
// card in its place (no subscription, or one without a plan).
class TrafficCardView {
    Q_GADGET
    Q_PROPERTY(bool showPlanCard MEMBER showPlanCard CONSTANT)
    Q_PROPERTY(QString caption MEMBER caption CONSTANT)
    Q_PROPERTY(QString planName MEMBER planName CONSTANT)
    Q_PROPERTY(bool unlimited MEMBER unlimited CONSTANT)
    Q_PROPERTY(QString remainingNumber MEMBER remainingNumber CONSTANT)
    Q_PROPERTY(QString remainingUnit MEMBER remainingUnit CONSTANT)
    Q_PROPERTY(QString limitText MEMBER limitText CONSTANT)
    Q_PROPERTY(double ratio MEMBER ratio CONSTANT)
    Q_PROPERTY(bool nearlyUsed MEMBER nearlyUsed CONSTANT)  // orange bar above 90 %
    Q_PROPERTY(QString usedText MEMBER usedText CONSTANT)
    Q_PROPERTY(QString expiryText MEMBER expiryText CONSTANT)

public:
    bool showPlanCard = true;
    QString caption;
    QString planName;
    bool unlimited = false;
    QString remainingNumber;
    QString remainingUnit;
    QString limitText;
    double ratio = 0;
    bool nearlyUsed = false;
    QString usedText;
    QString expiryText;
    bool operator==(const TrafficCardView&) const = default;
};

// The current-node card: the selected node, its country, load and latency,
// and a less crowded node to switch to.
class CurrentNodeView {
    Q_GADGET
    Q_PROPERTY(bool hasNode MEMBER hasNode CONSTANT)
    Q_PROPERTY(QString countryCode MEMBER countryCode CONSTANT)
    Q_PROPERTY(QString countryName MEMBER countryName CONSTANT)
    Q_PROPERTY(QString region MEMBER region CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool hasLoad MEMBER hasLoad CONSTANT)
    Q_PROPERTY(int load MEMBER load CONSTANT)
    Q_PROPERTY(QVariant latency MEMBER latency CONSTANT)  // ms, -1 failed, null unmeasured
    Q_PROPERTY(QString suggestionName MEMBER suggestionName CONSTANT)
    Q_PROPERTY(QString suggestionTitle MEMBER suggestionTitle CONSTANT)

public:
    bool hasNode = false;
    QString countryCode;
    QString countryName;
    QString region;
    QString title;
    bool hasLoad = false;
    int load = 0;
    QVariant latency;
    QString suggestionName;  // empty: no hint
    QString suggestionTitle;
    bool operator==(const CurrentNodeView&) const = default;
};

PlanCardView buildPlanCard(const AppState& state,
                           const QDateTime& now = QDateTime::currentDateTime());
TrafficCardView buildTrafficCard(const AppState& state);
CurrentNodeView buildCurrentNode(const AppState& state);

// Favourites first, each group by latency, unmeasured or failed last.
int commonNodeRank(const AppState& state, const NodeInfo& node);
// The six nodes the common-nodes card lists, in rank order.
QList<NodeInfo> commonNodes(const AppState& state);

// A node's latency in ms, -1 when its probe failed, null when unmeasured.
QVariant latencyOf(const AppState& state, const QString& name);

}  // namespace tovira
