/*
 * Turns share links into the parts of a core configuration. parseShareLink picks a parser by
 * scheme; a URI parser such as ShadowsocksLink::parse splits the link with parseShareUri, lets
 * applyTransportSettings and then applyTlsSettings fill the link's stream settings, and has
 * checkStream judge the result. serversOutbound and vnextOutbound copy those settings into an
 * outbound, so they belong after that. The fixed parts are function-local constants shared between
 * links. Failures travel as a null, false or empty result, with the text in an optional error
 * pointer.
 */
#include "engine/ShareLink.h"
#include "app/base/Localisation.h"
#include "engine/OrderedJson.h"
#include "engine/ShareLinkSetup.h"

#include "engine/ShadowsocksLink.h"
#include "engine/SocksLink.h"
#include "engine/TrojanLink.h"
#include "engine/VlessLink.h"
#include "engine/VmessLink.h"

#include <QStringDecoder>

namespace tovira {

using Json = nlohmann::ordered_json;

namespace {

// Built on the first call and handed out by reference, like the other templates below; a caller
// that needs other values has to change a copy.
const Json& inboundTemplate()
{
    static const Json value = {
        {"tag", "in_proxy"},
        {"port", 1080},
        {"protocol", "socks"},
        {"listen", "127.0.0.1"},
        {"settings",
         {{"auth", "noauth"},
          {"udp", true},
          {"userLevel", 8},
          {"address", nullptr},
          {"port", nullptr},
          {"network", nullptr}}},
        {"sniffing", {{"enabled", false}, {"destOverride", nullptr}, {"metadataOnly", nullptr}}},
        {"streamSettings", nullptr},
        {"allocate", nullptr},
    };
    return value;
}

const Json& logTemplate()
{
    static const Json value = {
        {"access", ""}, {"error", ""}, {"loglevel", "error"}, {"dnsLog", false}};
    return value;
}

// The settings keys of an outbound that no kind here fills.
constexpr const char* kUnusedSettingsKeys[] = {
    "response", "network",   "address",    "port",      "domainStrategy",
    "redirect", "userLevel", "inboundTag", "secretKey", "peers"};

// Gives settings whose keys are all null, the leading ones first. A key named in both lists keeps
// its first place: with "domainStrategy", "vnext" and "servers" leading, room is reserved for 3 +
// 10 entries and 12 are made. Reserving matters because an ordered object copies its entries when
// it grows.
Json unusedSettings(std::initializer_list<const char*> leading)
{
    Json settings = Json::object();
    settings.get_ref<Json::object_t&>().reserve(leading.size() + std::size(kUnusedSettingsKeys));
    for (const char* key : leading) settings[key] = nullptr;
    for (const char* key : kUnusedSettingsKeys) settings[key] = nullptr;
    return settings;
}

Json fixedOutbound(const char* tag, const char* protocol, Json settings)
{
    return {{"tag", tag},
            {"protocol", protocol},
            {"settings", std::move(settings)},
            {"streamSettings", nullptr},
            {"proxySettings", nullptr},
            {"sendThrough", nullptr},
            {"mux", nullptr}};
}

const Json& directTemplate()
{
    // The lambda lets one value be changed before the constant is fixed. The strategy has to be
    // set after unusedSettings, which writes null to that key.
    static const Json value = [] {
        Json settings = unusedSettings({"domainStrategy", "vnext", "servers"});
        settings["domainStrategy"] = "UseIp";
        return fixedOutbound("direct", "freedom", std::move(settings));
    }();
    return value;
}

const Json& blackholeTemplate()
{
    static const Json value = fixedOutbound("blackhole", "blackhole",
                                            unusedSettings({"domainStrategy", "vnext", "servers"}));
    return value;
}

const Json& dnsTemplate()
{
    static const Json value = {{"servers", Json::array({"8.8.8.8", "8.8.4.4"})}};
    return value;
}

const Json& routingTemplate()
{
    // Json::array() gives the two empty lists; bare braces would not make a list.
    static const Json value = {{"domainStrategy", "UseIp"},
                               {"domainMatcher", nullptr},
                               {"rules", Json::array()},
                               {"balancers", Json::array()}};
    return value;
}

// The starting point that the ShareLink constructor copies for a link. Having the keys present
// keeps their order when a value is replaced later, and checkStream reads "network" and "security"
// with at(), which throws on a missing key.
const Json& defaultStreamSettings()
{
    static const Json value = {
        {"network", "tcp"},        {"security", ""},          {"tcpSettings", nullptr},
        {"kcpSettings", nullptr},  {"wsSettings", nullptr},   {"httpSettings", nullptr},
        {"tlsSettings", nullptr},  {"quicSettings", nullptr}, {"realitySettings", nullptr},
        {"grpcSettings", nullptr}, {"dsSettings", nullptr},   {"sockopt", nullptr},
    };
    return value;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Splits at commas without trimming: "h2,http/1.1" gives two entries, "a, b" keeps the blank
// before "b", and an empty text gives a list with one empty entry. Callers that want null for an
// empty text test for it first.
Json splitList(const QString& text)
{
    Json list = Json::array();
    for (const auto& part : text.split(QLatin1Char(','))) list.push_back(utf8(part));
    return list;
}

// The first entry of a list of texts, empty when there is none.
QString firstText(const Json& list)
{
    // A host that the link leaves out is written as a plain empty text, not as a list, so this is
    // reached with both shapes.
    if (!list.is_array() || list.empty() || !list.front().is_string())
        return {};
    return QString::fromStdString(list.front().get_ref<const std::string&>());
}

// Both values may hold several entries: the path "/a,/b" becomes a list of two. Without a path the
// list holds "/", while a missing host becomes an empty text, from which firstText then reads no
// default server name.
Json httpRequestHeader(const OptionalText& host, const OptionalText& path)
{
    static const Json agents = Json::array(
        {"Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/53.0.2785.143 Safari/537.36",
         "Mozilla/5.0 (iPhone; CPU iPhone OS 10_0_2 like Mac OS X) AppleWebKit/601.1 (KHTML, "
         "like Gecko) CriOS/53.0.2785.109 Mobile/14A456 Safari/601.1.46"});
    return {{"path", path ? splitList(*path) : Json::array({"/"})},
            {"headers",
             {{"Host", host ? splitList(*host) : Json("")},
              {"User-Agent", agents},
              {"Accept-Encoding", Json::array({"gzip, deflate"})},
              {"Connection", Json::array({"keep-alive"})},
              {"Pragma", "no-cache"}}},
            {"version", "1.1"},
            {"method", "GET"}};
}

// The path of ws and h2: the text when the link gives one, else "/". The core
// reads this path as one text and refuses the whole configuration for a list.
Json pathOrRoot(const OptionalText& path)
{
    return Json(utf8(path.value_or(QStringLiteral("/"))));
}

QString decodeFormComponent(QStringView text)
{
    QByteArray bytes = text.toUtf8();
    // The plus signs go first, so that an escaped one survives: "a+b%2Bc" becomes "a b+c". In the
    // other order both would end as blanks.
    bytes.replace('+', ' ');
    // Reading the result unchecked relies on percentDecode giving a value whenever strict is
    // false. Malformed UTF-8 turns into replacement characters here rather than failing the link.
    return QString::fromUtf8(*percentDecode(bytes, false));
}

// Form decoding of a query as written in the link.
QList<std::pair<QString, QString>> decodeQuery(QStringView query)
{
    QList<std::pair<QString, QString>> result;
    // The text is cut before it is decoded, so an escaped "&" or "=" stays inside its value:
    // "path=/ws%3Fa%3D1&flag" gives "path" with "/ws?a=1" and "flag" with an empty text. Just the
    // first "=" separates, which keeps Base64 padding in a value. Repeated keys are kept in order
    // for ShareUri::parameter to choose from.
    for (const auto& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const auto equals = item.indexOf(QLatin1Char('='));
        if (equals < 0)
            result.emplace_back(decodeFormComponent(item), QString());
        else
            result.emplace_back(decodeFormComponent(item.left(equals)),
                                decodeFormComponent(item.mid(equals + 1)));
    }
    return result;
}

// The query as written: from the first "?" to the fragment.
QString rawQuery(const QString& link)
{
    const auto hash = link.indexOf(QLatin1Char('#'));
    const QStringView beforeFragment = QStringView(link).left(hash < 0 ? link.size() : hash);
    const auto question = beforeFragment.indexOf(QLatin1Char('?'));
    return question < 0 ? QString() : beforeFragment.mid(question + 1).toString();
}

// The user-info of a URI link as written: the authority ends at the first
// "/", "?" or "#", and the user-info at its first "@".
QString rawUserInfo(const QString& link, qsizetype prefixLength)
{
    const QStringView rest = QStringView(link).mid(prefixLength);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != QLatin1Char('/') && rest[end] != QLatin1Char('?') &&
           rest[end] != QLatin1Char('#'))
        ++end;
    const auto at = rest.left(end).indexOf(QLatin1Char('@'));
    return at < 0 ? QString() : rest.left(at).toString();
}

// ---- Transports ---------------------------------------------------------------
// Each writes its settings into the stream settings; those that name a host
// return it as the default server name.

QString headerTypeOrNone(const OptionalText& headerType)
{
    return headerType.value_or(QStringLiteral("none"));
}

// Plain, or with an HTTP header whose Host is the default server name.
QString applyTcpSettings(Json& stream, const OptionalText& headerType, const OptionalText& host,
                         const OptionalText& path)
{
    Json header = {{"type", "none"}, {"request", nullptr}};
    // Without the HTTP header the host parameter has no place in the tcp settings, yet it still
    // serves as the default server name.
    QString defaultHost = headerType == QLatin1String("http") ? QString() : host.value_or("");
    if (headerType == QLatin1String("http")) {
        header["type"] = "http";
        // Present but empty differs from absent: with both given as empty texts the request stays
        // null, while with both absent a request for "/" is written.
        const bool bothEmpty = host && host->isEmpty() && path && path->isEmpty();
        if (!bothEmpty) {
            header["request"] = httpRequestHeader(host, path);
            // Read back from the finished header, so that a list such as "a.com,b.com" yields its
            // first entry, "a.com".
            defaultHost = firstText(header["request"]["headers"]["Host"]);
        }
    }
    stream["tcpSettings"] = {{"header", std::move(header)}, {"acceptProxyProtocol", nullptr}};
    return defaultHost;
}

// The link decides the header type and the seed; the rest is fixed. An absent header type becomes
// "none", but one given as an empty text stays empty and is refused by checkStream. An empty seed
// is written as null.
Json kcpSettings(const OptionalText& headerType, const OptionalText& seed)
{
    return {
        {"mtu", 1350},
        {"tti", 50},
        {"uplinkCapacity", 12},
        {"downlinkCapacity", 100},
        {"congestion", false},
        {"readBufferSize", 1},
        {"writeBufferSize", 1},
        {"header", {{"type", utf8(headerTypeOrNone(headerType))}}},
        {"seed", seed && !seed->isEmpty() ? Json(utf8(*seed)) : Json(nullptr)},
    };
}

QString applyH2Settings(Json& stream, const OptionalText& host, const OptionalText& path)
{
    // Replaces the name written by applyTransportSettings, since a link of type "http" arrives
    // here too and isCoreNetwork knows just "h2".
    stream["network"] = "h2";
    Json hosts = host ? splitList(*host) : Json("");
    // Has to come before the move below, which leaves the list without its entries.
    QString defaultHost = firstText(hosts);
    // The core reads h2 settings under `httpSettings` only; any other key
    // leaves it without the host and path, and the node answers nothing.
    stream["httpSettings"] = {{"host", std::move(hosts)}, {"path", pathOrRoot(path)}};
    return defaultHost;
}

Json grpcSettings(const OptionalText& mode, const OptionalText& serviceName,
                  const OptionalText& authority)
{
    // An absent service name is written as an empty text, an empty authority as null. Multi mode
    // needs exactly "multi"; other texts, or none, mean false.
    return {{"serviceName", utf8(serviceName.value_or(""))},
            {"multiMode", mode == QLatin1String("multi")},
            {"authority", authority && !authority->isEmpty() ? jsonText(authority) : Json()}};
}

// The name every core runs a link's transport under: "raw", "mkcp" and
// "websocket" are the newer names of tcp, kcp and ws, which older cores alone
// know; a link that leaves the type empty means the default, tcp.
QString coreNetwork(const QString& network)
{
    if (network.isEmpty() || network == QLatin1String("raw"))
        return QStringLiteral("tcp");
    if (network == QLatin1String("mkcp"))
        return QStringLiteral("kcp");
    if (network == QLatin1String("websocket"))
        return QStringLiteral("ws");
    // An unknown name passes through unchanged, so that checkStream can refuse it and show it to
    // the user as the link wrote it.
    return network;
}

// Null and other non-text values read as empty, which lets the checks below treat an absent value
// and an empty one alike.
QString textOf(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string&>())
                             : QString();
}

// The transports the core runs, by the names written into the stream settings
// (h2 covers "http"). QUIC is gone from the core: a configuration that names
// it does not load.
bool isCoreNetwork(const QString& network)
{
    static const QStringList known = {QStringLiteral("tcp"),   QStringLiteral("kcp"),
                                      QStringLiteral("ws"),    QStringLiteral("httpupgrade"),
                                      QStringLiteral("xhttp"), QStringLiteral("splithttp"),
                                      QStringLiteral("h2"),    QStringLiteral("grpc")};
    return known.contains(network);
}

// The packet headers mKCP disguises itself with.
bool isKcpHeaderType(const QString& type)
{
    static const QStringList known = {QStringLiteral("none"), QStringLiteral("srtp"),
                                      QStringLiteral("utp"),  QStringLiteral("wechat-video"),
                                      QStringLiteral("dtls"), QStringLiteral("wireguard"),
                                      QStringLiteral("dns")};
    return known.contains(type);
}

// Plain (absent, empty or "none"), TLS or REALITY; the core runs nothing else,
// and a node meant to be encrypted must never run in plain instead.
bool isCoreSecurity(const QString& security)
{
    return security.isEmpty() || security == QLatin1String("none") ||
           security == QLatin1String("tls") || security == QLatin1String("reality");
}

}  // namespace

