#pragma once

#include <QString>

namespace tovira {

// Demo mode is a property of the build: on exactly when the built-in panel
// address (without one trailing "/") is the placeholder panel address.
bool isDemoMode();

// The address the program was launched with (a start route with its query,
// such as "/nodes?home=MY"); empty unless start-up set it.
QString launchAddress();
void setLaunchAddress(const QString& address);

}  // namespace tovira
