/*
 * Compares the built-in panel address with the placeholder and holds the launch address for the
 * process.
 */
#include "app/DemoMode.h"

#include "app/BuildConfig.h"

namespace tovira {
namespace {

QString& launchAddressStorage()
{
    static QString address;
    return address;
}

}  // namespace

bool usesPlaceholderPanel()
{
    auto first = build::panelAddress();
    // Drops one slash only: "host/" matches "host", "host//" does not.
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

}  // namespace tovira
