#pragma once

#include "app/Country.h"
#include "ui/kit/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>
#include <QMultiHash>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tovira {

// A country as the kit's flag views take it: {code, region}.
QVariantMap countryForQml(const CountryInfo& country);

// One row of the nodes page's list: a region header or a node of that region.
struct NodeListRow {
    enum class Kind { header, node };

    QString key;
    Kind kind = Kind::node;
    QString region;  // the untranslated label
    QString regionText;
    // Where the row sits in the card that holds all groups.
    bool cardTop = false;
    bool cardBottom = false;

    // Header
    int count = 0;
    QString countText;
    bool collapsed = false;
    bool firstHeader = false;

    // Node
    QString name;
    QString displayName;
    CountryInfo country;
    bool current = false;
    bool favorite = false;
    bool recommended = false;
    bool free = false;
    bool mainlandRoute = false;
    QStringList services;
    std::optional<int> latency;  // ms, negative: timed out
    std::optional<int> load;     // with a status only

    bool operator==(const NodeListRow&) const = default;
};

// The region groups and their nodes as the list shows them. Search, filter and
// folding change which rows exist; a latency or status changes its one row.
class NodeListModel : public tovira::KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by NodesPageState")

public:
    enum Role {
        KindRole = Qt::UserRole,  // "header" or "node"
        RegionRole,
        RegionTextRole,
        CardTopRole,
        CardBottomRole,
        CountRole,
        CountTextRole,
        CollapsedRole,
        FirstHeaderRole,
        NameRole,
        DisplayNameRole,
        CountryRole,
        CurrentRole,
        FavoriteRole,
        RecommendedRole,
        FreeRole,
        MainlandRouteRole,
        ServicesRole,
        LatencyRole,  // undefined when none
        LoadRole,     // undefined without a status
    };

    explicit NodeListModel(QObject* parent = nullptr);

    void setNodeRows(QList<NodeListRow> rows);
    const QList<NodeListRow>& nodeRows() const { return m_nodeRows; }
    // Applies `change` to the rows of the named nodes and reports those rows
    // alone, with the roles whose values differ; no other row is looked at.
    void changeNodeRows(const QStringList& names, const std::function<void(NodeListRow&)>& change);

private:
    // One value per country: a rebuild would otherwise make a map per row.
    const QVariant& countryValue(const CountryInfo& country);
    QVariantList valuesOf(const NodeListRow& row);
    QVariantList valuesFor(const NodeListRow& row);

    QList<NodeListRow> m_nodeRows;
    // The rows of each node name (a name listed twice has two).
    QMultiHash<QString, int> m_rowsByName;
    QHash<QString, QVariant> m_countryValues;
};

}  // namespace tovira
