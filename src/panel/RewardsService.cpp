/*
 * Runs the invitation and reward operations through the shared PanelClient and turns the `data` of
 * its answers into records or numbers. Demo mode is checked before any request. Invite information
 * takes the longest path: the program's own endpoint, then the standard one, which may create a
 * code and fetch again.
 */
#include "panel/RewardsService.h"

#include "app/base/DemoMode.h"
#include "app/base/Localisation.h"
#include "app/models/InviteParser.h"
#include "app/models/JsonConvert.h"
#include "panel/DemoData.h"
#include "panel/PanelClient.h"

namespace tovira {
namespace {

QJsonObject requireObject(const QJsonValue& data, const char* what)
{
    // Undefined, which the client returns for a 2xx answer without `data`, is refused here too;
    // toObject() alone would turn it into an empty object.
    if (!data.isObject())
        throw JsonConversionError(what);
    return data.toObject();
}

bool hasInviteCode(const QJsonValue& data)
{
    const QJsonValue codes =
        requireObject(data, "invite answer is not an object").value(QLatin1String("codes"));
    // Missing or null codes count as an empty list and lead to creating one. Another type throws,
    // so a malformed answer does not create a code.
    if (!codes.isArray() && !codes.isNull() && !codes.isUndefined())
        throw JsonConversionError("invite codes are not a list");
    return !codes.toArray().isEmpty();
}

// Creates the user's first invite code. The panel serves this as a GET route
// and answers a POST with 405; the same call is then sent once as GET.
QCoro::Task<> createInviteCode()
{
    // Carries the 405 out of the handler, because co_await is not allowed inside a catch block.
    bool notAllowed = false;
    try {
        co_await panelClient().panelPost(QString(endpoint::inviteSave));
    } catch (const PanelError& error) {
        // A network failure has status 0, so it is rethrown and not repeated as GET.
        if (error.status != 405)
            throw;
        notAllowed = true;
    }
    if (notAllowed)
        co_await panelClient().panelGet(QString(endpoint::inviteSave));
}

// The panel's standard invite endpoints; creates the user's first code when
// there is none yet.
QCoro::Task<InviteInfo> fetchStandardInviteInfo(QString defaultSite)
{
    QJsonValue data = co_await panelClient().panelGet(QString(endpoint::inviteFetch));
    if (!hasInviteCode(data)) {
        co_await createInviteCode();
        // The creation's own answer is not used, so the list is fetched again. This second answer
        // is parsed without another check for codes, which rules out a loop.
        data = co_await panelClient().panelGet(QString(endpoint::inviteFetch));
    }
    co_return parseStandardInviteInfo(requireObject(data, "invite answer is not an object"),
                                      defaultSite);
}

}  // namespace

QCoro::Task<InviteInfo> fetchInviteInfo()
{
    if (isDemoMode())
        co_return demoInviteInfo();
    // Taken before the first request, so a failover during the calls below does not change it.
    const QString defaultSite = currentPanelBase() + QStringLiteral("/app/");
    try {
        const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::toviraInvite));
        if (data.isObject())
            co_return parseInviteInfo(data.toObject(), defaultSite);
    } catch (const PanelError& error) {
        // The client has already dropped the token by now, so the standard endpoint would be asked
        // without a sign-in.
        if (error.sessionExpired)
            throw;
    } catch (...) {
        // A panel without the program's own endpoint still has the standard one.
    }
    // Reached after a failure above and also when the first answer's data was not an object.
    co_return co_await fetchStandardInviteInfo(defaultSite);
}

QCoro::Task<RewardsInfo> fetchRewards()
{
    if (isDemoMode())
        co_return demoRewards();
    const QJsonValue data = co_await panelClient().panelGet(QString(endpoint::rewards));
    co_return parseRewardsInfo(requireObject(data, "rewards answer is not an object"));
}

QCoro::Task<qint64> checkIn()
{
    if (isDemoMode())
        co_return 100;
    const QJsonValue data = co_await panelClient().panelPost(QString(endpoint::checkIn));
    co_return jsonToInt(
        requireObject(data, "check-in answer is not an object").value(QLatin1String("mb")));
}

QCoro::Task<> transferToBalance(qint64 amount)
{
    if (isDemoMode())
        co_return;
    // The amount goes out as a plain integer in cents: 1250 is sent as "1250".
    const FormFields fields{{QStringLiteral("transfer_amount"), QString::number(amount)}};
    // The returned data is ignored; completing without an exception is the success.
    co_await panelClient().panelPost(QString(endpoint::transfer), fields);
}

QCoro::Task<RedeemResult> redeemCode(QString code)
{
    if (isDemoMode())
        co_return RedeemResult{QStringLiteral("gift"),
                               translate(QStringLiteral("已到账：流量 +1 GB")), QString()};
    const FormFields fields{{QStringLiteral("code"), code}};
    const QJsonValue data = co_await panelClient().panelPost(QString(endpoint::redeem), fields);
    const QJsonObject answer = requireObject(data, "redeem answer is not an object");
    co_return RedeemResult{jsonText(answer.value(QLatin1String("type"))),
                           jsonText(answer.value(QLatin1String("message"))),
                           jsonText(answer.value(QLatin1String("code")))};
}

}  // namespace tovira
