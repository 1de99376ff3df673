/*
 * Carries out the panel's account actions as coroutines: form fields go out through the shared
 * panelClient(), and the answer's data is stored, decoded or dropped. Demo mode is tested first in
 * each operation, so no request is sent then. Sign-in and registration both end in
 * storeSessionToken, which hands the token to the client; the other operations leave the token
 * alone. Failures reach the caller as exceptions out of the awaited task.
 */
#include "panel/AccountService.h"

#include "app/base/BuildConfig.h"
#include "app/base/DemoMode.h"
#include "app/base/Localisation.h"
#include "app/models/JsonConvert.h"
#include "panel/DemoData.h"
#include "panel/PanelClient.h"

namespace tovira {
namespace {

// Stores the token of a sign-in answer. An answer without one would leave the
// user "signed in" with nothing to show the panel, so it counts as a failure.
QCoro::Task<> storeSessionToken(const QJsonValue& data)
{
    // An answer that is no object turns into an empty one here, so the lookup finds no value
    // instead of failing.
    const QString token = jsonText(data.toObject().value(QLatin1String("auth_data")));
    if (token.isEmpty())
        throw PanelError(translate(QStringLiteral("登录失败，请稍后重试")));
    co_await panelClient().setAuthToken(token);
}

}  // namespace

QCoro::Task<> login(QString email, QString password)
{
    if (isDemoMode()) {
        // The e-mail and password are not looked at: any input signs in, and the demo token enters
        // the client the same way as a real one.
        co_await panelClient().setAuthToken(build::demoToken());
        co_return;
    }
    const FormFields fields{{QStringLiteral("email"), email},
                            {QStringLiteral("password"), password}};
    const QJsonValue data = co_await panelClient().panelPost(QString(endpoint::login), fields);
    co_await storeSessionToken(data);
}

QCoro::Task<> registerAccount(QString email, QString password, QString emailCode,
                              QString inviteCode)
{
    if (isDemoMode()) {
        co_await panelClient().setAuthToken(build::demoToken());
        co_return;
    }
    FormFields fields{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    if (!emailCode.isEmpty())
        fields.append({QStringLiteral("email_code"), emailCode});
    if (!inviteCode.isEmpty())
        fields.append({QStringLiteral("invite_code"), inviteCode});
    const QJsonValue data =
        co_await panelClient().panelPost(QString(endpoint::registration), fields);
    co_await storeSessionToken(data);
}

// The answer is dropped and no token is stored, so signing in with the new password takes a
// separate login call.
QCoro::Task<> resetPassword(QString email, QString emailCode, QString password)
{
    if (isDemoMode())
        co_return;
    const FormFields fields{{QStringLiteral("email"), email},
                            {QStringLiteral("email_code"), emailCode},
                            {QStringLiteral("password"), password}};
    co_await panelClient().panelPost(QString(endpoint::forgetPassword), fields);
}

QCoro::Task<> requestEmailCode(QString email)
{
    if (isDemoMode())
        co_return;
    const FormFields fields{{QStringLiteral("email"), email}};
    co_await panelClient().panelPost(QString(endpoint::sendEmailVerify), fields);
}

QCoro::Task<QJsonObject> fetchGuestConfig()
{
    if (isDemoMode())
        co_return demoGuestConfig();
    const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::guestConfig));
    co_return data.toObject();
}

QCoro::Task<SubscriptionInfo> fetchSubscription()
{
    if (isDemoMode())
        co_return freeDemoUser() ? demoFreeTrialSubscription() : demoSubscription();
    const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::getSubscribe));
    // toObject() would turn a wrong answer into an empty object; this test makes it an error,
    // where fetchGuestConfig lets it pass as empty.
    if (!data.isObject())
        throw JsonConversionError("subscription is not an object");
    co_return parseSubscriptionInfo(data.toObject());
}

}  // namespace tovira
