/*
 * Builds the list of candidate panel base addresses and makes API URLs from the one a shared index
 * selects. The index and the backup address are plain globals of this unit. The index is stored as
 * given and reduced only when it is read, since a new backup address can change the list's length.
 */
#include "panel/PanelAddresses.h"

#include "app/base/BuildConfig.h"
#include "panel/PanelEndpoints.h"

namespace tovira {
namespace {

QString g_backupPanelAddress;
int g_baseAddressIndex = 0;

}  // namespace

QString trimTrailingSlash(const QString& address)
{
    return address.endsWith(QLatin1Char('/')) ? address.chopped(1) : address;
}

QString backupPanelAddress()
{
    return g_backupPanelAddress;
}
void setBackupPanelAddress(const QString& address)
{
    g_backupPanelAddress = address;
}

QStringList panelBaseAddresses()
{
    QStringList addresses{trimTrailingSlash(build::panelAddress())};
    for (const QString& candidate : {trimTrailingSlash(build::secondPanelAddress()),
                                     trimTrailingSlash(g_backupPanelAddress.trimmed())}) {
        // When the second address equals the first, a distinct backup moves up to position 1.
        if (!candidate.isEmpty() && !addresses.contains(candidate))
            addresses.append(candidate);
    }
    return addresses;
}

int baseAddressIndex()
{
    return g_baseAddressIndex;
}
void setBaseAddressIndex(int index)
{
    g_baseAddressIndex = index;
}

QString currentPanelBase()
{
    const QStringList addresses = panelBaseAddresses();
    const auto count = int(addresses.size());
    // Adding count before the second modulo keeps a negative index in range: -1 with three
    // addresses gives -1, then 2.
    return addresses.at(((g_baseAddressIndex % count) + count) % count);
}

QUrl panelApiUri(const QString& path, const FormFields& query)
{
    QUrl address(currentPanelBase() + QLatin1String(endpoint::apiPrefix) + path);
    if (!query.isEmpty())
        address.setQuery(QString::fromLatin1(formEncode(query)));
    return address;
}

}  // namespace tovira
