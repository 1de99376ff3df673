#include "ui/nodes/NodeSearch.h"

#include "app/base/Localisation.h"

namespace tovira {

const QStringList& nodeFilterKeys()
{
    static const QStringList keys{kFilterAll.toString(), kFilterFree.toString(),
                                  kFilterStreaming.toString(), kFilterExclusive.toString(),
                                  kFilterFavorites.toString()};
    return keys;
}

NodeSearch::NodeSearch(const QString& text) : m_query(text.trimmed().toLower()) {}

bool NodeSearch::matches(const QString& name, const CountryInfo& country,
                         const std::optional<NodeStatus>& status) const
{
    if (m_query.isEmpty())
        return true;
    // Case-insensitive search keeps the name unchanged, as lower-casing it would.
    if (name.contains(m_query, Qt::CaseInsensitive))
        return true;
    // The country's Latin words count only when they stand in the name itself.
    if (country.name().contains(m_query))
        return true;
    // The name and country as the rows show them, so "japan" finds "日本 东京 01"
    // in English; in simplified Chinese these are the texts above.
    if (currentLanguage() != AppLang::hans &&
        (stripFlagEmoji(name).contains(m_query, Qt::CaseInsensitive) ||
         localizeNodeText(country.name()).contains(m_query, Qt::CaseInsensitive)))
        return true;
    if (!status)
        return false;
    for (const QString& service : status->unlock) {
        if (service.contains(m_query, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool matchesNodeFilter(QStringView filter, const QString& name,
                       const std::optional<NodeStatus>& status, const QStringList& favoriteNames)
{
    if (filter == kFilterFavorites)
        return favoriteNames.contains(name);
    if (filter == kFilterFree)
        return status && status->free;
    if (filter == kFilterStreaming)
        return status && !status->unlock.isEmpty();
    if (filter == kFilterExclusive)
        return name.contains(kFilterExclusive);
    return true;
}

}  // namespace tovira
