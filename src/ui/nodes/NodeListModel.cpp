#include "ui/nodes/NodeListModel.h"

namespace tovira {
namespace {

QVariant optionalInt(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

}  // namespace

QVariantMap countryForQml(const CountryInfo& country)
{
    return {{QStringLiteral("code"), country.code()}, {QStringLiteral("region"), country.region()}};
}

int NodeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NodeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const NodeListRow& row = m_rows[index.row()];
    switch (role) {
        case KindRole:
            return row.kind == NodeListRow::Kind::header ? QStringLiteral("header")
                                                         : QStringLiteral("node");
        case RegionRole:
            return row.region;
        case RegionTextRole:
            return row.regionText;
        case CardTopRole:
            return row.cardTop;
        case CardBottomRole:
            return row.cardBottom;
        case CountRole:
            return row.count;
        case CountTextRole:
            return row.countText;
        case CollapsedRole:
            return row.collapsed;
        case FirstHeaderRole:
            return row.firstHeader;
        case NameRole:
            return row.name;
        case DisplayNameRole:
            return row.displayName;
        case CountryRole:
            return countryForQml(row.country);
        case CurrentRole:
            return row.current;
        case FavoriteRole:
            return row.favorite;
        case RecommendedRole:
            return row.recommended;
        case FreeRole:
            return row.free;
        case MainlandRouteRole:
            return row.mainlandRoute;
        case ServicesRole:
            return row.services;
        case LatencyRole:
            return optionalInt(row.latency);
        case LoadRole:
            return optionalInt(row.load);
        default:
            return {};
    }
}

QHash<int, QByteArray> NodeListModel::roleNames() const
{
    return {{KindRole, "kind"},
            {RegionRole, "region"},
            {RegionTextRole, "regionText"},
            {CardTopRole, "cardTop"},
            {CardBottomRole, "cardBottom"},
            {CountRole, "count"},
            {CountTextRole, "countText"},
            {CollapsedRole, "collapsed"},
            {FirstHeaderRole, "firstHeader"},
            {NameRole, "name"},
            {DisplayNameRole, "displayName"},
            {CountryRole, "country"},
            {CurrentRole, "current"},
            {FavoriteRole, "favorite"},
            {RecommendedRole, "recommended"},
            {FreeRole, "free"},
            {MainlandRouteRole, "mainlandRoute"},
            {ServicesRole, "services"},
            {LatencyRole, "latency"},
            {LoadRole, "load"}};
}

}  // namespace tovira
