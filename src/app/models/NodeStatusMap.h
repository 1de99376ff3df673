#pragma once

#include "app/models/PanelRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tovira {

// Node statuses by node name, kept in the order the panel listed them.
class NodeStatusMap {
public:
    // A name seen again replaces its status and keeps its place.
    void insert(const QString& name, const NodeStatus& status);
    // A copy: the entries move as the map grows.
    std::optional<NodeStatus> find(const QString& name) const;
    // No copy, for a scan over many nodes: valid only until the map changes.
    const NodeStatus* peek(const QString& name) const;
    bool contains(const QString& name) const { return m_index.contains(name); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    void clear();
    const QList<std::pair<QString, NodeStatus>>& entries() const { return m_entries; }
    bool operator==(const NodeStatusMap& other) const { return m_entries == other.m_entries; }

private:
    QList<std::pair<QString, NodeStatus>> m_entries;
    QHash<QString, qsizetype> m_index;
};

}  // namespace tovira
