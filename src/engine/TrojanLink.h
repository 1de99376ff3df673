#pragma once

#include "engine/ShareLink.h"

namespace tovira {

// "trojan://password@host:port?query#name"; always TLS unless the query says
// otherwise. The password is the user-info, decoded.
class TrojanLink : public UriShareLink {
public:
    static std::unique_ptr<TrojanLink> parse(const QString& link, QString* error);
    nlohmann::ordered_json outbound() const override;
    const QString& flow() const { return m_flow; }
    QString password() const;

private:
    using UriShareLink::UriShareLink;
    void setUpStream();
    QString m_flow;
};

}  // namespace tovira
