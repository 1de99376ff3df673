#include "ui/kit/AppApi.h"

#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "panel/PanelError.h"

#include <exception>

namespace tovira {
namespace {

// The text a failed operation hands to QML.
QString failureText(const std::exception_ptr& error)
{
    return userFailureText(error, translate(QStringLiteral("操作失败，请稍后重试")));
}

// Runs an operation that answers nothing: "" when it ended, else its failure.
QCoro::Task<QString> outcome(QCoro::Task<> task)
{
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return error ? failureText(error) : QString();
}

// Runs an operation that answers an error text or none.
QCoro::Task<QString> outcome(QCoro::Task<std::optional<QString>> task)
{
    std::exception_ptr error;
    std::optional<QString> answer;
    try {
        answer = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return error ? failureText(error) : answer.value_or(QString());
}

QCoro::Task<QString> answered(QString text)
{
    co_return text;
}

QCoro::Task<int> pingOutcome(QCoro::Task<int> task)
{
    int latency = -1;
    try {
        latency = co_await std::move(task);
    } catch (...) {
        failureText(std::current_exception());
    }
    co_return latency;
}

QCoro::Task<QString> bestNodeName(QCoro::Task<std::optional<NodeInfo>> task)
{
    std::optional<NodeInfo> best;
    try {
        best = co_await std::move(task);
    } catch (...) {
        failureText(std::current_exception());
    }
    co_return best ? best->name : QString();
}

}  // namespace

AppApi::AppApi(AppState& state, QObject* parent) : QObject(parent), m_state(&state)
{
    connect(&state, &AppState::changed, this, &AppApi::changed);
    connect(&state, &AppState::sessionRecordChanged, this, &AppApi::sessionRecordChanged);
}

AppApi* AppApi::create(QQmlEngine*, QJSEngine*)
{
    return new AppApi(AppState::instance());
}

SubscriptionRecord AppApi::subscription() const
{
    return SubscriptionRecord::from(m_state->subscription);
}

NodeRecord AppApi::selectedNode() const
{
    return NodeRecord::from(m_state->selectedNode());
}

SessionRecordView AppApi::sessionRecord() const
{
    return SessionRecordView::from(m_state->sessionRecord());
}

bool AppApi::hasCurrentIp() const
{
    return m_state->currentIp.has_value();
}

IpLocation AppApi::currentIp() const
{
    return m_state->currentIp.value_or(IpLocation());
}

bool AppApi::hasHomeIp() const
{
    return m_state->homeIp.has_value();
}

IpLocation AppApi::homeIp() const
{
    return m_state->homeIp.value_or(IpLocation());
}

QVariantList AppApi::lockedNodes() const
{
    return recordList<LockedNodeRecord>(m_state->lockedNodes());
}

QVariantList AppApi::memberPlans() const
{
    return recordList<PlanTierRecord>(m_state->memberPlans);
}

QVariantList AppApi::exclusivePlans() const
{
    return recordList<PlanRecord>(m_state->exclusivePlans);
}

QVariantList AppApi::paymentMethods() const
{
    return recordList<PaymentMethodRecord>(m_state->paymentMethods);
}

QStringList AppApi::favoriteNames() const
{
    return m_state->favoriteNames;
}

CountryInfo AppApi::countryOf(const QString& nodeName) const
{
    return countryOfName(nodeName);
}

QString AppApi::countryNameOf(const QString& code) const
{
    return tovira::countryNameOf(code);
}

QString AppApi::localizeNodeText(const QString& text) const
{
    return tovira::localizeNodeText(text);
}

QString AppApi::stripFlagEmoji(const QString& name) const
{
    return tovira::stripFlagEmoji(name);
}

QStringList AppApi::regionOrder() const
{
    return tovira::regionOrder();
}

int AppApi::latencyOf(const QString& nodeName) const
{
    return m_state->latencies.value(nodeName, -2);
}

std::optional<NodeInfo> AppApi::nodeNamed(const QString& name) const
{
    for (const NodeInfo& node : m_state->nodeList) {
        if (node.name == name)
            return node;
    }
    return std::nullopt;
}

QCoro::QmlTask AppApi::refreshAccount()
{
    return outcome(m_state->refreshAccount());
}

QCoro::QmlTask AppApi::logout()
{
    return outcome(m_state->logout());
}

QCoro::QmlTask AppApi::selectNode(const QString& name)
{
    const auto node = nodeNamed(name);
    if (!node)
        return answered(translate(QStringLiteral("找不到该节点")));
    return outcome(m_state->selectNode(*node));
}

QCoro::QmlTask AppApi::toggleFavorite(const QString& name)
{
    const auto node = nodeNamed(name);
    if (!node)
        return answered(translate(QStringLiteral("找不到该节点")));
    return outcome(m_state->toggleFavoriteNode(*node));
}

QCoro::QmlTask AppApi::pingNode(const QString& name)
{
    const auto node = nodeNamed(name);
    if (!node)
        return pingOutcome([]() -> QCoro::Task<int> {
            co_return -1;
        }());
    return pingOutcome(m_state->pingNode(*node));
}

QCoro::QmlTask AppApi::pingAllNodes()
{
    return outcome(m_state->pingAllNodes());
}

QCoro::QmlTask AppApi::pickBestNode()
{
    return bestNodeName(m_state->pickBestNode());
}

QCoro::QmlTask AppApi::loadCatalog()
{
    return outcome(m_state->loadCatalog());
}

QCoro::QmlTask AppApi::reloadCatalog()
{
    return outcome(m_state->reloadCatalog());
}

QCoro::QmlTask AppApi::setCoupon(const QString& code)
{
    return outcome(m_state->setCoupon(code.isEmpty() ? std::nullopt : std::optional(code)));
}

QCoro::QmlTask AppApi::refreshHomeRegion()
{
    return outcome(m_state->refreshHomeRegion());
}

QCoro::QmlTask AppApi::setRouteMode(const QString& mode)
{
    const RouteMode value = mode == QLatin1String("global") ? RouteMode::global : RouteMode::smart;
    return outcome(m_state->setRouteMode(value));
}

QCoro::QmlTask AppApi::setProtocolPreference(const QString& key)
{
    return outcome(m_state->setProtocolPreference(key));
}

QCoro::QmlTask AppApi::setAutoConnect(bool value)
{
    return outcome(m_state->setAutoConnect(value));
}

QCoro::QmlTask AppApi::setAutoReconnect(bool value)
{
    return outcome(m_state->setAutoReconnect(value));
}

QCoro::QmlTask AppApi::setAdBlock(bool value)
{
    return outcome(m_state->setFilterSettings(value, std::nullopt));
}

QCoro::QmlTask AppApi::setMalwareBlock(bool value)
{
    return outcome(m_state->setFilterSettings(std::nullopt, value));
}

QCoro::QmlTask AppApi::requestConnect()
{
    return outcome(m_state->requestConnect());
}

QCoro::QmlTask AppApi::connectOrDisconnect()
{
    return outcome(m_state->connectOrDisconnect());
}

}  // namespace tovira
