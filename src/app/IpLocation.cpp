/*
 * Finds the visible IP address and country by asking trace endpoints one after the other until one
 * gives a usable answer. Each answer goes through a status check, charset decoding and a line
 * parser, and a failure at any of these steps yields none, which moves the loop on to the next
 * endpoint. In demo mode fixed samples are returned and no request is sent.
 */
#include "app/IpLocation.h"

#include "app/Country.h"
#include "app/base/BuildConfig.h"
#include "app/base/DemoMode.h"
#include "app/base/Localisation.h"
#include "app/base/QuietFailure.h"
#include "panel/HttpRequest.h"

#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace tovira {
namespace {

constexpr std::chrono::milliseconds kTraceTimeout = 6s;

std::optional<IpLocation> demoLocation(bool connected)
{
    if (!connected) {
        // The launch address is a route with a query, so "/nodes?home=MY" selects the Malaysian
        // sample; any other value, or no address at all, gives the Australian one.
        const QUrlQuery query{QUrl(launchAddress())};
        if (query.queryItemValue(QStringLiteral("home")) == QLatin1String("MY"))
            return IpLocation(QStringLiteral("192.0.2.60"), translate(QStringLiteral("马来西亚")),
                              QStringLiteral("MY"));
        return IpLocation(QStringLiteral("198.51.100.24"), translate(QStringLiteral("澳大利亚")),
                          QStringLiteral("AU"));
    }
    return IpLocation(QStringLiteral("203.0.113.1"), translate(QStringLiteral("日本")),
                      QStringLiteral("JP"));
}

// Finds the charset parameter of a Content-Type value: `text/plain; Charset="utf-8"` gives utf-8.
// The result is empty when there is none.
QByteArray charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type itself, so the search starts at 1.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        // The size check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// The body in the charset the answer declares, Latin-1 when it declares none or
// one we do not know; none when the bytes are not valid in the declared charset.
std::optional<QString> decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    const QByteArray charset = charsetOf(contentType);
    std::optional<QStringConverter::Encoding> encoding;
    if (!charset.isEmpty())
        encoding = QStringConverter::encodingForName(charset.constData());
    // System stands for the local machine's encoding, which says nothing about the sender's bytes,
    // so it is treated like an unknown name.
    if (!encoding || *encoding == QStringConverter::System)
        encoding = QStringConverter::Latin1;
    QStringDecoder decoder(*encoding);
    QString text = decoder.decode(body);
    // Latin-1 maps every byte to a character, so only a declared charset can end here.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<IpLocation> parseTraceAnswer(const QString& text)
{
    QString address;
    QString code;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.startsWith(u"ip="))
            address = line.mid(3).trimmed().toString();
        else if (line.startsWith(u"loc="))
            code = line.mid(4).trimmed().toString();
    }
    // The address is required, the country is not: without a loc line the code stays empty.
    if (address.isEmpty())
        return std::nullopt;
    return IpLocation(address, countryNameOf(code), code.toUpper());
}

QCoro::Task<std::optional<IpLocation>> askTraceEndpoint(const QUrl& endpoint)
{
    static constexpr HttpLimits kLimits{kSmallAnswerLimit, kTraceTimeout, kRedirectLimit};
    HttpResponse response;
    try {
        // Named first: GCC 12 destroys braced temporaries in a co_await twice.
        HttpHeaders noHeaders;
        response =
            co_await sendHttpRequest(HttpMethod::get, endpoint, std::move(noHeaders), kLimits);
    } catch (const HttpTransportError&) {
        ignoreQuietFailure(QuietFailure::exitIpLookup);  // the next endpoint may answer
        co_return std::nullopt;
    }
    // Any other status, other 2xx codes included, counts as no answer.
    if (response.status != 200)
        co_return std::nullopt;
    const std::optional<QString> text =
        decodeBody(response.body, response.header(QByteArrayLiteral("Content-Type")));
    co_return text ? parseTraceAnswer(*text) : std::nullopt;
}

}  // namespace

IpLocation::IpLocation(QString address, QString countryName, QString countryCode)
    : m_address(std::move(address))
    , m_countryName(std::move(countryName))
    , m_countryCode(std::move(countryCode))
{
}

QCoro::Task<std::optional<IpLocation>> detectHomeRegion(bool connected)
{
    if (isDemoMode())
        co_return demoLocation(connected);
    // Strictly one at a time: a later endpoint is asked only after the earlier ones have failed,
    // so their waiting times add up.
    for (const QString& endpoint : build::traceEndpoints()) {
        // Kept out of the if condition: GCC 12 destroys such awaited values twice.
        const QUrl address(endpoint);
        std::optional<IpLocation> found = co_await askTraceEndpoint(address);
        if (found)
            co_return found;
    }
    co_return std::nullopt;
}

}  // namespace tovira
