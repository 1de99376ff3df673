#include "engine/TrojanLink.h"

#include "engine/ShareLinkSetup.h"

namespace tovira {

std::unique_ptr<TrojanLink> TrojanLink::parse(const QString& link, QString* error)
{
    auto uri = parseShareUri(link, QLatin1StringView("trojan://"), error);
    if (!uri)
        return nullptr;
    std::unique_ptr<TrojanLink> self(new TrojanLink(link, std::move(*uri)));
    self->setUpStream();
    if (!checkServerAndSecret(*self, self->password(), LinkRefusal::password, error) ||
        !checkStream(*self, error))
        return nullptr;
    return self;
}

void TrojanLink::setUpStream()
{
    const auto& q = uri();
    const QString randomized = QStringLiteral("randomized");
    if (q.query.isEmpty()) {
        applyTlsSettings(QStringLiteral("tls"), QString(), std::nullopt, randomized, std::nullopt,
                         std::nullopt, std::nullopt);
        return;
    }
    const QString host = applyQueryTransport();
    const QString security = q.parameter(u"security").value_or(QStringLiteral("tls"));
    const OptionalText serverName = q.parameter(u"sni").value_or(host);
    if (security == QLatin1String("reality")) {
        // REALITY cannot work without the server's public key; the rest as
        // vless reads it, the fingerprint falling back to trojan's own.
        auto fingerprint = q.parameter(u"fp");
        if (!fingerprint || fingerprint->isEmpty())
            fingerprint = randomized;
        applyTlsSettings(security, serverName, q.parameter(u"alpn"), fingerprint,
                         q.parameter(u"pbk").value_or(QString()),
                         q.parameter(u"sid").value_or(QString()),
                         q.parameter(u"spx").value_or(QString()));
    } else {
        applyTlsSettings(security, serverName, q.parameter(u"alpn"), randomized, std::nullopt,
                         std::nullopt, std::nullopt);
    }
    m_flow = q.parameter(u"flow").value_or(QString());
}

QString TrojanLink::password() const
{
    return decodeUserInfo(uri().userInfo);
}

nlohmann::ordered_json TrojanLink::outbound() const
{
    return serversOutbound("trojan", {{"address", serverAddress().toStdString()},
                                      {"method", "chacha20-poly1305"},
                                      {"ota", false},
                                      {"password", password().toStdString()},
                                      {"port", serverPort()},
                                      {"level", 8},
                                      {"email", nullptr},
                                      {"flow", m_flow.toStdString()},
                                      {"ivCheck", nullptr},
                                      {"users", nullptr}});
}

}  // namespace tovira
