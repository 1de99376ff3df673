#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace tovira::test {

// A session bus of its own, with the desktop's dconf service behind it, so
// that the real "gsettings" reads and writes a private settings database and
// never the user's.
class DconfSession {
public:
    DconfSession();
    ~DconfSession();

    // Starts the bus; false when "dbus-daemon" is missing or did not start.
    bool start();
    // What a program needs to reach these settings.
    QProcessEnvironment environment() const;
    // Points this process (and so every command it starts) at the session.
    void enter() const;
    // Turns every key of the schemas under org.gnome.system.proxy to its default.
    bool resetProxySettings() const;

    // The real "gsettings" on this session; keys are "schema key".
    QString get(const QString& key) const;
    bool set(const QString& key, const QString& value) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_bus;
    QString m_address;
};

}  // namespace tovira::test
