#pragma once

// An engine without a core whose connect the test releases by hand: until
// `release()`, a connect is still being prepared and publishes nothing, like a
// connect that probes a node first.
#include "app/base/AsyncWaits.h"
#include "engine/ConnectionEngine.h"

#include <QStringList>

namespace tovira::test {

class StepEngine : public ConnectionEngine {
    Q_OBJECT

public:
    bool holdConnects = false;
    QStringList connects;
    int disconnects = 0;

    QCoro::Task<> prepare() override { co_return; }
    QCoro::Task<std::optional<QString>> connect(const QString& link) override
    {
        connects.append(link);
        // An engine destroyed while it holds a connect ends that connect.
        if (holdConnects) {
            const bool released = co_await waitForSignal(this, &StepEngine::released);
            if (!released)
                co_return std::nullopt;
        }
        publish(ConnectionStatus::connected(0, 0, 0));
        co_return std::nullopt;
    }
    QCoro::Task<> disconnect() override
    {
        ++disconnects;
        publish(ConnectionStatus::disconnected());
        co_return;
    }
    QCoro::Task<int> ping(const QString&) override { co_return 40; }
    QCoro::Task<int> measureLinkLatency(const QString&) override { co_return 40; }

    void release() { emit released(); }
    void showConnecting() { publish(ConnectionStatus::connecting()); }
    void tick(qint64 seconds, qint64 up, qint64 down)
    {
        publish(ConnectionStatus::connected(seconds, up, down));
    }

signals:
    void released();
};

}  // namespace tovira::test