// ---- ShareLink ---------------------------------------------------------------

ShareLink::ShareLink(QString link)
    : m_link(std::move(link)), m_streamSettings(defaultStreamSettings())
{
}

ShareLink::~ShareLink() = default;

const Json& ShareLink::inbound() const
{
    return inboundTemplate();
}
const Json& ShareLink::log() const
{
    return logTemplate();
}
const Json& ShareLink::directOutbound() const
{
    return directTemplate();
}
const Json& ShareLink::blackholeOutbound() const
{
    return blackholeTemplate();
}
const Json& ShareLink::dns() const
{
    return dnsTemplate();
}
const Json& ShareLink::routing() const
{
    return routingTemplate();
}

// Fills the settings block of one transport and leaves the other blocks as they were. The answer
// is the default server name, empty where the transport names no host; pass it to applyTlsSettings
// when the link has no "sni", as ShadowsocksLink::parse does. This step reports no error itself:
// an unsupported name is caught by checkStream.
QString ShareLink::applyTransportSettings(const QString& linkNetwork,
                                          const OptionalText& headerType, const OptionalText& host,
                                          const OptionalText& path, const OptionalText& seed,
                                          const OptionalText& mode, const OptionalText& serviceName,
                                          const OptionalText& authority)
{
    auto& stream = m_streamSettings;
    const QString network = coreNetwork(linkNetwork);
    // Written before the branches, so that a name none of them handles still reaches checkStream.
    stream["network"] = utf8(network);
    if (network == QLatin1String("tcp"))
        return applyTcpSettings(stream, headerType, host, path);
    if (network == QLatin1String("kcp")) {
        stream["kcpSettings"] = kcpSettings(headerType, seed);
        return {};
    }
    if (network == QLatin1String("ws")) {
        // The Host header is written even when the link has none, as an empty text. The path falls
        // back to "/" when absent, but a path given as an empty text is kept.
        stream["wsSettings"] = {{"path", pathOrRoot(path)},
                                {"headers", {{"Host", utf8(host.value_or(""))}}},
                                {"maxEarlyData", nullptr},
                                {"useBrowserForwarding", nullptr},
                                {"acceptProxyProtocol", nullptr}};
        return host.value_or("");
    }
    if (network == QLatin1String("httpupgrade")) {
        stream["httpupgradeSettings"] = {{"path", pathOrRoot(path)},
                                         {"host", utf8(host.value_or(""))}};
        return host.value_or("");
    }
    // The core knows the transport by both names, each with its own settings key.
    if (network == QLatin1String("xhttp") || network == QLatin1String("splithttp")) {
        // The key follows the name: "xhttp" gives "xhttpSettings" and "splithttp" gives
        // "splithttpSettings". Neither is in the default stream settings, so the key is added at
        // the end of the object. An absent mode becomes null.
        stream[utf8(network + QLatin1String("Settings"))] = {{"path", pathOrRoot(path)},
                                                             {"host", utf8(host.value_or(""))},
                                                             {"mode", jsonText(mode)}};
        return host.value_or("");
    }
    if (network == QLatin1String("h2") || network == QLatin1String("http"))
        return applyH2Settings(stream, host, path);
    if (network == QLatin1String("grpc")) {
        stream["grpcSettings"] = grpcSettings(mode, serviceName, authority);
        return host.value_or("");
    }
    // Unknown transports end here with no settings block and no default server name.
    return {};
}

