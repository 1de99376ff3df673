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
    const auto bytes = decodeBase64Strict(padBase64(link.mid(kPrefix.size())));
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
    const auto net = m_fields.find("net");
    if (net == m_fields.end() || !net->is_string())
        return failLink(error, QStringLiteral("vmess field \"net\" is missing or not text"));
    for (const char* key : {"type", "host", "path", "tls", "fp", "alpn"}) {
        const auto it = m_fields.find(key);
        if (it != m_fields.end() && !it->is_null() && !it->is_string())
            return failLink(
                error, QStringLiteral("vmess field \"%1\" is not text").arg(QLatin1String(key)));
    }
    const auto type = field("type");
    const auto host = field("host");
    const auto path = field("path");
    const QString defaultHost =
        applyTransportSettings(QString::fromStdString(net->get_ref<const std::string&>()), type,
                               host, path, path, host, path, type, path);
    auto fingerprint = field("fp");
    if (fingerprint && fingerprint->isEmpty())
        fingerprint.reset();
    applyTlsSettings(field("tls"), defaultHost, field("alpn"), fingerprint, std::nullopt,
                     std::nullopt, std::nullopt);
    return true;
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
    // A port outside the valid range cannot be meant; treat it as unreadable.
    return integerField(m_fields, "port", 0, 65535).value_or(443);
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
