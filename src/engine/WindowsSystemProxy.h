#pragma once

#include "engine/SystemProxy.h"

namespace tovira {

// The per-user Internet Settings of Windows, written with "reg" and announced to
// running programs through WinINet from a hidden PowerShell. A value is kept as
// its type and data, "REG_DWORD 1" or "REG_SZ host:port".
class WindowsSystemProxy : public SystemProxy {
public:
    static QString internetSettingsKey();
    // The script that makes WinINet reload its settings.
    static QString refreshScript();

    QCoro::Task<bool> isOwn() override;

    // Runs "reg"; fails with its trimmed standard error when it exits non-zero.
    static QCoro::Task<ErrorText> runReg(QStringList arguments);
    // Never fails: without it the values are written but not yet noticed.
    static QCoro::Task<> refreshInternetSettings();

protected:
    QString desktop() const override;
    QStringList keptKeys() const override;
    QList<Entry> ownValues() const override;
    Entry offValue() const override;
    QCoro::Task<Read> readValue(QString key) override;
    QCoro::Task<ErrorText> writeValue(QString key, Value value) override;
    QCoro::Task<> announce() override;
};

}  // namespace tovira
