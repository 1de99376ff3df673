#include "engine/SocksLink.h"

#include "engine/ShareLinkSetup.h"

namespace tovira {

std::unique_ptr<SocksLink> SocksLink::parse(const QString& link, QString* error)
{
    auto uri = parseShareUri(link, QLatin1StringView("socks://"), error);
    if (!uri)
        return nullptr;
    std::unique_ptr<SocksLink> self(new SocksLink(link, std::move(*uri)));
    // Runs before the credentials are read, so a link with both a bad port and bad Base64 reports
    // the port.
    if (!checkServer(*self, error))
        return nullptr;
    const QString& userInfo = self->uri().userInfo;
    if (userInfo.isEmpty())
        return self;
    // Unlike ss, no padding is added; padding the link escaped as %3D counts.
    const auto bytes = decodeBase64Strict(decodeUserInfo(userInfo));
    if (!bytes) {
        failLink(error, QStringLiteral("socks credentials are not valid Base64"));
        return nullptr;
    }
    const auto text = decodeUtf8Strict(*bytes);
    if (!text) {
        failLink(error, QStringLiteral("socks credentials are not valid UTF-8"));
        return nullptr;
    }
    // Splits at the first colon, so a password may contain colons but a user name cannot: "u:p:x"
    // gives user "u" and password "p:x".
    const auto colon = text->indexOf(QLatin1Char(':'));
    if (colon < 0) {
        failLink(error, QStringLiteral("socks credentials have no \":\""));
        return nullptr;
    }
    self->m_user = text->left(colon);
    self->m_pass = text->mid(colon + 1);
    return self;
}

nlohmann::ordered_json SocksLink::outbound() const
{
    // The users entry is written even when the link had no credentials. The explicit array() calls
    // matter because a bare one-element brace list may collapse into the element itself.
    nlohmann::ordered_json server = {
        {"address", serverAddress().toStdString()},
        {"level", 8},
        {"method", "chacha20-poly1305"},
        {"ota", false},
        {"password", ""},
        {"port", serverPort()},
        {"users", nlohmann::ordered_json::array(
                      {{{"level", 8}, {"user", jsonText(m_user)}, {"pass", jsonText(m_pass)}}})},
    };
    return {{"protocol", "socks"},
            {"settings", {{"servers", nlohmann::ordered_json::array({std::move(server)})}}},
            {"streamSettings", streamSettings()},
            {"tag", "proxy"},
            {"mux", {{"concurrency", 8}, {"enabled", false}}}};
}

}  // namespace tovira
