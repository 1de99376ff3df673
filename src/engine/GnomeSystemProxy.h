#pragma once

#include "engine/SystemProxy.h"

namespace tovira {

// The GNOME desktop's proxy settings (org.gnome.system.proxy), written with
// "gsettings". HTTP and HTTPS both go to the local inbound, as the single proxy
// server of Windows does. Without "gsettings" setting fails (the connect must
// not pass as done with no system proxy set) and nothing counts as our own.
class GnomeSystemProxy : public SystemProxy {
public:
    QCoro::Task<ErrorText> set() override;
    QCoro::Task<ErrorText> clear() override;
    QCoro::Task<bool> isOwn() override;

    // The bypass list as a GVariant string array.
    static QString ignoreHostsValue();

private:
    static QCoro::Task<ErrorText> runGsettings(QStringList arguments);
};

}  // namespace tovira
