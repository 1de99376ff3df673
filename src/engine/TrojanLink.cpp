#include "engine/TrojanLink.h"

#include "engine/ShareLinkSetup.h"

namespace tovira {

std::unique_ptr<TrojanLink> TrojanLink::parse(const QString& link, QString* error)
{
    auto uri = parseShareUri(link, QLatin1StringView("trojan://"), error);
    if (!uri)
        return nullptr;
    std::unique_ptr<TrojanLink> self(new TrojanLink(link, std::move(*uri)));
    const auto& q = self->uri();
    const QString randomized = QStringLiteral("randomized");
    if (q.query.isEmpty()) {
        self->applyTlsSettings(QStringLiteral("tls"), QString(), std::nullopt, randomized,
                               std::nullopt, std::nullopt, std::nullopt);
        return self;
    }
    const QString host = self->applyQueryTransport();
    self->applyTlsSettings(q.parameter(u"security").value_or(QStringLiteral("tls")),
                           q.parameter(u"sni").value_or(host), q.parameter(u"alpn"), randomized,
                           std::nullopt, std::nullopt, std::nullopt);
    self->m_flow = q.parameter(u"flow").value_or(QString());
    return self;
}

nlohmann::ordered_json TrojanLink::outbound() const
{
    return serversOutbound("trojan", {{"address", serverAddress().toStdString()},
                                      {"method", "chacha20-poly1305"},
                                      {"ota", false},
                                      {"password", uri().userInfo.toStdString()},
                                      {"port", serverPort()},
                                      {"level", 8},
                                      {"email", nullptr},
                                      {"flow", m_flow.toStdString()},
                                      {"ivCheck", nullptr},
                                      {"users", nullptr}});
}

}  // namespace tovira
