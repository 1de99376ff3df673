#pragma once

#include <QString>

namespace tovira {

// Demo mode is a property of the build: on exactly when the first panel base
// address (always the built-in one, without one trailing "/") is the
// placeholder address. A stored backup address never switches it on.
bool usesPlaceholderPanel();
inline bool isDemoMode()
{
    return usesPlaceholderPanel();
}

// The address the program was launched with (a start route with its query,
// such as "/nodes?home=MY"); empty unless start-up set it.
QString launchAddress();
void setLaunchAddress(const QString& address);

// Set by the free-trial demo routes; the demo subscription then is the free trial.
bool freeDemoUser();
void setFreeDemoUser(bool value);

}  // namespace tovira
