#pragma once

#include "engine/ShareLink.h"

namespace tovira {

// "socks://base64(user:pass)@host:port#name"; the credentials are optional but,
// when given, must decode.
class SocksLink : public UriShareLink {
public:
    static std::unique_ptr<SocksLink> parse(const QString& link, QString* error);
    nlohmann::ordered_json outbound() const override;
    const OptionalText& user() const { return m_user; }
    const OptionalText& pass() const { return m_pass; }

private:
    using UriShareLink::UriShareLink;

    OptionalText m_user;
    OptionalText m_pass;
};

}  // namespace tovira
