#pragma once

#include "panel/HttpRequest.h"
#include "panel/PanelAddresses.h"
#include "panel/PanelEndpoints.h"
#include "panel/PanelError.h"
#include "panel/PanelSigning.h"

#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace tovira {

// One attempt of a panel request; made anew for every base address tried.
using PanelAttempt = std::function<QCoro::Task<HttpResponse>()>;

// Time given to each attempt before the next base address is tried.
inline constexpr std::chrono::milliseconds kPanelAttemptTimeout{15000};

// One attempt of a panel call: a JSON answer of the panel itself. A redirect is
// a failure of the call, so no token, signature or form goes elsewhere.
inline constexpr HttpLimits kPanelCallLimits{kPanelAnswerLimit, kPanelAttemptTimeout, 0};

// Runs attempts, one base address after the other, until one gets an HTTP answer
// of any status. A failed or timed-out attempt moves baseAddressIndex on from
// the address it used (unless an overlapping call has moved it already); after
// as many attempts as there are base addresses it raises the network PanelError.
QCoro::Task<HttpResponse> requestWithFailover(PanelAttempt attempt);

// The body as strict UTF-8 JSON; Undefined when it is not.
QJsonValue parseJsonBody(const QByteArray& body);

// The panel's own words in a refused answer: the "message" of its envelope
// (an object with a "status" text beside "message" and "data"), or the
// top-level "message" of a 422, which is how its form checks answer. Empty
// for anything else: a framework's own answer (an error page, or JSON such as
// {"message":"The POST method is not supported ..."} for a 404, 405 or 5xx)
// has no words for the user.
QString panelMessageOf(int status, const QJsonValue& body);

// The panel's web API with the user's token.
class PanelClient {
public:
    // The token sent as Authorization; none when signed out.
    const std::optional<QString>& authToken() const { return m_authToken; }
    // Sets the token and stores it under `auth_data`, or removes it for none;
    // raises PanelError when the credential store fails.
    QCoro::Task<> setAuthToken(std::optional<QString> token);
    // Sign-out: removes the stored token first and drops it from memory only
    // then, so a failure (PanelError) leaves the user signed in as before.
    QCoro::Task<> removeAuthToken();
    // Takes the stored `auth_data` as the token (start-up).
    QCoro::Task<> restoreAuthToken();

    // signedHeaders, then Accept, then Authorization when a token is set.
    HttpHeaders panelHeaders() const;

    // One attempt each, on the current base address with fresh headers.
    QCoro::Task<HttpResponse> sendPanelPost(QString path, FormFields fields) const;
    QCoro::Task<HttpResponse> sendPanelGet(QString path, FormFields query = {},
                                           qint64 answerLimit = kPanelAnswerLimit) const;

    // The answer's `data` (Undefined when it has none) on 2xx whose "status" is
    // not "fail"; else raises PanelError. 401 and 403 also sign out.
    QCoro::Task<QJsonValue> decodePanelResponse(HttpResponse response);

    QCoro::Task<QJsonValue> panelPost(QString path, FormFields fields = {});
    // `answerLimit`: for the one answer whose size follows the subscription's.
    QCoro::Task<QJsonValue> panelGet(QString path, FormFields query = {},
                                     qint64 answerLimit = kPanelAnswerLimit);

private:
    std::optional<QString> m_authToken;
};

// The process-wide client, created on first use without a token.
PanelClient& panelClient();

}  // namespace tovira
