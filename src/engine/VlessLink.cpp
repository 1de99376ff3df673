#include "engine/VlessLink.h"

#include "engine/ShareLinkSetup.h"

namespace tovira {

std::unique_ptr<VlessLink> VlessLink::parse(const QString& link, QString* error)
{
    auto uri = parseShareUri(link, QLatin1StringView("vless://"), error);
    if (!uri)
        return nullptr;
    std::unique_ptr<VlessLink> self(new VlessLink(link, std::move(*uri)));
    const auto& q = self->uri();
    const QString host = self->applyQueryTransport();
    self->applyTlsSettings(
        q.parameter(u"security").value_or(QString()), q.parameter(u"sni").value_or(host),
        q.parameter(u"alpn"), q.parameter(u"fp"), q.parameter(u"pbk").value_or(QString()),
        q.parameter(u"sid").value_or(QString()), q.parameter(u"spx").value_or(QString()));
    if (!checkServerAndSecret(*self, self->id(), LinkRefusal::userId, error) ||
        !checkStream(*self, error))
        return nullptr;
    return self;
}

QString VlessLink::id() const
{
    return decodeUserInfo(uri().userInfo);
}

nlohmann::ordered_json VlessLink::outbound() const
{
    const auto& q = uri();
    return vnextOutbound("vless",
                         {{"id", id().toStdString()},
                          {"alterId", nullptr},
                          {"security", "auto"},
                          {"level", 8},
                          {"encryption", q.parameter(u"encryption").value_or("none").toStdString()},
                          {"flow", q.parameter(u"flow").value_or(QString()).toStdString()}});
}

}  // namespace tovira