// Writes the security kind and, for TLS or REALITY, one settings block. Both kinds share the same
// set of keys; parameters that the link does not give become null.
void ShareLink::applyTlsSettings(const OptionalText& security, const OptionalText& serverName,
                                 const OptionalText& alpn, const OptionalText& fingerprint,
                                 const OptionalText& publicKey, const OptionalText& shortId,
                                 const OptionalText& spiderX)
{
    auto& stream = m_streamSettings;
    // Stored before the return below, so that checkStream can tell an unsupported kind from a
    // plain link. An absent value is stored as null, an empty one as an empty text.
    stream["security"] = jsonText(security);
    const bool tls = security == QLatin1String("tls");
    // An absent security differs from both names, so it leaves here with the two blocks untouched.
    if (!tls && security != QLatin1String("reality"))
        return;
    // An empty ALPN has to become null here, because splitList would turn it into a list with one
    // empty entry. "h2,http/1.1" becomes a list of two.
    Json settings =
        jsonObject(kv("allowInsecure", true), kv("serverName", jsonText(serverName)),
                   kv("alpn", alpn && !alpn->isEmpty() ? splitList(*alpn) : Json(nullptr)),
                   kv("minVersion", nullptr), kv("maxVersion", nullptr),
                   kv("preferServerCipherSuites", nullptr), kv("cipherSuites", nullptr),
                   kv("fingerprint", jsonText(fingerprint)), kv("certificates", nullptr),
                   kv("disableSystemRoot", nullptr), kv("enableSessionResumption", nullptr),
                   kv("show", false), kv("publicKey", jsonText(publicKey)),
                   kv("shortId", jsonText(shortId)), kv("spiderX", jsonText(spiderX)));
    // The two blocks exclude each other: one gets the settings and the other is cleared, so a
    // second call with the other kind leaves no stale block behind.
    stream[tls ? "tlsSettings" : "realitySettings"] = std::move(settings);
    stream[tls ? "realitySettings" : "tlsSettings"] = nullptr;
}

