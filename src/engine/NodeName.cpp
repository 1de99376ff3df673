#include "app/base/Localisation.h"
#include "engine/ShareLink.h"
#include "engine/ShareLinkSetup.h"

namespace tovira {

namespace {

// Form decoding of a fragment: panels write names with PHP's urlencode, whose
// blank is "+" (a plus itself comes as "%2B" from every encoder). None on a
// malformed escape or malformed UTF-8.
std::optional<QString> decodeFragmentStrict(const QString& text)
{
    QByteArray encoded = text.toUtf8();
    encoded.replace('+', ' ');
    const auto bytes = percentDecode(encoded, true);
    return bytes ? decodeUtf8Strict(*bytes) : std::nullopt;
}

std::optional<QString> vmessName(QStringView payload)
{
    const auto json =
        nlohmann::json::parse(normalizeBase64(payload.toString()).toStdString(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto ps = json.find("ps");
    if (ps == json.end() || ps->is_null() || ps->is_structured())
        return std::nullopt;
    return QString::fromStdString(ps->is_string() ? ps->get_ref<const std::string&>() : ps->dump());
}

}  // namespace

QString nodeNameFromLink(const QString& link)
{
    constexpr QLatin1StringView vmessPrefix("vmess://");
    std::optional<QString> name;
    if (link.startsWith(vmessPrefix)) {
        // A "#" after the payload is ignored, as the link reader ignores it.
        const QStringView payload = QStringView(link).mid(vmessPrefix.size());
        name = vmessName(payload.left(payload.indexOf(QLatin1Char('#'))));
    } else if (const auto hash = link.indexOf(QLatin1Char('#')); hash >= 0) {
        const QString fragment = link.mid(hash + 1);
        name = decodeFragmentStrict(fragment).value_or(fragment);
    }
    return name ? *name : translate(QStringLiteral("节点"));
}

}  // namespace tovira
