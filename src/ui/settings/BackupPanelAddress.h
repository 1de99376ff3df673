#pragma once

#include <QString>

#include <optional>

namespace tovira {

// The backup panel address as typed, made fit to store: blanks around it go,
// an address without a scheme gets "https://", the scheme is compared and
// stored in lower case. The address receives the user's token, so only http or
// https with a host and without user name, query or fragment is accepted; the
// empty text (no backup address) is accepted as well. None when refused.
std::optional<QString> normaliseBackupPanelAddress(const QString& typed);

// The address as the settings row shows it: without "http://" or "https://",
// "未设置" when empty.
QString backupPanelAddressLabel(const QString& address);

}  // namespace tovira
