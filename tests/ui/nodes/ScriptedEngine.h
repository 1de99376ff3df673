#pragma once

#include "app/base/AsyncWaits.h"
#include "engine/ConnectionEngine.h"

#include <QHash>
#include <QStringList>
#include <QTimer>

namespace tovira::test {

// An engine without a core: probes answer scripted latencies by link (any
// other link times out), a connect comes up at once and every call is kept.
class ScriptedEngine : public ConnectionEngine {
public:
    QHash<QString, int> latencyOf;
    QStringList probed;
    QStringList connects;
    std::optional<QString> connectError;
    int disconnects = 0;
    // When set, a connect waits for this timer's timeout before it answers.
    QTimer* connectGate = nullptr;

    QCoro::Task<> prepare() override { co_return; }
    QCoro::Task<std::optional<QString>> connect(const QString& link) override
    {
        connects.append(link);
        if (connectGate) {
            const bool opened = co_await waitForSignal(connectGate, &QTimer::timeout);
            if (!opened)
                co_return QStringLiteral("the gate went away");
        }
        if (connectError)
            co_return connectError;
        publish(ConnectionStatus::connected(0, 0, 0));
        co_return std::nullopt;
    }
    QCoro::Task<> disconnect() override
    {
        ++disconnects;
        publish(ConnectionStatus::disconnected());
        co_return;
    }
    QCoro::Task<int> ping(const QString& link) override
    {
        probed.append(link);
        co_return latencyOf.value(link, -1);
    }
    QCoro::Task<int> measureLinkLatency(const QString&) override { co_return -1; }

    void comeUp() { publish(ConnectionStatus::connected(1, 0, 0)); }
};

}  // namespace tovira::test
