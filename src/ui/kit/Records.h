/*
 * Defines value types that carry application state into QML, each with a static `from` that builds
 * it from its state counterpart. They are gadgets, copied by value and without change signals, so
 * new state reaches QML as a new record rather than an edited one. Records held inside others are
 * declared first, and recordList converts whole lists through the same `from` functions. The
 * metatype declarations at the end let QVariant carry the records.
 */
#pragma once

#include "app/AppState.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The application state's records as QML reads them: plain values, `valid`
// false where the state holds none, -1 for a number the state leaves out.

namespace tovira {

// The user's subscription as one value. Check `valid` first: the defaults of an absent
// subscription, such as 0 used bytes, look like real figures.
class SubscriptionRecord {
    Q_GADGET
    QML_VALUE_TYPE(subscriptionRecord)
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(QString planName MEMBER planName CONSTANT)
    Q_PROPERTY(bool hasPlanName MEMBER hasPlanName CONSTANT)
    Q_PROPERTY(QDateTime expiresAt MEMBER expiresAt CONSTANT)  // invalid: never expires
    Q_PROPERTY(double usedBytes MEMBER usedBytes CONSTANT)
    Q_PROPERTY(double uploadBytes MEMBER uploadBytes CONSTANT)
    Q_PROPERTY(double downloadBytes MEMBER downloadBytes CONSTANT)
    Q_PROPERTY(double transferEnable MEMBER transferEnable CONSTANT)
    Q_PROPERTY(QString subscribeUrl MEMBER subscribeUrl CONSTANT)
    Q_PROPERTY(bool hasPlan MEMBER hasPlan CONSTANT)
    Q_PROPERTY(QString email MEMBER email CONSTANT)
    Q_PROPERTY(double deviceLimit MEMBER deviceLimit CONSTANT)
    Q_PROPERTY(bool expired MEMBER expired CONSTANT)
    Q_PROPERTY(bool usable MEMBER usable CONSTANT)

public:
    static SubscriptionRecord from(const std::optional<SubscriptionInfo>& info);

    // Set only by `from` when there is a subscription, so a default-made record counts as absent.
    bool valid = false;
    QString planName;
    // True also for a name that is present but empty.
    bool hasPlanName = false;
    QDateTime expiresAt;
    // Byte counts as doubles: QML numbers, exact up to 2^53.
    double usedBytes = 0;
    double uploadBytes = 0;
    double downloadBytes = 0;
    double transferEnable = 0;
    QString subscribeUrl;
    bool hasPlan = false;
    QString email;
    // Minus one when no limit is given.
    double deviceLimit = -1;
    // False also without a subscription, so "not expired" does not imply `usable`.
    bool expired = false;
    bool usable = false;
    // Compares every member, so a new field joins the comparison by itself, provided its type has
    // an operator==.
    bool operator==(const SubscriptionRecord&) const = default;
};

// One node, or none when `valid` is false; the texts are then empty.
class NodeRecord {
    Q_GADGET
    QML_VALUE_TYPE(nodeRecord)
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString link MEMBER link CONSTANT)
    Q_PROPERTY(QString displayName MEMBER displayName CONSTANT)  // without flag emoji, localised
    Q_PROPERTY(QString countryCode MEMBER countryCode CONSTANT)

public:
    static NodeRecord from(const std::optional<NodeInfo>& node);

    bool valid = false;
    QString name;
    QString link;
    // Meant for showing; `name` keeps the original text.
    QString displayName;
    QString countryCode;
    bool operator==(const NodeRecord&) const = default;
};

// A plan with its prices. It has no `valid` flag because `from` takes a plan, not an optional.
class PlanRecord {
    Q_GADGET
    QML_VALUE_TYPE(planRecord)
    Q_PROPERTY(double id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    // [{key, label, amount}] in the fixed period order; amounts in the smallest unit.
    Q_PROPERTY(QVariantList prices MEMBER prices CONSTANT)
    Q_PROPERTY(QStringList tags MEMBER tags CONSTANT)
    Q_PROPERTY(double transferEnable MEMBER transferEnable CONSTANT)
    Q_PROPERTY(double deviceLimit MEMBER deviceLimit CONSTANT)
    Q_PROPERTY(double basePrice MEMBER basePrice CONSTANT)
    Q_PROPERTY(bool exclusive MEMBER exclusive CONSTANT)

public:
    static PlanRecord from(const PlanInfo& plan);

    // A double like the other numbers, so ids are exact up to 2^53 only.
    double id = 0;
    QString name;
    QString content;
    // Periods without a price are left out, so look an entry up by its `key`, not by its position.
    QVariantList prices;
    QStringList tags;
    // Minus one when the plan gives no figure, unlike SubscriptionRecord, whose transferEnable
    // starts at 0.
    double transferEnable = -1;
    double deviceLimit = -1;
    double basePrice = 0;
    bool exclusive = false;
    bool operator==(const PlanRecord&) const = default;
};

// A plan together with its level and nodes. It holds the PlanRecord by value, so that class must
// be complete before this one.
class PlanTierRecord {
    Q_GADGET
    QML_VALUE_TYPE(planTierRecord)
    Q_PROPERTY(tovira::PlanRecord plan MEMBER plan CONSTANT)
    Q_PROPERTY(int level MEMBER level CONSTANT)
    Q_PROPERTY(double nodeCount MEMBER nodeCount CONSTANT)
    Q_PROPERTY(QStringList tags MEMBER tags CONSTANT)
    Q_PROPERTY(QStringList featuredNodes MEMBER featuredNodes CONSTANT)

public:
    static PlanTierRecord from(const PlanTier& tier);

