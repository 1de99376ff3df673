#pragma once

#include "engine/ShareLink.h"

namespace tovira {

// "vmess://" followed by a Base64 JSON object with the keys add, port, id,
// aid, scy, net, type, host, path, tls, sni, fp, alpn and ps.
class VmessLink : public ShareLink {
public:
    static std::unique_ptr<VmessLink> parse(const QString& link, QString* error);
    nlohmann::ordered_json outbound() const override;
    QString serverAddress() const override;
    int serverPort() const override;
    const nlohmann::ordered_json& fields() const { return m_fields; }

private:
    VmessLink(QString link, nlohmann::ordered_json fields);
    bool setUp(QString* error);
    bool checkUsable(QString* error) const;
    OptionalText field(const char* key) const;

    nlohmann::ordered_json m_fields;
};

}  // namespace tovira
