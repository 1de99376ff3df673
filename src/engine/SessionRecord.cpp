/*
 * Builds immutable session records; make allocates fresh Fields, so a copy with unchanged figures
 * still compares unequal to its source.
 */
#include "engine/SessionRecord.h"

namespace tovira {

SessionRecord SessionRecord::make(Fields fields)
{
    return SessionRecord(std::make_shared<const Fields>(std::move(fields)));
}

SessionRecord copyWithTraffic(const SessionRecord& record, qint64 downBytes, qint64 upBytes)
{
    auto fields = record.fields();
    fields.downBytes = downBytes;
    fields.upBytes = upBytes;
    return SessionRecord::make(std::move(fields));
}

}  // namespace tovira
