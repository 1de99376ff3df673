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

// application/x-www-form-urlencoded of UTF-8 text; also used for queries.
QByteArray formEncode(const FormFields& fields);

// One request on a fresh client of the process-wide factory, so it follows the
// tunnel while connected. Header values holding line breaks are not sent.
// Throws HttpTransportError when no HTTP answer arrived.
QCoro::Task<HttpResponse> sendHttpRequest(HttpMethod method, QUrl url, HttpHeaders headers,
                                          QByteArray body = {});

// Waits at most `timeout` (program time, see Clock) for `request`; none when it
// ran out. A request that runs out is abandoned, not cancelled: it goes on and
// its late answer is dropped. Errors of the request are rethrown.
QCoro::Task<std::optional<HttpResponse>> awaitWithin(QCoro::Task<HttpResponse> request,
                                                     std::chrono::milliseconds timeout);

}  // namespace tovira
