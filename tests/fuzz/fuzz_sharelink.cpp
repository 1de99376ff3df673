// Any input must end in a configuration that is valid JSON, or in one of the
// share-link error texts; never in a crash, a sanitizer report or a hang.
#include "engine/CoreConfig.h"
#include "engine/ShareLink.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool isLinkError(const QString& error)
{
    using tovira::LinkRefusal;
    for (const auto refusal :
         {LinkRefusal::port, LinkRefusal::host, LinkRefusal::password, LinkRefusal::userId,
          LinkRefusal::plugin, LinkRefusal::transport, LinkRefusal::headerType,
          LinkRefusal::security, LinkRefusal::realityKey, LinkRefusal::cipher}) {
        // The fuzz build's translate fills no placeholders, so a refusal's
        // text is the same whatever value it names.
        if (error == tovira::linkRefusalText(refusal))
            return true;
    }
    return error == QLatin1String(tovira::kInvalidLinkError) ||
           error.startsWith(QLatin1String("socks credentials ")) ||
           error.startsWith(QLatin1String("vmess field "));
}

void check(const QString& text, bool adBlock, bool malwareBlock)
{
    QString error;
    const auto link = tovira::parseShareLink(text, &error);
    if (!link) {
        if (!isLinkError(error))
            std::abort();
    } else {
        (void)link->serverAddress();
        (void)link->serverPort();
        tovira::setCoreAdBlock(adBlock);
        tovira::setCoreMalwareBlock(malwareBlock);
        for (const auto mode : {tovira::RouteMode::smart, tovira::RouteMode::global}) {
            const QByteArray config = tovira::buildCoreConfig(*link, mode);
            if (!nlohmann::json::accept(config.begin(), config.end()))
                std::abort();
        }
    }
    (void)tovira::nodeNameFromLink(text);
    (void)tovira::normalizeBase64(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    check(QString::fromUtf8(bytes, qsizetype(size)), size & 1, size & 2);
    // The same bytes as UTF-16 reach lone surrogates and other code units
    // that no UTF-8 decoding produces.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), bytes,
                size_t(units.size()) * sizeof(QChar));  // input may be unaligned
    check(units, size & 2, size & 1);
    return 0;
}