namespace {
// Wraps protocol settings as the outbound tagged "proxy". The settings are moved in but the stream
// settings are copied, so later changes to the link do not reach an outbound built earlier.
Json proxyOutbound(const char* protocol, Json settings, const Json& streamSettings)
{
    static const Json mux = {{"enabled", false}, {"concurrency", 8}};
    return jsonObject(kv("tag", "proxy"), kv("protocol", protocol),
                      kv("settings", std::move(settings)), kv("streamSettings", streamSettings),
                      kv("proxySettings", nullptr), kv("sendThrough", nullptr), kv("mux", mux));
}
}  // namespace

// For protocols that keep address and credentials in one object: "servers" becomes a list with
// that object, and "vnext" stays null.
Json ShareLink::serversOutbound(const char* protocol, Json server) const
{
    Json settings = unusedSettings({"vnext", "servers"});
    // Replaces the null from unusedSettings in place, so the key keeps its position in the output.
    settings["servers"] = Json::array();
    settings["servers"].push_back(std::move(server));
    return proxyOutbound(protocol, std::move(settings), m_streamSettings);
}

// For protocols that list users below a server: "vnext" holds one server with its address, port
// and a "users" list of one, and "servers" stays null. Address and port come from the link itself,
// so the caller passes just the user.
Json ShareLink::vnextOutbound(const char* protocol, Json user) const
{
    Json settings = unusedSettings({"vnext", "servers"});
    Json users = Json::array();
    users.push_back(std::move(user));
    Json server = jsonObject(kv("address", utf8(serverAddress())), kv("port", serverPort()),
                             kv("users", std::move(users)));
    settings["vnext"] = Json::array();
    settings["vnext"].push_back(std::move(server));
    return proxyOutbound(protocol, std::move(settings), m_streamSettings);
}

