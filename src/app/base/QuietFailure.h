#pragma once

namespace tovira {

// The failures that stay quiet by rule: the caller goes on with what it has
// and the user is told nothing. Every other failure reaches the user as text.
enum class QuietFailure {
    exitIpLookup,
    nodeStatuses,
    currencySymbol,
    guestConfiguration,
    updateCheck,
    systemProxyCleanUp,
    connectAtStart,
};

// Names, inside a catch block or where an error text is dropped, which of
// those failures it is, so that a silence reads as chosen and not forgotten.
constexpr void ignoreQuietFailure(QuietFailure) noexcept {}

}  // namespace tovira
