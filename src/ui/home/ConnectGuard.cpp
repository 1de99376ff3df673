#include "ui/home/ConnectGuard.h"

#include "app/AppState.h"

namespace tovira {
namespace {

bool g_inFlight = false;

// Clears the flag however the task ends.
struct InFlight {
    InFlight() { g_inFlight = true; }
    ~InFlight() { g_inFlight = false; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

}  // namespace

bool connectInFlight()
{
    return g_inFlight;
}

QCoro::Task<std::optional<QString>> connectOrDisconnectOnce(AppState& state)
{
    if (g_inFlight)
        co_return std::nullopt;
    const InFlight flight;
    co_return co_await state.connectOrDisconnect();
}

QCoro::Task<std::optional<QString>> requestConnectOnce(AppState& state)
{
    if (g_inFlight)
        co_return std::nullopt;
    const InFlight flight;
    co_return co_await state.requestConnect();
}

}  // namespace tovira
