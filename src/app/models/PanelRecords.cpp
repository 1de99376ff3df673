/*
 * Builds payment methods and node statuses from JSON objects, field by field through the
 * JsonConvert helpers, so a null field becomes zero, false or empty.
 */
#include "app/models/PanelRecords.h"

#include "app/models/JsonConvert.h"

#include <algorithm>

namespace tovira {

PaymentMethod parsePaymentMethod(const QJsonObject& json)
{
    return {jsonToInt(json.value(QLatin1String("id"))),
            jsonText(json.value(QLatin1String("name")))};
}

NodeStatus parseNodeStatus(const QJsonObject& json)
{
    NodeStatus status;
    status.online = jsonCount(json.value(QLatin1String("online")));
    // Clamped while still 64 bits wide, so the narrowing to int can't change the value: 250
    // becomes 100.
    status.load = int(std::clamp<qint64>(jsonToInt(json.value(QLatin1String("load"))), 0, 100));
    status.unlock = jsonTextList(json.value(QLatin1String("unlock")));
    // Only a JSON true sets the flag; the number 1 or the text "true" leaves it false.
    status.free = json.value(QLatin1String("free")) == QJsonValue(true);
    status.locked = json.value(QLatin1String("locked")) == QJsonValue(true);
    status.plan = jsonText(json.value(QLatin1String("plan")));
    return status;
}

}  // namespace tovira
