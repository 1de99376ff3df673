#include "panel/HttpRequest.h"

#include "app/base/AsyncWaits.h"
#include "app/base/Clock.h"
#include "engine/ProxyHttpOverrides.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <array>
#include <memory>

namespace tovira {
namespace {

using namespace std::chrono_literals;

// Qt's own buffer of a reply, beside the body taken from it.
constexpr qint64 kReplyBufferBytes = 256 * 1024;

bool isSafeHeaderValue(const QByteArray& value)
{
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

// A reply carries an HTTP answer unless it failed below HTTP (network or proxy
// errors) or never got a status line.
bool isTransportFailure(const QNetworkReply& reply)
{
    const bool hasStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const auto error = reply.error();
    return !hasStatus ||
           (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied);
}

// Takes a reply's body as it arrives and aborts the reply once the body, as
// declared or as received, passes the limit: memory stays bounded whatever the
// peer sends.
class BoundedBody {
public:
    BoundedBody(QNetworkReply& reply, qint64 limit) : m_reply(reply), m_limit(limit)
    {
        reply.setReadBufferSize(std::min(limit + 1, kReplyBufferBytes));
        QObject::connect(&reply, &QNetworkReply::metaDataChanged, &m_context,
                         [this] { checkDeclaredLength(); });
        QObject::connect(&reply, &QNetworkReply::readyRead, &m_context, [this] { take(); });
    }

    bool exceeded() const { return m_exceeded; }
    QByteArray finish()
    {
        take();
        return std::move(m_bytes);
    }

private:
    void checkDeclaredLength()
    {
        const QVariant declared = m_reply.header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > m_limit)
            giveUp();
    }
    void take()
    {
        if (m_exceeded)
            return;
        m_bytes += m_reply.read(m_limit + 1 - m_bytes.size());
        if (m_bytes.size() > m_limit)
            giveUp();
    }
    void giveUp()
    {
        m_exceeded = true;
        m_bytes = QByteArray();
        m_reply.abort();
    }

    QNetworkReply& m_reply;
    const qint64 m_limit;
    QByteArray m_bytes;
    bool m_exceeded = false;
    // Ends the connections with this object.
    QObject m_context;
};

// One exchange without following redirects, within the time left.
QCoro::Task<HttpResponse> exchange(HttpMethod method, const QUrl& url, const HttpHeaders& headers,
                                   const QByteArray& body, qint64 bodyLimit,
                                   std::chrono::milliseconds timeLeft)
{
    if (timeLeft.count() <= 0)
        throw HttpTransportError(QStringLiteral("time limit reached"));
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) {
        if (isSafeHeaderValue(value))
            request.setRawHeader(name, value);
    }
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    const LaterPtr<QNetworkAccessManager> client(createAppHttpClient());
    const LaterPtr<QNetworkReply> reply(method == HttpMethod::post ? client->post(request, body)
                                                                   : client->get(request));
    BoundedBody bounded(*reply, bodyLimit);
    const bool finished = co_await waitForFinished(*reply, timeLeft);
    if (!finished) {
        reply->abort();
        throw HttpTransportError(QStringLiteral("time limit reached"));
    }
    if (bounded.exceeded())
        throw HttpTransportError(QStringLiteral("answer too long"));
    if (isTransportFailure(*reply))
        throw HttpTransportError(reply->errorString());
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = bounded.finish();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append({pair.first, pair.second});
    co_return response;
}

// Headers that may follow a redirect to another host: User-Agent only. The
// signature, the token and the rest were made for the host first asked.
HttpHeaders headersForAnotherHost(const HttpHeaders& headers)
{
    HttpHeaders kept;
    for (const auto& header : headers) {
        if (header.first.compare("User-Agent", Qt::CaseInsensitive) == 0)
            kept.append(header);
    }
    return kept;
}

// Scheme, host and port: another port of the same host may be another
// server, which must not see what was signed for this one.
bool sameOrigin(const QUrl& one, const QUrl& other)
{
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return one.scheme() == other.scheme() && one.host() == other.host() && port(one) == port(other);
}

// The end of a request that someone may have stopped waiting for.
struct PendingRequest {
    std::optional<HttpResponse> response;
    std::exception_ptr error;
    Completion completion;
};

QCoro::Task<> runToEnd(std::shared_ptr<PendingRequest> pending, QCoro::Task<HttpResponse> request)
{
    try {
        pending->response = co_await std::move(request);
    } catch (...) {
        pending->error = std::current_exception();
    }
    pending->completion.end();
}

}  // namespace

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpTransportError::HttpTransportError(const QString& reason)
    : std::runtime_error(reason.toStdString())
{
}

QByteArray formEncode(const FormFields& fields)
{
    QByteArray encoded;
    for (const auto& [key, value] : fields) {
        if (!encoded.isEmpty())
            encoded += '&';
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return encoded;
}

std::optional<QUrl> redirectTarget(const QUrl& from, int status, const QByteArray& location)
{
    static constexpr std::array kRedirects{301, 302, 303, 307, 308};
    if (std::find(kRedirects.cbegin(), kRedirects.cend(), status) == kRedirects.cend() ||
        location.isEmpty())
        return std::nullopt;
    const QUrl target = from.resolved(QUrl::fromEncoded(location));
    const QString scheme = target.scheme();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    if (from.scheme() == QLatin1String("https") && scheme != QLatin1String("https"))
        return std::nullopt;
    return target;
}

QCoro::Task<HttpResponse> sendHttpRequest(HttpMethod method, QUrl url, HttpHeaders headers,
                                          HttpLimits limits, QByteArray body)
{
    QDeadlineTimer deadline(Clock::instance().scaled(limits.time));
    // A body goes only where it was sent: a POST follows no redirect.
    const int redirects = method == HttpMethod::get ? limits.redirects : 0;
    for (int followed = 0;; ++followed) {
        const auto timeLeft = std::chrono::milliseconds(deadline.remainingTime());
        HttpResponse response =
            co_await exchange(method, url, headers, body, limits.bodyBytes, timeLeft);
        if (followed >= redirects)
            co_return response;
        const auto target = redirectTarget(url, response.status, response.header("Location"));
        if (!target)
            co_return response;
        if (!sameOrigin(*target, url))
            headers = headersForAnotherHost(headers);
        url = *target;
    }
}

QCoro::Task<std::optional<HttpResponse>> awaitWithin(QCoro::Task<HttpResponse> request,
                                                     std::chrono::milliseconds timeout)
{
    auto pending = std::make_shared<PendingRequest>();
    // Destroying an unfinished task lets its coroutine run on to its end.
    auto runner = runToEnd(pending, std::move(request));
    if (!pending->completion.ended()) {
        co_await waitForSignal(&pending->completion, &Completion::done,
                               Clock::instance().scaled(timeout));
    }
    if (!pending->completion.ended())
        co_return std::nullopt;
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return std::move(pending->response);
}

}  // namespace tovira
