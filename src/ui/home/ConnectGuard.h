#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

class AppState;

// The interface's connect entries. The power control answers every press: the
// application state tells a stop from a connect, also while a connect is still
// being prepared. The other entries connect one at a time: a call made while
// another connect runs does nothing and answers none.
QCoro::Task<std::optional<QString>> pressConnectControl(AppState& state);
QCoro::Task<std::optional<QString>> requestConnectOnce(AppState& state);
bool connectInFlight();

}  // namespace tovira
