/*
 * Turns two shapes of invite answer into the same InviteInfo record. Lists are checked strictly
 * and a wrong kind throws, which abandons the whole answer, while a single count that is missing,
 * negative or too large becomes 0.
 */
#include "app/models/InviteParser.h"

#include "app/models/JsonConvert.h"

#include <QJsonArray>

namespace tovira {
namespace {

// A list field: missing or null counts as empty, any other kind is refused.
QJsonArray listOrEmpty(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isArray())
        throw JsonConversionError("invite field is not a list");
    return value.toArray();
}

QJsonObject requireObject(const QJsonValue& value)
{
    if (!value.isObject())
        throw JsonConversionError("invite list item is not an object");
    return value.toObject();
}

InvitedFriend parseInvitee(const QJsonObject& json)
{
    InvitedFriend invitee;
    invitee.email = jsonText(json.value(QLatin1String("email")));
    // The minimum of 1 makes a time of 0 read as no date instead of the start of 1970.
    invitee.createdAt = jsonLocalTime(json.value(QLatin1String("created_at")), 1);
    return invitee;
}

}  // namespace

InviteInfo parseInviteInfo(const QJsonObject& json, const QString& defaultSite)
{
    InviteInfo info;
    info.code = jsonText(json.value(QLatin1String("code")));
    info.count = jsonCount(json.value(QLatin1String("count")));
    info.perInviteDays = jsonCount(json.value(QLatin1String("per_invite_days")));
    info.inviteeDays = jsonCount(json.value(QLatin1String("invitee_days")));
    for (const QJsonValue item : listOrEmpty(json.value(QLatin1String("milestones")))) {
        const QJsonObject milestone = requireObject(item);
        // Filled by position, count before days; a milestone that lacks either number is still
        // kept, with 0 in its place.
        info.milestones.append({jsonCount(milestone.value(QLatin1String("count"))),
                                jsonCount(milestone.value(QLatin1String("days")))});
    }
    for (const QJsonValue item : listOrEmpty(json.value(QLatin1String("invitees"))))
        info.invitees.append(parseInvitee(requireObject(item)));
    info.commissionRate = jsonCount(json.value(QLatin1String("commission_rate")));
    const QString site = jsonText(json.value(QLatin1String("site_url")));
    info.siteUrl = site.isEmpty() ? defaultSite : site;
    return info;
}

InviteInfo parseStandardInviteInfo(const QJsonObject& json, const QString& defaultSite)
{
    const QJsonArray codes = listOrEmpty(json.value(QLatin1String("codes")));
    const QJsonArray stat = listOrEmpty(json.value(QLatin1String("stat")));
    // Fields this answer does not carry keep the defaults of InviteInfo.
    InviteInfo info;
    // Only the first code is looked at; it must be an object, or the whole answer is refused.
    if (!codes.isEmpty())
        info.code = jsonText(requireObject(codes.first()).value(QLatin1String("code")));
    if (!stat.isEmpty())
        info.count = jsonCount(stat.at(0));
    // A shorter list still gives the count: [5] sets only count to 5, while [5, 0, 0, 10] also
    // sets the rate to 10.
    if (stat.size() >= 4)
        info.commissionRate = jsonCount(stat.at(3));
    info.siteUrl = defaultSite;
    return info;
}

}  // namespace tovira
