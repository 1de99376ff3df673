#include "engine/ShadowsocksLink.h"

#include "engine/ShareLinkSetup.h"

namespace tovira {

std::unique_ptr<ShadowsocksLink> ShadowsocksLink::parse(const QString& link, QString* error)
{
    auto uri = parseShareUri(link, QLatin1StringView("ss://"), error);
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
    return self;
}

void ShadowsocksLink::readCredentials()
{
    const QString& userInfo = uri().userInfo;
    if (userInfo.isEmpty())
        return;
    const auto bytes = decodeBase64Strict(padBase64(userInfo));
    if (!bytes)
        return;
    const auto text = decodeUtf8Strict(*bytes);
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
