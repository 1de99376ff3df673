#pragma once

#include "app/Country.h"
#include "app/models/PanelRecords.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tovira {

class AppState;

// The nodes page's filter keys in bar order. They stay untranslated; only
// their display passes through translate.
const QStringList& nodeFilterKeys();
inline constexpr QStringView kFilterAll = u"全部";
inline constexpr QStringView kFilterFree = u"免费";
inline constexpr QStringView kFilterStreaming = u"流媒体";
inline constexpr QStringView kFilterExclusive = u"独享";
inline constexpr QStringView kFilterFavorites = u"收藏";

// The search field's text, prepared once per pass over the list.
class NodeSearch {
public:
    explicit NodeSearch(const QString& text = {});

    bool isEmpty() const { return m_query.isEmpty(); }
    // The name, the Chinese name of its country (so "日本" finds every Japanese
    // node), either of them as shown in the current language, or a service its
    // status unlocks contains the query.
    bool matches(const QString& name, const CountryInfo& country,
                 const std::optional<NodeStatus>& status) const;

private:
    QString m_query;  // trimmed, lower case
};

// Whether a node that passed the search also passes the filter.
bool matchesNodeFilter(QStringView filter, const QString& name,
                       const std::optional<NodeStatus>& status, const QStringList& favoriteNames);

}  // namespace tovira
