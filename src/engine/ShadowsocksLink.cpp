#include "engine/ShadowsocksLink.h"

#include "engine/ShareLinkSetup.h"

namespace tovira {

namespace {

constexpr QLatin1StringView kPrefix("ss://");

// Where the authority of a link ends: its first "/", "?" or "#".
qsizetype authorityEnd(QStringView rest)
{
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != QLatin1Char('/') && rest[end] != QLatin1Char('?') &&
           rest[end] != QLatin1Char('#'))
        ++end;
    return end;
}

// Base64 (either alphabet, padding optional or escaped as %3D) and UTF-8.
std::optional<QString> decodeBase64Text(QStringView text)
{
    const auto bytes = decodeBase64Strict(padBase64(decodeUserInfo(text)));
    return bytes ? decodeUtf8Strict(*bytes) : std::nullopt;
}

// The older form carries "method:password@host:port" in Base64 as the whole
// authority: "ss://BASE64#name". Answers the same link in the SIP002 form, so
// the one URI reading serves both; none when the link is not of that form.
std::optional<QString> olderFormAsUri(const QString& link)
{
    if (!link.startsWith(kPrefix))
        return std::nullopt;
    const QStringView rest = QStringView(link).mid(kPrefix.size());
    const qsizetype end = authorityEnd(rest);
    const QStringView payload = rest.left(end);
    if (payload.isEmpty() || payload.contains(QLatin1Char('@')))
        return std::nullopt;
    // Base64 holds "/", so the payload may run on past the first one.
    qsizetype payloadEnd = end;
    while (payloadEnd < rest.size() && rest[payloadEnd] != QLatin1Char('?') &&
           rest[payloadEnd] != QLatin1Char('#'))
        ++payloadEnd;
    QStringView encoded = rest.left(payloadEnd);
    if (encoded.endsWith(QLatin1Char('/')))
        encoded.chop(1);
    auto text = decodeBase64Text(encoded);
    // Encoded from a shell's echo, the text ends in a line feed.
    if (text)
        *text = text->trimmed();
    const qsizetype at = text ? text->lastIndexOf(QLatin1Char('@')) : -1;
    if (at < 0)
        return std::nullopt;
    const QString credentials = text->left(at);
    QString endpoint = text->mid(at + 1);
    // An IPv6 address may be written without brackets: the port follows the last ":".
    const qsizetype colon = endpoint.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && endpoint.left(colon).contains(QLatin1Char(':')) &&
        !endpoint.startsWith(QLatin1Char('[')))
        endpoint = QLatin1Char('[') + endpoint.left(colon) + QLatin1Char(']') + endpoint.mid(colon);
    const qsizetype separator = credentials.indexOf(QLatin1Char(':'));
    const QString method = separator < 0 ? credentials : credentials.left(separator);
    const QString password = separator < 0 ? QString() : credentials.mid(separator + 1);
    return kPrefix + QString::fromLatin1(QUrl::toPercentEncoding(method)) + QLatin1Char(':') +
           QString::fromLatin1(QUrl::toPercentEncoding(password)) + QLatin1Char('@') + endpoint +
           rest.mid(payloadEnd).toString();
}

// The methods the core runs: the AEAD ciphers under their names and the
// older aliases, the 2022 ciphers and no encryption. The stream ciphers
// (rc4-md5, aes-256-cfb, chacha20, ...) are gone from it.
bool isCoreCipher(const QString& method)
{
    static const QStringList known = {QStringLiteral("aes-128-gcm"),
                                      QStringLiteral("aes-256-gcm"),
                                      QStringLiteral("chacha20-poly1305"),
                                      QStringLiteral("chacha20-ietf-poly1305"),
                                      QStringLiteral("xchacha20-poly1305"),
                                      QStringLiteral("xchacha20-ietf-poly1305"),
                                      QStringLiteral("aead_aes_128_gcm"),
                                      QStringLiteral("aead_aes_256_gcm"),
                                      QStringLiteral("aead_chacha20_poly1305"),
                                      QStringLiteral("aead_xchacha20_poly1305"),
                                      QStringLiteral("2022-blake3-aes-128-gcm"),
                                      QStringLiteral("2022-blake3-aes-256-gcm"),
                                      QStringLiteral("2022-blake3-chacha20-poly1305"),
                                      QStringLiteral("none"),
                                      QStringLiteral("plain")};
    return known.contains(method, Qt::CaseInsensitive);
}

}  // namespace

std::unique_ptr<ShadowsocksLink> ShadowsocksLink::parse(const QString& link, QString* error)
{
    const auto uriForm = olderFormAsUri(link);
    auto uri = parseShareUri(uriForm.value_or(link), kPrefix, error);
    if (!uri)
        return nullptr;
    std::unique_ptr<ShadowsocksLink> self(new ShadowsocksLink(link, std::move(*uri)));
    self->readCredentials();
    const auto& q = self->uri();
    if (!q.query.isEmpty()) {
        const QString host = self->applyQueryTransport();
        self->applyTlsSettings(q.parameter(u"security").value_or(QString()),
                               q.parameter(u"sni").value_or(host), q.parameter(u"alpn"),
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    if (!checkServerAndSecret(*self, self->m_password, LinkRefusal::password, error))
        return nullptr;
    // The core has no plugins: without the one named, the server answers nothing.
    if (const auto plugin = q.parameter(u"plugin"); plugin && !plugin->isEmpty()) {
        refuseLink(error, LinkRefusal::plugin, plugin->section(QLatin1Char(';'), 0, 0));
        return nullptr;
    }
    if (!isCoreCipher(self->m_method)) {
        refuseLink(error, LinkRefusal::cipher, self->m_method);
        return nullptr;
    }
    if (!checkStream(*self, error))
        return nullptr;
    return self;
}

void ShadowsocksLink::readCredentials()
{
    const QString& userInfo = uri().userInfo;
    if (userInfo.isEmpty())
        return;
    // Base64 has no ":", so one written as is marks the plain form, whose two
    // parts are percent-encoded each (as SIP002 asks of the 2022 ciphers).
    if (const auto colon = userInfo.indexOf(QLatin1Char(':')); colon >= 0) {
        m_method = decodeUserInfo(QStringView(userInfo).left(colon));
        m_password = decodeUserInfo(QStringView(userInfo).mid(colon + 1));
        return;
    }
    const auto text = decodeBase64Text(userInfo);
    if (!text)
        return;
    const auto colon = text->indexOf(QLatin1Char(':'));
    m_method = colon < 0 ? *text : text->left(colon);
    if (colon >= 0)
        m_password = text->mid(colon + 1);
}

nlohmann::ordered_json ShadowsocksLink::outbound() const
{
    return serversOutbound("shadowsocks", {{"address", serverAddress().toStdString()},
                                           {"method", m_method.toStdString()},
                                           {"ota", false},
                                           {"password", m_password.toStdString()},
                                           {"port", serverPort()},
                                           {"level", 8},
                                           {"email", nullptr},
                                           {"flow", nullptr},
                                           {"ivCheck", nullptr},
                                           {"users", nullptr}});
}

}  // namespace tovira
