#include "panel/HttpRequest.h"

#include "app/Clock.h"
#include "engine/AsyncWaits.h"
#include "engine/ProxyHttpOverrides.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tovira {
namespace {

using namespace std::chrono_literals;

// An abandoned request whose peer stays silent this long is closed, so that it
// does not hold its socket for the rest of the run.
constexpr auto kAbandonedRequestLimit = 120s;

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

QCoro::Task<HttpResponse> sendHttpRequest(HttpMethod method, QUrl url, HttpHeaders headers,
                                          QByteArray body)
{
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers) {
        if (isSafeHeaderValue(value))
            request.setRawHeader(name, value);
    }
    request.setTransferTimeout(Clock::instance().scaledMs(kAbandonedRequestLimit));

    const LaterPtr<QNetworkAccessManager> client(createAppHttpClient());
    const LaterPtr<QNetworkReply> reply(method == HttpMethod::post ? client->post(request, body)
                                                                   : client->get(request));
    co_await waitForFinished(*reply);

    if (isTransportFailure(*reply))
        throw HttpTransportError(reply->errorString());
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append({pair.first, pair.second});
    co_return response;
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
