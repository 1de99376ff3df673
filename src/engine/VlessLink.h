#pragma once

#include "engine/ShareLink.h"

namespace tovira {

// "vless://id@host:port?query#name"; the user id is the user-info, decoded.
class VlessLink : public UriShareLink {
public:
    static std::unique_ptr<VlessLink> parse(const QString& link, QString* error);
    nlohmann::ordered_json outbound() const override;
    QString id() const;

private:
    using UriShareLink::UriShareLink;
};

}  // namespace tovira
