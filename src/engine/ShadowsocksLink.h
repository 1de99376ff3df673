#pragma once

#include "engine/ShareLink.h"

namespace tovira {

// "ss://base64(method:password)@host:port?query#name". Credentials that do
// not decode never fail the link; they fall back to method "none".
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
