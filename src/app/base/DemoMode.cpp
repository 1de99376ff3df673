/*
 * Tells demo builds by their panel address and keeps two launch-time values for the whole process.
 */
#include "app/base/DemoMode.h"

#include "app/base/BuildConfig.h"

namespace tovira {
namespace {

QString& launchAddressStorage()
{
    // Built on first call, so it is ready during static initialisation.
    static QString address;
    return address;
}

bool g_freeDemoUser = false;

}  // namespace

bool usesPlaceholderPanel()
{
    auto first = build::panelAddress();
    // The placeholder is not trimmed, so its own final slash would count.
    if (first.endsWith(QLatin1Char('/')))
        first.chop(1);
    return first == build::placeholderPanelAddress();
}

QString launchAddress()
{
    return launchAddressStorage();
}
void setLaunchAddress(const QString& address)
{
    launchAddressStorage() = address;
}

bool freeDemoUser()
{
    return g_freeDemoUser;
}
void setFreeDemoUser(bool value)
{
    g_freeDemoUser = value;
}

}  // namespace tovira
