/*
 * Builds the core's JSON configuration from a parsed share link. The link's templates give a raw
 * map, which is pruned, stripped of unwanted TLS keys, and then overlaid with routing, DNS,
 * blocking and the fixed local inbounds. The steps edit the same ordered object in place, and
 * later ones replace parts that earlier ones left, so their order is part of the result. Route
 * mode and the two blocking switches are process-wide variables; the overloads without a mode read
 * the route mode, and the blocking switches are read in every build.
 */
#include "engine/CoreConfig.h"

#include "engine/ShareLink.h"

#include <algorithm>
#include <vector>

namespace tovira {

using Json = nlohmann::ordered_json;

namespace {

RouteMode g_routeMode = RouteMode::smart;
bool g_adBlock = false;
bool g_malwareBlock = false;

// Returns a new array on each call, because smartRouting appends to its own copy.
Json privateRanges()
{
    return Json::array({"0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16",
                        "172.16.0.0/12", "192.168.0.0/16", "224.0.0.0/4", "240.0.0.0/4", "::1/128",
                        "fc00::/7", "fe80::/10"});
}

Json directRule(const char* matcher, Json values)
{
    return {{"type", "field"}, {"outboundTag", "direct"}, {matcher, std::move(values)}};
}

const Json& smartRouting()
{
    static const Json value = [] {
        Json ips = privateRanges();
        ips.push_back("geoip:cn");
        // Two rules rather than one, because conditions within one Xray rule must all hold, while
        // here either a domain or an address match is enough.
        return Json{
            {"domainStrategy", "AsIs"},
            {"rules",
             Json::array({directRule("domain", Json::array({"geosite:private", "geosite:cn"})),
                          directRule("ip", std::move(ips))})}};
    }();
    return value;
}

const Json& smartDns()
{
    static const Json value = {
        {"servers", Json::array({"1.1.1.1",
                                 "8.8.8.8",
                                 {{"address", "223.5.5.5"},
                                  {"domains", Json::array({"geosite:cn"})},
                                  {"expectIPs", Json::array({"geoip:cn"})}}})}};
    return value;
}

const Json& globalRouting()
{
    static const Json value = {{"domainStrategy", "AsIs"},
                               {"rules", Json::array({directRule("ip", privateRanges())})}};
    return value;
}

Json sniffing()
{
    // Sniffing recovers the domain from the traffic, so domain rules can match connections made by
    // address; routeOnly keeps the sniffed name from replacing the actual destination.
    return {{"enabled", true},
            {"destOverride", Json::array({"http", "tls", "quic"})},
            {"routeOnly", true}};
}

const Json& fixedInbounds()
{
    static const Json value = Json::array({
        {{"tag", "in_proxy"},
         {"listen", "127.0.0.1"},
         {"port", 17890},
         {"protocol", "socks"},
         {"settings", {{"udp", true}, {"auth", "noauth"}}},
         {"sniffing", sniffing()}},
        {{"tag", "in_http"},
         {"listen", "127.0.0.1"},
         {"port", 17891},
         {"protocol", "http"},
         {"sniffing", sniffing()}},
    });
    return value;
}

bool isBlank(const Json& value)
{
    // The number 0 is not blank; false and "" are, unlike in prune, which keeps them.
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty()) ||
           (value.is_boolean() && !value.get<bool>()) || (value.is_structured() && value.empty());
}

// Prunes the value's content; answers whether the value itself should go.
bool prune(Json& value)
{
    if (value.is_null())
        return true;
    if (value.is_array()) {
        auto& items = value.get_ref<Json::array_t&>();
        // Kept items move down over dropped ones: [null, "a", {}] moves "a" from index 1 to 0,
        // kept ends at 1 and the tail is erased.
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (prune(items[i]))
                continue;
            if (kept != i)
                items[kept] = std::move(items[i]);
            ++kept;
        }
        items.erase(items.begin() + qsizetype(kept), items.end());
        return items.empty();
    }
    if (!value.is_object())
        return false;
    // Keys of an ordered object cannot be moved up in place, so the kept
    // entries go to a new list, and only when something is dropped. The list
    // keeps the old capacity: a growing ordered object copies its entries.
    using Entries = Json::object_t::Container;
    // The ordered object derives from a vector of pairs; working on that base lets swap exchange
    // the storage without assigning to const keys.
    auto& entries = static_cast<Entries&>(value.get_ref<Json::object_t&>());
    bool dropping = false;
    // Children are pruned first, so {"a": {"b": null}} loses b, then the emptied a. A surviving
    // entry is never null, which leaves null free as the mark.
    for (auto& entry : entries) {
        if (prune(entry.second)) {
            entry.second = nullptr;  // marks the entry for dropping
            dropping = true;
        }
    }
    if (dropping) {
        Entries kept;
        kept.reserve(entries.capacity());
        for (auto& entry : entries) {
            if (!entry.second.is_null())
                kept.emplace_back(entry.first, std::move(entry.second));
        }
        entries.swap(kept);
    }
    return entries.empty();
}

}  // namespace

RouteMode engineRouteMode()
{
    return g_routeMode;
}
void setEngineRouteMode(RouteMode mode)
{
    g_routeMode = mode;
}
bool coreAdBlock()
{
    return g_adBlock;
}
void setCoreAdBlock(bool on)
{
    g_adBlock = on;
}
bool coreMalwareBlock()
{
    return g_malwareBlock;
}
void setCoreMalwareBlock(bool on)
{
    g_malwareBlock = on;
}

