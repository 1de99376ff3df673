#include "engine/VmessLink.h"

#include "engine/ShareLinkSetup.h"

#include <limits>

namespace tovira {

using Json = nlohmann::ordered_json;

namespace {

constexpr QLatin1StringView kPrefix("vmess://");

// The text form of a scalar field; none when absent, null or a container.
OptionalText textForm(const Json& fields, const char* key)
{
    const auto it = fields.find(key);
    if (it == fields.end() || it->is_null() || it->is_structured())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get_ref<const std::string&>());
    return QString::fromStdString(it->dump());
}

// An integer read from the field's text form; none when it does not parse or
// falls outside [low, high].
std::optional<int> integerField(const Json& fields, const char* key, int low, int high)
{
    const auto text = textForm(fields, key);
    bool ok = false;
    const qlonglong value = text ? text->toLongLong(&ok) : 0;
    if (!ok || value < low || value > high)
        return std::nullopt;
    return int(value);
}

}  // namespace

VmessLink::VmessLink(QString link, Json fields)
    : ShareLink(std::move(link)), m_fields(std::move(fields))
{
}

std::unique_ptr<VmessLink> VmessLink::parse(const QString& link, QString* error)
{
    const QString invalid = QString::fromLatin1(kInvalidLinkError);
    if (!link.startsWith(kPrefix)) {
        failLink(error, invalid);
        return nullptr;
    }
    // Some converters append "#name" to the payload; the name is in `ps`.
    const QString payload = link.mid(kPrefix.size()).section(QLatin1Char('#'), 0, 0);
    const auto bytes = decodeBase64Strict(padBase64(payload));
    const auto text = bytes ? decodeUtf8Strict(*bytes) : std::nullopt;
    Json fields = text ? Json::parse(text->toStdString(), nullptr, false) : Json();
    if (!fields.is_object()) {
        failLink(error, invalid);
        return nullptr;
    }
    std::unique_ptr<VmessLink> self(new VmessLink(link, std::move(fields)));
    if (!self->setUp(error))
        return nullptr;
    return self;
}

bool VmessLink::setUp(QString* error)
{
    for (const char* key : {"net", "type", "host", "path", "tls", "fp", "alpn"}) {
        const auto it = m_fields.find(key);
        if (it != m_fields.end() && !it->is_null() && !it->is_string())
            return failLink(
                error, QStringLiteral("vmess field \"%1\" is not text").arg(QLatin1String(key)));
    }
    const auto type = field("type");
    const auto host = field("host");
    const auto path = field("path");
    // The share form leaves `net` out (or empty) for its default, tcp. Its
    // gRPC nodes carry the service name in `path`, the mode in `type` and
    // the authority in `host`.
    const QString defaultHost = applyTransportSettings(field("net").value_or(QString()), type, host,
                                                       path, path, type, path, host);
    auto fingerprint = field("fp");
    if (fingerprint && fingerprint->isEmpty())
        fingerprint.reset();
    // `sni` names the TLS server when the node's is not its transport host.
    const auto sni = m_fields.find("sni");
    const bool hasSni =
        sni != m_fields.end() && sni->is_string() && !sni->get_ref<const std::string&>().empty();
    applyTlsSettings(field("tls"), hasSni ? *field("sni") : defaultHost, field("alpn"), fingerprint,
                     std::nullopt, std::nullopt, std::nullopt);
    return checkUsable(error);
}

bool VmessLink::checkUsable(QString* error) const
{
    // A port read as a number but out of range is refused; an unreadable one
    // stays 443.
    bool isNumber = false;
    const qlonglong port = textForm(m_fields, "port").value_or(QString()).toLongLong(&isNumber);
    if (isNumber && (port < 1 || port > 65535))
        return refuseLink(error, LinkRefusal::port);
    return checkServerAndSecret(*this, field("id").value_or(QString()), LinkRefusal::userId,
                                error) &&
           checkStream(*this, error);
}

OptionalText VmessLink::field(const char* key) const
{
    return textForm(m_fields, key);
}

QString VmessLink::serverAddress() const
{
    return field("add").value_or(QString());
}

int VmessLink::serverPort() const
{
    return integerField(m_fields, "port", 1, 65535).value_or(443);
}

Json VmessLink::outbound() const
{
    auto security = field("scy");
    if (security && security->isEmpty())
        security.reset();
    return vnextOutbound("vmess",
                         {{"id", field("id").value_or(QString()).toStdString()},
                          {"alterId", integerField(m_fields, "aid", std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max())
                                          .value_or(0)},
                          {"security", security.value_or(QStringLiteral("auto")).toStdString()},
                          {"level", 8},
                          {"encryption", ""},
                          {"flow", ""}});
}

}  // namespace tovira
