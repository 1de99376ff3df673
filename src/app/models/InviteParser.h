#pragma once

#include "app/models/PanelRecords.h"

#include <QJsonObject>
#include <QString>

namespace tovira {

// The program's own invite answer. `defaultSite` stands in for a missing or
// empty `site_url`. Throws JsonConversionError for a number without an integer
// value. A list field of another kind, or a list item that is no object,
// throws as well.
InviteInfo parseInviteInfo(const QJsonObject& json, const QString& defaultSite);

// The panel's standard invite answer (`codes`, `stat`): the first code, the
// invited count (stat[0]) and the commission rate (stat[3]); no days, no
// milestones, no invitees.
InviteInfo parseStandardInviteInfo(const QJsonObject& json, const QString& defaultSite);

}  // namespace tovira
