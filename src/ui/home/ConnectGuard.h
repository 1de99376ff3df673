#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

class AppState;

// The interface's connect entries, one at a time: a connect may probe a node's
// latency before the engine publishes CONNECTING, and a second press in that
// moment must not start a second session. A call made while another runs does
// nothing and answers none.
QCoro::Task<std::optional<QString>> connectOrDisconnectOnce(AppState& state);
QCoro::Task<std::optional<QString>> requestConnectOnce(AppState& state);
bool connectInFlight();

}  // namespace tovira
