#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tovira {

// Header lists keep their order: the panel's signed headers go out as listed.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;
// Form fields and query parameters, in order.
using FormFields = QList<std::pair<QString, QString>>;

// An HTTP answer of any status.
struct HttpResponse {
    int status = 0;
    QByteArray body;
    HttpHeaders headers;

    // The first header of that name (case-insensitive), empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// No HTTP answer arrived: refused, dropped, unresolvable, TLS failure.
class HttpTransportError : public std::runtime_error {
public:
    explicit HttpTransportError(const QString& reason);
};

enum class HttpMethod { get, post };

inline constexpr qint64 kMebibyte = 1024 * 1024;
// Answer sizes no real answer reaches; a longer one is a broken or hostile peer.
inline constexpr qint64 kPanelAnswerLimit = 4 * kMebibyte;
inline constexpr qint64 kSubscriptionAnswerLimit = 32 * kMebibyte;
inline constexpr qint64 kSmallAnswerLimit = 1 * kMebibyte;  // update manifest, IP trace
// Redirects followed by the requests that follow any.
inline constexpr int kRedirectLimit = 5;

// What one request may take from its peer.
struct HttpLimits {
    // A longer body (declared or received) aborts the request.
    qint64 bodyBytes = 0;
    // The whole exchange, redirects included (program time, see Clock): it does
    // not start again with every chunk that arrives.
    std::chrono::milliseconds time{0};
    // Redirects followed by a GET; 0: a 3xx answer is the answer. A redirect is
    // taken only to http or https, never from https to http, and to another
    // host with none of the headers but User-Agent. One that is not taken is
    // the answer itself.
    int redirects = 0;
};

// application/x-www-form-urlencoded of UTF-8 text; also used for queries.
QByteArray formEncode(const FormFields& fields);

// One request on a fresh client of the process-wide factory, so it follows the
// tunnel while connected. Header values holding line breaks are not sent.
// Throws HttpTransportError when no HTTP answer arrived within the limits; the
// request is aborted then.
QCoro::Task<HttpResponse> sendHttpRequest(HttpMethod method, QUrl url, HttpHeaders headers,
                                          HttpLimits limits, QByteArray body = {});

// Where a redirect answer to a request for `from` leads, when it may be taken
// (see HttpLimits); none otherwise.
std::optional<QUrl> redirectTarget(const QUrl& from, int status, const QByteArray& location);

// Waits at most `timeout` (program time, see Clock) for `request`; none when it
// ran out. A request that runs out is abandoned: its late answer is dropped.
// Requests of sendHttpRequest end by themselves at their own time limit, which
// their callers set to the same. Errors of the request are rethrown.
QCoro::Task<std::optional<HttpResponse>> awaitWithin(QCoro::Task<HttpResponse> request,
                                                     std::chrono::milliseconds timeout);

}  // namespace tovira
