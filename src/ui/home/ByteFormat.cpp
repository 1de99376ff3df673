/*
 * Gives QML the shared byte texts; a rate's fraction is cut off before the text is made.
 */
#include "ui/home/ByteFormat.h"

#include "app/base/ByteText.h"

namespace tovira {

QString ByteFormat::format(double bytes) const
{
    return formatBytes(qint64(bytes));
}

QStringList ByteFormat::split(double bytes) const
{
    const auto [number, unit] = splitByteText(qint64(bytes));
    return {number, unit};
}

}  // namespace tovira
