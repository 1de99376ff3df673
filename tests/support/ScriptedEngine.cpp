/*
 * Plays a connection engine from scripted answers. Connect, disconnect and ping record the call
 * first, then wait on one shared signal if their kind is held, and only then answer or publish a
 * status.
 */
#include "support/ScriptedEngine.h"

#include "app/base/AsyncWaits.h"
#include "engine/CoreConfig.h"

#include <stdexcept>

namespace tovira::test {

void ScriptedEngine::release()
{
    // Cleared before the signal, so that a call made by a resumed caller is not held again.
    holdConnects = false;
    holdDisconnects = false;
    holdPings = false;
    emit released();
}

QCoro::Task<bool> ScriptedEngine::waitForRelease()
{
    return waitForSignal(this, &ScriptedEngine::released);
}

QCoro::Task<std::optional<QString>> ScriptedEngine::connect(const QString& link)
{
    connects.append(link);
    configs.append(buildCoreConfig(link).value_or(QByteArray()));
    if (holdConnects) {
        const bool released = co_await waitForRelease();
        if (!released)
            co_return std::nullopt;
    }
    // Read after the wait, so a test can still choose the outcome while the call is held.
    if (connectError)
        co_return connectError;
    publish(ConnectionStatus::connected(0, 0, 0));
    co_return std::nullopt;
}

QCoro::Task<> ScriptedEngine::disconnect()
{
    ++disconnects;
    if (holdDisconnects) {
        const bool released = co_await waitForRelease();
        if (!released)
            co_return;
    }
    if (disconnectThrows)
        throw std::runtime_error("the core could not be stopped");
    publish(ConnectionStatus::disconnected());
}

QCoro::Task<int> ScriptedEngine::ping(const QString& link)
{
    // Copied before any wait: the caller's string may be gone by its end.
    const QString probedLink = link;
    probed.append(probedLink);
    if (holdPings) {
        const bool released = co_await waitForRelease();
        if (!released)
            co_return -1;
    }
    co_return latencyOf.value(probedLink, -1);
}

QCoro::Task<int> ScriptedEngine::measureLinkLatency(const QString& link)
{
    // Neither recorded nor held; a link without a scripted latency gives -1.
    co_return latencyOf.value(link, -1);
}

}  // namespace tovira::test
