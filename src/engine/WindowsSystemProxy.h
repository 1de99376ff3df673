#pragma once

#include "engine/SystemProxy.h"

namespace tovira {

// The per-user Internet Settings of Windows, written with "reg" and announced to
// running programs through WinINet from a hidden PowerShell.
class WindowsSystemProxy : public SystemProxy {
public:
    static QString internetSettingsKey();
    // The script that makes WinINet reload its settings.
    static QString refreshScript();

    QCoro::Task<ErrorText> set() override;
    QCoro::Task<ErrorText> clear() override;
    QCoro::Task<bool> isOwn() override;

    // Runs "reg"; fails with its trimmed standard error when it exits non-zero.
    static QCoro::Task<ErrorText> runReg(QStringList arguments);
    // Never fails: without it the values are written but not yet noticed.
    static QCoro::Task<> refreshInternetSettings();
};

}  // namespace tovira
