/*
 * Runs a private D-Bus session and the real gsettings command against it. start() lays out the
 * directories, launches dbus-daemon and reads its address; environment() turns that address and
 * those directories into variables, which get(), set() and resetProxySettings() hand to a new
 * gsettings process per command. start() must therefore have succeeded before the rest is used.
 */
#include "support/DconfSession.h"

#include <QDir>
#include <QFile>

namespace tovira::test {
namespace {

// Succeeds only if the command ends within 10 s with exit code 0 and a silent stderr, so a mere
// warning counts as failure. The output is returned in either case, and ok must not be null.
QString runGsettings(const QProcessEnvironment& environment, QStringList arguments, bool* ok)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("gsettings"), arguments);
    const bool ended = process.waitForFinished(10000);
    *ok = ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
          process.readAllStandardError().isEmpty();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

DconfSession::DconfSession() = default;

DconfSession::~DconfSession()
{
    // Null if start() was never called. Waiting here lets the daemon end before m_dir removes the
    // directory with its socket.
    if (m_bus) {
        m_bus->terminate();
        m_bus->waitForFinished(5000);
    }
}

bool DconfSession::start()
{
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(m_dir.filePath(QStringLiteral("config")));
    m_bus = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    m_bus->setProcessEnvironment(environment);
    // With --nofork the daemon stays our child, so terminate() reaches it. Services it activates
    // inherit the environment set above and so use the private directories.
    m_bus->start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1"),
                  QStringLiteral("--address=unix:path=") + runtime + QStringLiteral("/bus")});
    if (!m_bus->waitForStarted(10000))
        return false;
    // Ends on a full line, on 10 s of silence or when the daemon exits; in the last two cases an
    // empty address makes start() return false.
    while (!m_bus->canReadLine() && m_bus->waitForReadyRead(10000)) {
    }
    m_address = QString::fromUtf8(m_bus->readLine()).trimmed();
    return !m_address.isEmpty();
}

QProcessEnvironment DconfSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       m_dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("dconf"));
    return environment;
}

void DconfSession::enter() const
{
    const QProcessEnvironment session = environment();
    for (const char* name :
         {"DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "GSETTINGS_BACKEND"})
        qputenv(name, session.value(QLatin1String(name)).toUtf8());
}

bool DconfSession::resetProxySettings() const
{
    bool allOk = true;
    for (const char* schema : {"", ".http", ".https", ".socks", ".ftp"}) {
        bool ok = false;
        runGsettings(environment(),
                     {QStringLiteral("reset-recursively"),
                      QStringLiteral("org.gnome.system.proxy") + QLatin1String(schema)},
                     &ok);
        // A failure is remembered but does not end the loop, so the remaining schemas are still
        // reset.
        allOk = allOk && ok;
    }
    return allOk;
}

QString DconfSession::get(const QString& key) const
{
    bool ok = false;
    return runGsettings(environment(), QStringList{QStringLiteral("get")} + key.split(' '), &ok);
}

bool DconfSession::set(const QString& key, const QString& value) const
{
    bool ok = false;
    // Only the key is split at its space; value is appended whole, so a list such as ['a', 'b']
    // stays one argument.
    runGsettings(environment(), QStringList{QStringLiteral("set")} + key.split(' ') << value, &ok);
    return ok;
}

}  // namespace tovira::test
