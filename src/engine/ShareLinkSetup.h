#pragma once

// Helpers shared by the set-ups of the share-link kinds.

#include "engine/ShareLink.h"

namespace tovira {

// The URI parts of a link that begins with `prefix`; none with *error set to
// "url is invalid" when it does not or when the text is no valid URI.
std::optional<ShareUri> parseShareUri(const QString& link, QLatin1StringView prefix,
                                      QString* error);

// Sets *error (when asked for) and answers false, so a set-up can `return` it.
bool failLink(QString* error, const QString& text);

// Decodes %XX escapes. A malformed escape fails when strict, else it stays
// as written.
std::optional<QByteArray> percentDecode(QByteArrayView text, bool strict);

// Strict Base64 (either alphabet, padding as given) and strict UTF-8; none on
// the first fault.
std::optional<QByteArray> decodeBase64Strict(const QString& text);
std::optional<QString> decodeUtf8Strict(const QByteArray& bytes);

// The text as a JSON string, or null when absent.
nlohmann::ordered_json jsonText(const OptionalText& text);

// Appends "=" until the length is a multiple of four.
QString padBase64(QString text);

}  // namespace tovira
