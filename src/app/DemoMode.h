#pragma once

namespace tovira {

// Demo mode is a property of the build: on exactly when the first panel base
// address (always the built-in one) is the placeholder address. A stored
// backup address never switches it on.
bool usesPlaceholderPanel();
inline bool isDemoMode() {
    return usesPlaceholderPanel();
}

}  // namespace tovira
