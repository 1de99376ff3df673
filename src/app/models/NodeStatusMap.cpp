/*
 * Keeps the entries in a list for their order and a hash from name to list position for quick
 * lookup; the two must change together.
 */
#include "app/models/NodeStatusMap.h"

namespace tovira {

void NodeStatusMap::insert(const QString& name, const NodeStatus& status)
{
    const auto it = m_index.constFind(name);
    if (it != m_index.cend()) {
        m_entries[*it].second = status;
        return;
    }
    // The size before the append is the position the new entry will get, so this line must come
    // first.
    m_index.insert(name, m_entries.size());
    m_entries.append({name, status});
}

std::optional<NodeStatus> NodeStatusMap::find(const QString& name) const
{
    const auto it = m_index.constFind(name);
    if (it == m_index.cend())
        return std::nullopt;
    return m_entries[*it].second;
}

const NodeStatus* NodeStatusMap::peek(const QString& name) const
{
    const auto it = m_index.constFind(name);
    return it == m_index.cend() ? nullptr : &m_entries[*it].second;
}

void NodeStatusMap::clear()
{
    m_entries.clear();
    m_index.clear();
}

}  // namespace tovira
