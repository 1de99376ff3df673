#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace tovira {

// A text that may be absent; absent ends as JSON null in the core's vocabulary.
using OptionalText = std::optional<QString>;

// A node's share link, parsed: the server, its credentials and the stream
// settings already written the way the core's JSON configuration wants them.
// Built once per use and never changed afterwards.
class ShareLink {
public:
    virtual ~ShareLink();
    ShareLink(const ShareLink&) = delete;
    ShareLink& operator=(const ShareLink&) = delete;

    // The share link text as received.
    const QString& link() const { return m_link; }

    // The templates every link carries; the configuration builder takes the
    // outbounds, DNS and routing from them and replaces the rest.
    const nlohmann::ordered_json& inbound() const;
    const nlohmann::ordered_json& log() const;
    const nlohmann::ordered_json& directOutbound() const;
    const nlohmann::ordered_json& blackholeOutbound() const;
    const nlohmann::ordered_json& dns() const;
    const nlohmann::ordered_json& routing() const;
    const nlohmann::ordered_json& streamSettings() const { return m_streamSettings; }

    // The proxy outbound (tagged "proxy"), with nulls still in place.
    virtual nlohmann::ordered_json outbound() const = 0;
    virtual QString serverAddress() const = 0;
    virtual int serverPort() const = 0;

protected:
    explicit ShareLink(QString link);

    // Writes the transport part of the stream settings; answers the host that
    // serves as the default TLS server name. A network the core does not run
    // is written as named, for checkStream to refuse.
    QString applyTransportSettings(const QString& network, const OptionalText& headerType,
                                   const OptionalText& host, const OptionalText& path,
                                   const OptionalText& seed, const OptionalText& mode,
                                   const OptionalText& serviceName,
                                   const OptionalText& authority = std::nullopt);
    void applyTlsSettings(const OptionalText& security, const OptionalText& serverName,
                          const OptionalText& alpn, const OptionalText& fingerprint,
                          const OptionalText& publicKey, const OptionalText& shortId,
                          const OptionalText& spiderX);

    // Outbound shapes shared by several kinds.
    nlohmann::ordered_json serversOutbound(const char* protocol,
                                           nlohmann::ordered_json server) const;
    nlohmann::ordered_json vnextOutbound(const char* protocol, nlohmann::ordered_json user) const;

private:
    QString m_link;
    nlohmann::ordered_json m_streamSettings;
};

// The parts of a URI-shaped link (every kind but vmess).
struct ShareUri {
    QUrl url;
    QString userInfo;  // exactly as written in the link, not percent-decoded
    QString query;     // as written in the link; empty when there is none
    QList<std::pair<QString, QString>> parameters;  // form-decoded, in link order

    // The decoded value of a query parameter; the last one wins when repeated.
    OptionalText parameter(QStringView key) const;
    QString host() const;
    int port() const;  // 443 when the link names none
};

// Base of the kinds whose link is a URI: address and port come from it.
class UriShareLink : public ShareLink {
public:
    const ShareUri& uri() const { return m_uri; }
    QString serverAddress() const override { return m_uri.host(); }
    int serverPort() const override { return m_uri.port(); }

protected:
    UriShareLink(QString link, ShareUri uri);
    // Transport from the query keys type, headerType, host, path, seed, mode,
    // serviceName and authority; answers the default host.
    QString applyQueryTransport();

private:
    ShareUri m_uri;
};

// The parsed link, or nullptr with *error set to the failure text: "url is
// invalid" for an unknown scheme, a wrong prefix, an unparsable URI or an
// undecodable vmess payload; the decoder's own text for bad socks credentials
// and for vmess fields of the wrong type; one of the refusals below, already
// translated, for a link that reads but cannot work.
std::unique_ptr<ShareLink> parseShareLink(const QString& link, QString* error = nullptr);

// The failure text of every link that cannot be read as a link at all.
inline constexpr char kInvalidLinkError[] = "url is invalid";

// Why a link that reads cannot work: the core would refuse its configuration
// or reach nobody, so the reader refuses the link first, with a text the user
// can read (translated when made) that names the value at fault. A port is
// refused when 0 or above 65535; a password when empty (trojan, ss); a user id
// when empty (vless, vmess); a plugin (ss) because the core has none; a
// transport, an mKCP header type, a security layer or a Shadowsocks cipher
// that the core does not run; REALITY without the server's public key.
enum class LinkRefusal {
    port,
    host,
    password,
    userId,
    plugin,
    transport,
    headerType,
    security,
    realityKey,
    cipher
};
QString linkRefusalText(LinkRefusal refusal, const QString& value = QString());

// The URI, or none when the text is not a valid URI.
std::optional<QUrl> tryParseUri(const QString& text);

// The node's display name carried by a subscription line: the vmess `ps`
// field, or the URL-decoded fragment; the translated "节点" when there is none.
QString nodeNameFromLink(const QString& link);

// Decodes a Base64 text leniently (white space, URL-safe letters and missing
// padding allowed; malformed UTF-8 replaced); empty when it is not Base64.
QString normalizeBase64(const QString& text);

}  // namespace tovira
