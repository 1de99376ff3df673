#pragma once

#include "engine/SystemProxy.h"

namespace tovira {

// The Plasma desktop's proxy settings: the "Proxy Settings" group of
// kioslaverc, written with "kwriteconfig6" (or "kwriteconfig5") and announced
// to running programs over D-Bus. An empty value is one that is not there.
class KdeSystemProxy : public SystemProxy {
public:
    QCoro::Task<bool> isOwn() override;

protected:
    QString desktop() const override;
    QStringList keptKeys() const override;
    QList<Entry> ownValues() const override;
    Entry offValue() const override;
    QCoro::Task<Read> readValue(QString key) override;
    QCoro::Task<ErrorText> writeValue(QString key, Value value) override;
    QCoro::Task<> announce() override;
    std::optional<FatalSignalRestore> restoreOnFatalSignal(const KeptValues& kept) const override;

private:
    // The values that make the setting ours.
    QList<Entry> ownMarks() const;
};

}  // namespace tovira
