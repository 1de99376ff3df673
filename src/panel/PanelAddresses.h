#pragma once

#include "panel/HttpRequest.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tovira {

// Removes one trailing "/" (only one).
QString trimTrailingSlash(const QString& address);

// The stored `backup_panel`, the third candidate base address; empty at start.
QString backupPanelAddress();
void setBackupPanelAddress(const QString& address);

// The built-in address, the second built-in one and the backup address, each
// without its trailing "/", empty and repeated entries left out. The first entry
// is always the built-in address. Computed anew on every call.
QStringList panelBaseAddresses();

// Position of the current base address. It only moves forward and survives
// between calls, so later calls start at the address that last worked.
int baseAddressIndex();
void setBaseAddressIndex(int index);

// The base address at baseAddressIndex, modulo the list's length.
QString currentPanelBase();

// The current base address + "/api/v1" + path, with the query when given.
QUrl panelApiUri(const QString& path, const FormFields& query = {});

}  // namespace tovira
