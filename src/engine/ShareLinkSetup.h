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

// failLink with the refusal's text.
bool refuseLink(QString* error, LinkRefusal refusal, const QString& value = QString());

// Refuses stream settings the core cannot run: a transport, mKCP header type
// or security layer it does not know, or REALITY without a public key.
bool checkStream(const ShareLink& link, QString* error);

// Refuses a link whose server cannot be reached as written (an empty host, or
// a port outside 1 to 65535), then one whose secret is empty, with `refusal`.
bool checkServer(const ShareLink& link, QString* error);
bool checkServerAndSecret(const ShareLink& link, const QString& secret, LinkRefusal refusal,
                          QString* error);

// A part of a URI's user-info with its %XX escapes undone; as written when
// the escapes do not give UTF-8. A URI must escape "@", ":" and "/" there, so
// the secret is the decoded text.
QString decodeUserInfo(QStringView text);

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
