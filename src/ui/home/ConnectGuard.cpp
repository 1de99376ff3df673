/*
 * Counts the connect entries still running in one counter that both entries share. A running press
 * therefore turns requestConnectOnce away, while a press itself is never held back by the count.
 */
#include "ui/home/ConnectGuard.h"

#include "app/AppState.h"

namespace tovira {
namespace {

int g_inFlight = 0;

// Counts the entry out however the task ends.
struct InFlight {
    InFlight() { ++g_inFlight; }
    ~InFlight() { --g_inFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

}  // namespace

bool connectInFlight()
{
    return g_inFlight > 0;
}

QCoro::Task<std::optional<QString>> pressConnectControl(AppState& state)
{
    const InFlight flight;
    co_return co_await state.connectOrDisconnect();
}

QCoro::Task<std::optional<QString>> requestConnectOnce(AppState& state)
{
    // No suspension lies between this test and the count below, so two calls on one thread cannot
    // both pass.
    if (g_inFlight > 0)
        co_return std::nullopt;
    const InFlight flight;
    co_return co_await state.requestConnect();
}

}  // namespace tovira