// ---- URI links -----------------------------------------------------------------

OptionalText ShareUri::parameter(QStringView key) const
{
    // Walks from the back, so the last of several equal keys wins: "type=ws&type=grpc" gives
    // "grpc". Key names are compared with their case. A key written without a value gives an empty
    // text, not none, and callers do treat the two differently.
    for (auto it = parameters.crbegin(); it != parameters.crend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return std::nullopt;
}

QString ShareUri::host() const
{
    // The encoded form turns an international domain name into its ASCII (punycode) spelling.
    return url.host(QUrl::FullyEncoded);
}

int ShareUri::port() const
{
    // 443 stands in when the link names no port, so leaving it out is not an error for a URI link.
    return url.port(443);
}

UriShareLink::UriShareLink(QString link, ShareUri uri)
    : ShareLink(std::move(link)), m_uri(std::move(uri))
{
}

QString UriShareLink::applyQueryTransport()
{
    const auto& q = m_uri;
    // Seven arguments in a row have the same type, so two swapped ones would still compile; keep
    // them in the order of applyTransportSettings.
    return applyTransportSettings(q.parameter(u"type").value_or(QStringLiteral("tcp")),
                                  q.parameter(u"headerType"), q.parameter(u"host"),
                                  q.parameter(u"path"), q.parameter(u"seed"), q.parameter(u"mode"),
                                  q.parameter(u"serviceName"), q.parameter(u"authority"));
}

// Returns false in every case, so that a check can record its reason and fail in one return
// statement. A null pointer means the caller does not want the text.
bool failLink(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool refuseLink(QString* error, LinkRefusal refusal, const QString& value)
{
    return failLink(error, linkRefusalText(refusal, value));
}

// Judges the stream settings as written, not the link's parameters, so the same rules hold for
// whichever parser filled them. Call it after the transport and TLS steps. It stops at the first
// problem, and error is left alone when the link passes.
bool checkStream(const ShareLink& link, QString* error)
{
    const Json& stream = link.streamSettings();
    const QString network = textOf(stream.at("network"));
    if (!isCoreNetwork(network))
        return refuseLink(error, LinkRefusal::transport, network);
    if (network == QLatin1String("kcp")) {
        // The chain of at() calls needs a filled kcp block, as at() throws on null.
        // applyTransportSettings writes the name and the block together, which guarantees it.
        const QString type = textOf(stream.at("kcpSettings").at("header").at("type"));
        if (!isKcpHeaderType(type))
            return refuseLink(error, LinkRefusal::headerType, type);
    }
    // Absent (null) reads as plain, as it reaches the core.
    const QString security = textOf(stream.at("security"));
    if (!isCoreSecurity(security))
        return refuseLink(error, LinkRefusal::security, security);
    // The block is an object here because applyTlsSettings fills it whenever the kind is
    // "reality". A public key that is null or empty reads as empty and refuses the link.
    if (security == QLatin1String("reality") &&
        textOf(stream.at("realitySettings").value("publicKey", Json())).isEmpty())
        return refuseLink(error, LinkRefusal::realityKey);
    return true;
}

// Host before port, so a link that lacks both is refused for its host. Ports 1 and 65535 pass; 0
// and 65536 do not.
bool checkServer(const ShareLink& link, QString* error)
{
    if (link.serverAddress().isEmpty())
        return refuseLink(error, LinkRefusal::host);
    const int port = link.serverPort();
    if (port < 1 || port > 65535)
        return refuseLink(error, LinkRefusal::port);
    return true;
}

bool checkServerAndSecret(const ShareLink& link, const QString& secret, LinkRefusal refusal,
                          QString* error)
{
    if (!checkServer(link, error))
        return false;
    // refuseLink returns false, so an empty secret records the given reason and fails, while any
    // other secret gives true without touching error.
    return !secret.isEmpty() || refuseLink(error, refusal);
}

// Undoes percent escapes but leaves "+" as it is, unlike the query decoding, because Base64
// credentials may contain it. "p%40ss" becomes "p@ss"; if the bytes are not valid UTF-8, as with
// "%FF", the text comes back as written.
QString decodeUserInfo(QStringView text)
{
    const auto decoded = decodeUtf8Strict(*percentDecode(text.toUtf8(), false));
    return decoded ? *decoded : text.toString();
}

// QUrl supplies host and port, while user-info and query are cut from the link's own text, so
// their escapes are decoded once and by the rules here. The prefix has to match letter for letter,
// and its length tells rawUserInfo where the authority starts.
std::optional<ShareUri> parseShareUri(const QString& link, QLatin1StringView prefix, QString* error)
{
    auto url = link.startsWith(prefix) ? tryParseUri(link) : std::nullopt;
    if (!url) {
        failLink(error, QString::fromLatin1(kInvalidLinkError));
        return std::nullopt;
    }
    ShareUri uri;
    uri.userInfo = rawUserInfo(link, prefix.size());
    uri.query = rawQuery(link);
    uri.parameters = decodeQuery(uri.query);
    uri.url = std::move(*url);
    return uri;
}

// ---- free functions ------------------------------------------------------------

std::unique_ptr<ShareLink> parseShareLink(const QString& link, QString* error)
{
    const auto separator = link.indexOf(QLatin1String("://"));
    // Without "://" the whole text is taken as the scheme, so ordinary text falls through to the
    // invalid-link error at the end.
    const QString scheme = (separator < 0 ? link : link.left(separator)).toLower();
    if (scheme == QLatin1String("vmess"))
        return VmessLink::parse(link, error);
    if (scheme == QLatin1String("vless"))
        return VlessLink::parse(link, error);
    if (scheme == QLatin1String("trojan"))
        return TrojanLink::parse(link, error);
    if (scheme == QLatin1String("ss"))
        return ShadowsocksLink::parse(link, error);
    if (scheme == QLatin1String("socks"))
        return SocksLink::parse(link, error);
    failLink(error, QString::fromLatin1(kInvalidLinkError));
    return nullptr;
}

// Gives the text shown for a refusal. The value fills the {0} of the plugin, transport, header
// type, security and cipher texts; the others ignore it.
QString linkRefusalText(LinkRefusal refusal, const QString& value)
{
    switch (refusal) {
        case LinkRefusal::port:
            return translate(QStringLiteral("端口无效"));
        case LinkRefusal::host:
            return translate(QStringLiteral("服务器地址为空"));
        case LinkRefusal::password:
            return translate(QStringLiteral("密码为空"));
        case LinkRefusal::userId:
            return translate(QStringLiteral("用户 ID 为空"));
        case LinkRefusal::plugin:
            return translate(QStringLiteral("需要插件 {0}，暂不支持"), {value});
        case LinkRefusal::transport:
            return translate(QStringLiteral("不支持的传输方式：{0}"), {value});
        case LinkRefusal::headerType:
            return translate(QStringLiteral("不支持的伪装类型：{0}"), {value});
        case LinkRefusal::security:
            return translate(QStringLiteral("不支持的安全类型：{0}"), {value});
        case LinkRefusal::realityKey:
            return translate(QStringLiteral("REALITY 缺少公钥（pbk）"));
        case LinkRefusal::cipher:
            return translate(QStringLiteral("不支持的加密方式：{0}"), {value});
    }
    // Reached for a value outside the cases above. With no default branch, a compiler can warn
    // when a new refusal has no text.
    return {};
}

std::optional<QUrl> tryParseUri(const QString& text)
{
    // Tolerant mode lets QUrl repair small mistakes, such as a stray "%", instead of rejecting the
    // link.
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Keeps absent and empty apart in the configuration: none becomes null, an empty text stays an
// empty text.
Json jsonText(const OptionalText& text)
{
    return text ? Json(utf8(*text)) : Json(nullptr);
}

std::optional<QByteArray> decodeBase64Strict(const QString& text)
{
    // Padding is required: "YWI=" decodes to "ab", but "YWI" with its length of 3 is refused.
    // Callers run padBase64 first.
    if (text.size() % 4 != 0)
        return std::nullopt;
    QByteArray bytes = text.toLatin1();
    // Links come in both alphabets; the standard decoder reads either once
    // the URL-safe letters are mapped.
    bytes.replace('-', '+').replace('_', '/');
    auto result = QByteArray::fromBase64Encoding(
        bytes, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

// Turns "%XX" into bytes and copies the rest. A malformed escape gives none when strict and is
// otherwise kept as written, so a call with strict false has a value in every case; callers here
// depend on that. The output is not scanned again: "%2541" becomes "%41".
std::optional<QByteArray> percentDecode(QByteArrayView text, bool strict)
{
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The bound makes sure both digits exist, so a "%4" at the end counts as malformed instead
        // of reading past the text.
        const int high = text[i] == '%' && i + 2 < text.size() ? hex(text[i + 1]) : -1;
        const int low = high < 0 ? -1 : hex(text[i + 2]);
        if (low >= 0) {
            // For "%2B" the digits are 2 and 11, and 2 * 16 + 11 = 43 is the code of "+".
            out.append(char(high * 16 + low));
            // Skips the two digits; the loop itself steps over the "%".
            i += 2;
        } else if (text[i] == '%' && strict) {
            return std::nullopt;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

std::optional<QString> decodeUtf8Strict(const QByteArray& bytes)
{
    // Stateless, so a sequence cut off at the end counts as malformed.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // The decoder puts replacement characters in place of bad bytes, so the text alone does not
    // show a failure; the error state does.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Fills up to a multiple of four, the length decodeBase64Strict demands: "YWJjZA" grows to
// "YWJjZA==". A text already of such a length is unchanged.
QString padBase64(QString text)
{
    while (text.size() % 4 != 0) text.append(QLatin1Char('='));
    return text;
}

// Answers the decoded text, not Base64. Blanks and line breaks are dropped before padding, because
// they would distort the length that the padding is computed from. Input that does not decode
// gives an empty text, which a JSON parser then rejects.
QString normalizeBase64(const QString& text)
{
    QString compact;
    // Room for the text and the at most three padding characters that padBase64 adds.
    compact.reserve(text.size() + 3);
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        compact.append(c == QLatin1Char('-')   ? QLatin1Char('+')
                       : c == QLatin1Char('_') ? QLatin1Char('/')
                                               : c);
    }
    const auto bytes = decodeBase64Strict(padBase64(std::move(compact)));
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

}  // namespace tovira
