#pragma once

#include <QString>
#include <QUrl>

namespace tovira {

// An address that may be handed to the system's opener: http or https with a
// host. Anything else (local files, other schemes' handlers, relative or
// malformed text) is refused.
bool isWebAddress(const QUrl& url);
bool isWebAddress(const QString& address);

}  // namespace tovira
