/*
 * Groups nodes by the country read from their names and shapes the result into rows for QML
 * pickers. buildRegionEntries() makes the country list, regionPickerRows() turns it into rows that
 * carry their entry along, and regionEntryFrom() unpacks such an entry again. nodesInRegion() and
 * regionNodeRows() then do the same for the nodes of one country. The functions keep no state of
 * their own, so their results are snapshots of what they were given.
 */
#include "ui/home/RegionEntry.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"

namespace tovira {
namespace {

// Counts per country code in order of first appearance.
struct CodeCounts {
    // QHash has no defined order, so the order of appearance is kept beside it.
    QStringList order;
    QHash<QString, int> counts;

    void add(const QString& code)
    {
        // This test must come before the increment, because operator[] inserts a missing code with
        // a count of 0.
        if (!counts.contains(code))
            order.append(code);
        ++counts[code];
    }
};

}  // namespace

QList<RegionEntry> buildRegionEntries(const AppState& state)
{
    CodeCounts available;
    for (const NodeInfo& node : state.nodeList()) {
        const QString code = countryOfName(node.name).code();
        if (!code.isEmpty())
            available.add(code);
    }
    CodeCounts locked;
    for (const LockedNode& node : state.lockedNodes()) {
        const QString code = countryOfName(node.name).code();
        // One available node is enough to keep a country out of the locked list. With two
        // available JP nodes and locked ones in JP and US, the result is JP with 2, unlocked, then
        // US with 1, locked.
        if (!code.isEmpty() && !available.counts.contains(code))
            locked.add(code);
    }
    QList<RegionEntry> entries;
    for (const QString& code : available.order)
        entries.append({code, countryNameOf(code), QString(), available.counts.value(code), false});
    for (const QString& code : locked.order)
        entries.append({code, countryNameOf(code), QString(), locked.counts.value(code), true});
    return entries;
}

QVariantList toVariantList(const QList<RegionEntry>& entries)
{
    QVariantList list;
    list.reserve(entries.size());
    for (const RegionEntry& entry : entries) list.append(QVariant::fromValue(entry));
    return list;
}

RegionEntry regionEntryFrom(const QVariant& value)
{
    if (value.canConvert<RegionEntry>())
        return value.value<RegionEntry>();
    // A plain object from QML with the same fields.
    const QVariantMap map = value.toMap();
    // Missing fields become empty strings, 0 or false.
    return {map.value(QStringLiteral("code")).toString(),
            map.value(QStringLiteral("name")).toString(),
            map.value(QStringLiteral("flag")).toString(),
            map.value(QStringLiteral("nodeCount")).toInt(),
            map.value(QStringLiteral("locked")).toBool()};
}

QList<NodeInfo> nodesInRegion(const AppState& state, const QString& code)
{
    QList<NodeInfo> nodes;
    for (const NodeInfo& node : state.nodeList()) {
        // Uses the same name lookup as buildRegionEntries(), so an entry's code finds the nodes
        // that were counted for it. The comparison is case-sensitive.
        if (countryOfName(node.name).code() == code)
            nodes.append(node);
    }
    return nodes;
}

QString regionPickerTitle()
{
    return translate(QStringLiteral("选择国家 / 地区"));
}

QVariantList regionPickerRows(const QList<RegionEntry>& entries)
{
    QVariantList rows;
    for (const RegionEntry& entry : entries) {
        RegionPickerRow row;
        row.title = entry.name;
        row.subtitle = entry.locked ? translate(QStringLiteral("升级套餐后可用"))
                                    : translate(QStringLiteral("{0} 个节点"), {entry.nodeCount});
        row.locked = entry.locked;
        row.entry = QVariant::fromValue(entry);
        rows.append(QVariant::fromValue(row));
    }
    return rows;
}

QString regionNodeSheetTitle(const RegionEntry& entry, qsizetype nodeCount)
{
    // The first argument only holds the place of {0}, so that the name lands in {1} and the count
    // in {2}.
    return translate(QStringLiteral("{0} {1} · {2} 个节点"),
                     {QString(), entry.name, qlonglong(nodeCount)});
}

QVariantList regionNodeRows(const AppState& state, const QList<NodeInfo>& nodes)
{
    QVariantList rows;
    for (const NodeInfo& node : nodes) {
        RegionNodeRow row;
        row.title = stripFlagEmoji(node.name);
        // The full name stays beside the shortened title because latencies and the selection are
        // keyed by it.
        row.nodeName = node.name;
        const auto latency = state.latencies().constFind(node.name);
        // Tells a node without a measurement apart from one whose stored latency is 0.
        row.hasLatency = latency != state.latencies().cend();
        row.latency = row.hasLatency ? latency.value() : 0;
        row.selected = state.selectedNodeName() == node.name;
        rows.append(QVariant::fromValue(row));
    }
    return rows;
}

}  // namespace tovira
