#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tovira {

// An operation's failure text, none on success.
using ErrorText = std::optional<QString>;

// The address that the system proxy points at while connected: the core's
// local HTTP inbound.
inline constexpr char kLocalProxyHost[] = "127.0.0.1";
inline constexpr int kLocalProxyPort = 17891;

// Hosts that bypass the system proxy, in the system's own notation.
QString proxyOverrideList();

// The user's system-wide proxy setting. One implementation per desktop, picked
// when the program is built; all of them run the desktop's standard commands.
class SystemProxy {
public:
    virtual ~SystemProxy();

    // Points the system proxy at 127.0.0.1:17891.
    virtual QCoro::Task<ErrorText> set() = 0;
    // Turns the system proxy off; the server and bypass values stay.
    virtual QCoro::Task<ErrorText> clear() = 0;
    // True when the system proxy is on and points at our address; a failure to
    // ask counts as false.
    virtual QCoro::Task<bool> isOwn() = 0;
};

// The implementation of the desktop this program was built for.
SystemProxy& platformSystemProxy();
// Lets tests run another desktop's implementation; nullptr restores the built one.
void setPlatformSystemProxy(SystemProxy* proxy);

QCoro::Task<ErrorText> setSystemProxy();
QCoro::Task<ErrorText> clearSystemProxy();
QCoro::Task<bool> isOwnSystemProxy();

// Clears the system proxy (errors ignored), waits 300 ms and ends the program
// with exit code 0. Used by a forced update.
QCoro::Task<> clearProxyAndExit();

}  // namespace tovira
