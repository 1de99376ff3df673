#pragma once

#include "engine/ConnectionEngine.h"

#include <QByteArrayList>
#include <QHash>
#include <QStringList>

namespace tovira::test {

// The tests' engine without a core. It follows the script below, records every
// call, and shows whatever status the test publishes: a connect comes up at
// once unless told to fail, a probe answers the latency scripted for its link,
// and a call of a held kind waits, already recorded, until release().
class ScriptedEngine : public ConnectionEngine {
    Q_OBJECT

public:
    // The script.
    QHash<QString, int> latencyOf;        // by link, probed or through the tunnel; others fail
    std::optional<QString> connectError;  // every connect's answer; none: it comes up
    bool disconnectThrows = false;        // a stop that fails outright
    bool holdConnects = false;
    bool holdDisconnects = false;
    bool holdPings = false;

    // The record.
    QStringList connects;
    QByteArrayList configs;  // each connect's core configuration; empty: the link did not parse
    int disconnects = 0;
    QStringList probed;

    // Lets every held call go on, and holds none from now on.
    void release();
    // A status as the core would report it, connected or not by any call.
    using ConnectionEngine::publish;

    QCoro::Task<> prepare() override { co_return; }
    QCoro::Task<std::optional<QString>> connect(const QString& link) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<int> ping(const QString& link) override;
    QCoro::Task<int> measureLinkLatency(const QString& link) override;

signals:
    void released();

private:
    // False when the engine is destroyed first: the held call then ends
    // without touching it.
    QCoro::Task<bool> waitForRelease();
};

}  // namespace tovira::test
