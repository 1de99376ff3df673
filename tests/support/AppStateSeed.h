#pragma once

#include "app/AppState.h"

namespace tovira::test {

// Arranges an application state as its loads, its settings and the user's
// choices would leave it, without running them. Writing through the seed
// notifies no one: a test whose observers must see the arrangement notifies.
struct AppStateSeed {
    static AppState::Fields& fields(AppState& state) { return state.m_fields; }
    static void notify(AppState& state) { state.notify(); }
};

inline auto& seed(AppState& state)
{
    return AppStateSeed::fields(state);
}

inline void notify(AppState& state)
{
    AppStateSeed::notify(state);
}

}  // namespace tovira::test