    PlanRecord plan;
    int level = 1;
    // Minus one until a count is known; test for it before showing the number.
    double nodeCount = -1;
    // The tier's own tags, separate from `plan.tags`.
    QStringList tags;
    QStringList featuredNodes;
    // Compares the nested plan too, through PlanRecord's own operator==.
    bool operator==(const PlanTierRecord&) const = default;
};

// The id and name of a way to pay; the other details of the state's PaymentMethod are not copied.
class PaymentMethodRecord {
    Q_GADGET
    QML_VALUE_TYPE(paymentMethodRecord)
    Q_PROPERTY(double id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)

public:
    static PaymentMethodRecord from(const PaymentMethod& method);

    double id = 0;
    QString name;
    bool operator==(const PaymentMethodRecord&) const = default;
};

// A session, running or over. The class ends in View because SessionRecord is already the state
// type it is built from; QML knows it as sessionRecord.
class SessionRecordView {
    Q_GADGET
    QML_VALUE_TYPE(sessionRecord)
    Q_PROPERTY(bool valid MEMBER valid CONSTANT)
    Q_PROPERTY(bool live MEMBER live CONSTANT)
    Q_PROPERTY(QString nodeName MEMBER nodeName CONSTANT)
    Q_PROPERTY(double durationMs MEMBER durationMs CONSTANT)
    Q_PROPERTY(int averageLatency MEMBER averageLatency CONSTANT)
    Q_PROPERTY(double upBytes MEMBER upBytes CONSTANT)
    Q_PROPERTY(double downBytes MEMBER downBytes CONSTANT)

public:
    static SessionRecordView from(const std::optional<SessionRecord>& session);

    bool valid = false;
    // False also when there is no session, so read it together with `valid`.
    bool live = false;
    QString nodeName;
    double durationMs = 0;
    // Minus one without an average; an int, unlike the byte counts and the duration.
    int averageLatency = -1;
    double upBytes = 0;
    double downBytes = 0;
    bool operator==(const SessionRecordView&) const = default;
};

// A node the user cannot use yet, with the tier that goes with it. The tier is held by value, so a
// copy of this record carries the whole plan along.
class LockedNodeRecord {
    Q_GADGET
    QML_VALUE_TYPE(lockedNodeRecord)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(tovira::PlanTierRecord tier MEMBER tier CONSTANT)
    Q_PROPERTY(bool exclusive MEMBER exclusive CONSTANT)

public:
    static LockedNodeRecord from(const LockedNode& node);

    QString name;
    PlanTierRecord tier;
    bool exclusive = false;
    bool operator==(const LockedNodeRecord&) const = default;
};

// A list of records as QML reads it: an array of the record values.
template <typename Record, typename Source>
QVariantList recordList(const QList<Source>& items)
{
    // Callers name only the record, as in recordList<PlanRecord>(plans); the source type is
    // deduced. Order and length are kept, and an empty list gives an empty array.
    QVariantList list;
    list.reserve(items.size());
    // fromValue wraps each record whole, so QML reads its properties from the array element.
    for (const Source& item : items) list.append(QVariant::fromValue(Record::from(item)));
    return list;
}

}  // namespace tovira

// These must stand outside the namespace, because the macro specialises a Qt template, and after
// the classes, because it needs complete types. A new record type needs its own line here.
Q_DECLARE_METATYPE(tovira::SubscriptionRecord)
Q_DECLARE_METATYPE(tovira::NodeRecord)
Q_DECLARE_METATYPE(tovira::PlanRecord)
Q_DECLARE_METATYPE(tovira::PlanTierRecord)
Q_DECLARE_METATYPE(tovira::PaymentMethodRecord)
Q_DECLARE_METATYPE(tovira::SessionRecordView)
Q_DECLARE_METATYPE(tovira::LockedNodeRecord)