Json toConfigMap(const ShareLink& link)
{
    Json outbounds = Json::array();
    // Xray sends traffic that matches no rule to the first outbound, so the node's own outbound
    // must lead.
    outbounds.push_back(link.outbound());
    outbounds.push_back(link.directOutbound());
    outbounds.push_back(link.blackholeOutbound());
    Json inbounds = Json::array();
    inbounds.push_back(link.inbound());
    Json map = Json::object();
    // Room for the keys the later steps add: a growing ordered object copies
    // its entries (the keys are const, so they cannot be moved).
    map.get_ref<Json::object_t&>().reserve(8);
    map["log"] = link.log();
    map["inbounds"] = std::move(inbounds);
    map["outbounds"] = std::move(outbounds);
    map["dns"] = link.dns();
    map["routing"] = link.routing();
    return map;
}

void pruneEmpty(Json& value)
{
    // The answer about the value itself is dropped: a configuration object that loses everything
    // stays as an empty object.
    prune(value);
}

void cleanStreamSettings(Json& config)
{
    const auto outbounds = config.find("outbounds");
    if (outbounds == config.end() || !outbounds->is_array())
        return;
    for (auto& outbound : *outbounds) {
        if (!outbound.is_object())
            continue;
        const auto stream = outbound.find("streamSettings");
        if (stream == outbound.end() || !stream->is_object())
            continue;
        const auto tls = stream->find("tlsSettings");
        if (tls == stream->end() || !tls->is_object())
            continue;
        tls->erase("allowInsecure");
        // These go only when blank: "show": false is removed, a filled publicKey stays.
        // allowInsecure above goes whatever its value.
        for (const char* key : {"show", "publicKey", "shortId", "spiderX"}) {
            const auto it = tls->find(key);
            if (it != tls->end() && isBlank(*it))
                tls->erase(it);
        }
    }
}

void applyRouteMode(Json& config, RouteMode mode)
{
    // Both modes replace the whole routing section, but only smart replaces DNS; global keeps the
    // link's own.
    if (mode == RouteMode::smart) {
        config["routing"] = smartRouting();
        config["dns"] = smartDns();
    } else {
        config["routing"] = globalRouting();
    }
}

void applyBlocking(Json& config, bool adBlock, bool malwareBlock)
{
    if (adBlock) {
        auto& outbounds = config["outbounds"];
        // The block rule refers to its outbound by tag, so one is added only if none carries it.
        // Reading the tag as Json accepts a tag that is not text without throwing.
        const bool hasBlock = std::any_of(outbounds.begin(), outbounds.end(), [](const Json& o) {
            return o.is_object() && o.value("tag", Json()) == "block";
        });
        if (!hasBlock)
            outbounds.push_back({{"protocol", "blackhole"}, {"tag", "block"}});
        auto& rules = config["routing"]["rules"];
        if (!rules.is_array())
            rules = Json::array();
        // In front, since Xray takes the first matching rule: behind the direct rules, an ad
        // domain that is also in geosite:cn would go out directly in smart mode.
        rules.insert(rules.begin(), Json{{"type", "field"},
                                         {"outboundTag", "block"},
                                         {"domain", Json::array({"geosite:category-ads-all"})}});
    }
    if (malwareBlock) {
        const auto dns = config.find("dns");
        Json former = dns == config.end() ? Json::array({"1.1.1.1", "8.8.8.8"})
                                          : dns->value("servers", Json::array());
        if (!former.is_array())
            former = Json::array();
        Json servers = Json::array({"1.1.1.2", "1.0.0.2"});
        for (auto& server : former) {
            if (server != "1.1.1.1" && server != "8.8.8.8")
                servers.push_back(std::move(server));
        }
        config["dns"]["servers"] = std::move(servers);
    }
}

void applyFixedParts(Json& config)
{
    static const Json policy = {
        {"system", {{"statsOutboundUplink", true}, {"statsOutboundDownlink", true}}}};
    static const Json metrics = {{"tag", "metrics"}, {"listen", "127.0.0.1:17893"}};
    static const Json log = {{"loglevel", "warning"}};
    // Replaces the link's inbound from toConfigMap, so the local ports are the same for every
    // node.
    config["inbounds"] = fixedInbounds();
    // An empty stats object is enough to switch on Xray's counters; policy selects the outbound
    // ones.
    config["stats"] = Json::object();
    config["policy"] = policy;
    config["metrics"] = metrics;
    config["log"] = log;
    config.erase("api");
}

QByteArray buildCoreConfig(const ShareLink& link, RouteMode mode)
{
    Json config = toConfigMap(link);
    // Pruning must precede applyFixedParts, or it would remove the empty stats object. Blocking
    // must follow applyRouteMode, which replaces the routing and, in smart mode, the DNS servers
    // that blocking edits.
    pruneEmpty(config);
    cleanStreamSettings(config);
    applyRouteMode(config, mode);
    applyBlocking(config, coreAdBlock(), coreMalwareBlock());
    applyFixedParts(config);
    // Texts reach the model as UTF-8 from QString, so replacing is never
    // expected to happen; it keeps a stray byte from throwing.
    return QByteArray::fromStdString(config.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QByteArray buildCoreConfig(const ShareLink& link)
{
    return buildCoreConfig(link, engineRouteMode());
}

std::optional<QByteArray> buildCoreConfig(const QString& link, RouteMode mode, QString* error)
{
    const auto parsed = parseShareLink(link, error);
    if (!parsed)
        return std::nullopt;
    return buildCoreConfig(*parsed, mode);
}

std::optional<QByteArray> buildCoreConfig(const QString& link, QString* error)
{
    return buildCoreConfig(link, engineRouteMode(), error);
}

}  // namespace tovira
