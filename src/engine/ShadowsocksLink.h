#pragma once

#include "engine/ShareLink.h"

namespace tovira {

// "ss://base64(method:password)@host:port?query#name", the user-info also as
// plain percent-encoded "method:password", or the older "ss://base64(method:
// password@host:port)#name". Credentials that do not decode fall back to
// method "none" and an empty password, which refuses the link.
class ShadowsocksLink : public UriShareLink {
public:
    static std::unique_ptr<ShadowsocksLink> parse(const QString& link, QString* error);
    nlohmann::ordered_json outbound() const override;
    const QString& method() const { return m_method; }
    const QString& password() const { return m_password; }

private:
    using UriShareLink::UriShareLink;
    void readCredentials();

    QString m_method = QStringLiteral("none");
    QString m_password;
};

}  // namespace tovira
