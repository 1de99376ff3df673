#pragma once

// An engine without a core that builds the real core configuration on every
// connect, so a test sees what a new connection would run with.
#include "app/AppState.h"
#include "app/base/Clock.h"
#include "app/models/PanelRecords.h"
#include "engine/ConnectionEngine.h"
#include "engine/CoreConfig.h"
#include "support/AppStateSeed.h"
#include "support/TestSupport.h"
#include "ui/kit/ToastCenter.h"

#include <QByteArrayList>
#include <QStringList>

#include <stdexcept>

namespace tovira::test {

class ConfigEngine : public ConnectionEngine {
public:
    QStringList connects;
    QByteArrayList configs;
    int disconnects = 0;
    std::optional<QString> connectError;
    std::chrono::milliseconds disconnectDelay{0};  // a core that takes its time to stop
    bool disconnectThrows = false;                 // a stop that fails outright

    QCoro::Task<> prepare() override { co_return; }
    QCoro::Task<std::optional<QString>> connect(const QString& link) override
    {
        connects.append(link);
        configs.append(buildCoreConfig(link).value_or(QByteArray()));
        if (connectError)
            co_return connectError;
        publish(ConnectionStatus::connected(0, 0, 0));
        co_return std::nullopt;
    }
    QCoro::Task<> disconnect() override
    {
        ++disconnects;
        if (disconnectDelay.count() > 0) {
            const bool slept = co_await Clock::instance().sleep(disconnectDelay);
            if (!slept)
                co_return;
        }
        if (disconnectThrows)
            throw std::runtime_error("the core could not be stopped");
        publish(ConnectionStatus::disconnected());
        co_return;
    }
    QCoro::Task<int> ping(const QString&) override { co_return 40; }
    QCoro::Task<int> measureLinkLatency(const QString&) override { co_return 40; }
};

// A node the configuration builder accepts.
inline NodeInfo configNode(const QString& name = QStringLiteral("🇯🇵 日本 01"))
{
    return {name, QStringLiteral("vless://00000000-0000-0000-0000-000000000001@127.0.0.1:443"
                                 "?type=tcp&security=tls&sni=example.org#jp")};
}

// Connects `state` to its one node of configNode() and forgets that connect, so
// a test counts only what follows.
inline void connectToConfigNode(AppState& state, ConfigEngine& engine)
{
    test::seed(state).nodeList = {configNode()};
    test::seed(state).selectedNodeName = state.nodeList().first().name;
    await(engine.connect(state.nodeList().first().link));
    engine.connects.clear();
    engine.configs.clear();
}

// The toast on screen, empty when none shows.
inline QString shownToast()
{
    return ToastCenter::instance().isShown() ? ToastCenter::instance().text() : QString();
}

}  // namespace tovira::test
