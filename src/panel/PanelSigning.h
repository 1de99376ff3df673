#pragma once

#include "panel/HttpRequest.h"

#include <QByteArray>

namespace tovira {

// The build number and platform word the panel is told about.
QByteArray panelBuildNumber();
QByteArray panelPlatform();

// The 48-byte request-signing key, derived from the build's table each time it
// is needed so that it never sits in the program as one piece.
QByteArray buildSigningKey();

// Lower-case hex HMAC-SHA256 over "build|platform|timestamp".
QByteArray panelSignature(const QByteArray& timestamp);

// X-Tovira-Build, X-Tovira-Platform, X-Tovira-Ts (Unix seconds now) and
// X-Tovira-Sig, in this order.
HttpHeaders signedHeaders();

}  // namespace tovira
