#pragma once

#include "engine/SystemProxy.h"

namespace tovira {

// The GNOME desktop's proxy settings (org.gnome.system.proxy), written with
// "gsettings". HTTP and HTTPS both go to the local inbound, as the single proxy
// server of Windows does. Without "gsettings" setting fails (the connect must
// not pass as done with no system proxy set) and nothing counts as our own.
// Keys are named "schema key", as the command takes them.
class GnomeSystemProxy : public SystemProxy {
public:
    QCoro::Task<bool> isOwn() override;

    // The bypass list as a GVariant string array.
    static QString ignoreHostsValue();

protected:
    QString desktop() const override;
    QStringList keptKeys() const override;
    QList<Entry> ownValues() const override;
    Entry offValue() const override;
    QCoro::Task<Read> readValue(QString key) override;
    QCoro::Task<ErrorText> writeValue(QString key, Value value) override;
    std::optional<FatalSignalRestore> restoreOnFatalSignal(const KeptValues& kept) const override;

private:
    // The values that make the setting ours.
    QList<Entry> ownMarks() const;
};

}  // namespace tovira
