/*
 * Accepts valid http or https addresses with a host; text is parsed strictly, so malformed input
 * is refused, not repaired.
 */
#include "app/base/WebAddress.h"

namespace tovira {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool isWebAddress(const QString& address)
{
    return isWebAddress(QUrl(address, QUrl::StrictMode));
}

}  // namespace tovira
