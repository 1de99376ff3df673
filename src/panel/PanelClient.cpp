#include "panel/PanelClient.h"

#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "app/models/JsonConvert.h"
#include "engine/ProxyHttpOverrides.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace tovira {
namespace {

const QString kAuthDataKey = QStringLiteral("auth_data");

bool isStrictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

int positionIn(int index, int count)
{
    return ((index % count) + count) % count;
}

// The address at `used` failed. Overlapping calls fail there together: only the
// first to report it moves the shared index on, the others find it moved and
// go on from where it stands, instead of sending it back to the failed address.
void moveOnFrom(int used, int count)
{
    const int failed = positionIn(used, count);
    if (positionIn(baseAddressIndex(), count) == failed)
        setBaseAddressIndex((failed + 1) % count);
}

}  // namespace

QCoro::Task<HttpResponse> requestWithFailover(PanelAttempt attempt)
{
    for (int tries = 0;; ++tries) {
        // An attempt takes its address when it starts.
        const int used = baseAddressIndex();
        std::optional<HttpResponse> response;
        try {
            response = co_await awaitWithin(attempt(), kPanelAttemptTimeout);
        } catch (...) {
            // Any failure of an attempt counts as a transport failure.
        }
        if (response)
            co_return std::move(*response);
        const auto count = int(panelBaseAddresses().size());
        if (tries >= count - 1)
            throw PanelError(translate(QStringLiteral("网络连接失败，请检查网络后重试")));
        moveOnFrom(used, count);
    }
}

QJsonValue parseJsonBody(const QByteArray& body)
{
    if (!isStrictUtf8(body))
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue(QJsonValue::Undefined);
}

QString panelMessageOf(int status, const QJsonValue& body)
{
    const QJsonObject object = body.toObject();
    const bool envelope = object.value(QLatin1String("status")).isString();
    if (!envelope && status != 422)
        return {};
    return jsonText(object.value(QLatin1String("message")));
}

QCoro::Task<> PanelClient::setAuthToken(std::optional<QString> token)
{
    m_authToken = token;
    auto& secrets = SettingsStore::instance().secrets();
    bool stored = false;
    if (token)
        stored = co_await secrets.write(kAuthDataKey, *token);
    else
        stored = co_await secrets.remove(kAuthDataKey);
    if (stored)
        co_return;
    // A token that is not stored signs the user out at the next start, one not
    // removed signs them in again: neither may pass as done.
    if (token)
        throw PanelError(translate(QStringLiteral("无法保存登录信息，请稍后重试")));
    throw PanelError(translate(QStringLiteral("退出登录失败，请稍后重试")));
}

QCoro::Task<> PanelClient::removeAuthToken()
{
    const bool removed = co_await SettingsStore::instance().secrets().remove(kAuthDataKey);
    if (!removed)
        throw PanelError(translate(QStringLiteral("退出登录失败，请稍后重试")));
    m_authToken.reset();
}

QCoro::Task<> PanelClient::restoreAuthToken()
{
    m_authToken = co_await SettingsStore::instance().secrets().read(kAuthDataKey);
}

HttpHeaders PanelClient::panelHeaders() const
{
    HttpHeaders headers = signedHeaders();
    headers.emplaceBack("Accept", "application/json");
    if (m_authToken && !m_authToken->isEmpty())
        headers.emplaceBack("Authorization", m_authToken->toUtf8());
    return headers;
}

QCoro::Task<HttpResponse> PanelClient::sendPanelPost(QString path, FormFields fields) const
{
    HttpHeaders headers = panelHeaders();
    headers.emplaceBack("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    co_return co_await sendHttpRequest(HttpMethod::post, panelApiUri(path), std::move(headers),
                                       kPanelCallLimits, formEncode(fields));
}

QCoro::Task<HttpResponse> PanelClient::sendPanelGet(QString path, FormFields query,
                                                    qint64 answerLimit) const
{
    HttpLimits limits = kPanelCallLimits;
    limits.bodyBytes = answerLimit;
    co_return co_await sendHttpRequest(HttpMethod::get, panelApiUri(path, query), panelHeaders(),
                                       limits);
}

QCoro::Task<QJsonValue> PanelClient::decodePanelResponse(HttpResponse response)
{
    const QJsonValue body = parseJsonBody(response.body);
    const QJsonObject object = body.toObject();
    const bool failed = object.value(QLatin1String("status")) == QJsonValue(QStringLiteral("fail"));
    if (response.status >= 200 && response.status <= 299 && body.isObject() && !failed)
        co_return object.value(QLatin1String("data"));
    if (response.status == 401 || response.status == 403) {
        // The expiry is the caller's news, also when the stored token could not
        // be removed.
        try {
            co_await setAuthToken(std::nullopt);
        } catch (const PanelError&) {
        }
        throw PanelError(translate(QStringLiteral("登录已过期，请重新登录")), true);
    }
    // While connected every request goes through the core, whose HTTP inbound
    // answers 503 by itself when it cannot reach the panel. Without the panel's
    // JSON such an answer is the tunnel's network failing, not the server.
    if (response.status == 503 && !body.isObject() && systemProxyActive())
        throw PanelError(translate(QStringLiteral("网络连接失败，请检查网络后重试")));
    QString message = panelMessageOf(response.status, body);
    if (message.isEmpty())
        message = translate(QStringLiteral("服务器出错（{0}）"), {response.status});
    PanelError error(message);
    error.status = response.status;
    throw error;
}

QCoro::Task<QJsonValue> PanelClient::panelPost(QString path, FormFields fields)
{
    // Named first: GCC 12 destroys a capturing lambda temporary twice when it
    // sits inside a co_await expression.
    PanelAttempt attempt = [this, path, fields] {
        return sendPanelPost(path, fields);
    };
    HttpResponse response = co_await requestWithFailover(std::move(attempt));
    co_return co_await decodePanelResponse(std::move(response));
}

QCoro::Task<QJsonValue> PanelClient::panelGet(QString path, FormFields query, qint64 answerLimit)
{
    // Named first: GCC 12 destroys a capturing lambda temporary twice when it
    // sits inside a co_await expression.
    PanelAttempt attempt = [this, path, query, answerLimit] {
        return sendPanelGet(path, query, answerLimit);
    };
    HttpResponse response = co_await requestWithFailover(std::move(attempt));
    co_return co_await decodePanelResponse(std::move(response));
}

PanelClient& panelClient()
{
    static PanelClient client;
    return client;
}

}  // namespace tovira
