/*
 * Builds "gsettings" command lines and runs them to read, set and clear the desktop's proxy.
 * Values travel in the tool's own text form, quotes included, from reading through comparison to
 * writing, so they are never unpacked. The same two command builders serve the coroutines and the
 * fatal-signal restore, which keeps both roads in step. A value that is absent stands for a reset
 * of the key.
 */
#include "engine/GnomeSystemProxy.h"

#include "engine/ProcessRunner.h"

namespace tovira {
namespace {

const QString kCommand = QStringLiteral("gsettings");

QString quoted(QString text)
{
    // Backslashes go first: done second, this would double the ones just added before quotes. The
    // text it's becomes 'it\'s'.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString proxyKey(const char* schema, const char* key)
{
    // An empty schema names the parent: "org.gnome.system.proxy mode", against
    // "org.gnome.system.proxy.http host". The single space is what command() splits on, so neither
    // part may contain one.
    QString name = QStringLiteral("org.gnome.system.proxy");
    if (*schema)
        name += QLatin1Char('.') + QLatin1String(schema);
    return name + QLatin1Char(' ') + QLatin1String(key);
}

const QString kMode = proxyKey("", "mode");
const QString kHttpHost = proxyKey("http", "host");
const QString kHttpPort = proxyKey("http", "port");

// "schema key" as the command's two arguments, after the verb.
QStringList command(const char* verb, const QString& key)
{
    return QStringList{QLatin1String(verb)} + key.split(QLatin1Char(' '));
}

SystemCommand readCommand(const QString& key)
{
    return {kCommand, command("get", key)};
}

SystemCommand writeCommand(const QString& key, const std::optional<QString>& value)
{
    // A reset drops the stored value, so the key reads as its default again. A value given must
    // already be quoted where its type is a string.
    return {kCommand, value ? command("set", key) << *value : command("reset", key)};
}

// Returns no value for success. Any text on standard error counts as a failure, even with exit
// code 0.
ErrorText failureOf(const ProcessResult& result)
{
    if (!result.started || result.crashed)
        return result.error;
    const QString error = QString::fromLocal8Bit(result.standardError).trimmed();
    // A write it could not commit still ends with 0, with only a warning.
    if (result.exitCode != 0 || !error.isEmpty())
        return error.isEmpty() ? QStringLiteral("gsettings: exit code %1").arg(result.exitCode)
                               : error;
    return std::nullopt;
}

}  // namespace

QString GnomeSystemProxy::ignoreHostsValue()
{
    // Each host is quoted on its own before joining, so two hosts a and b give ['a', 'b'].
    QStringList hosts = proxyBypassHosts();
    for (QString& host : hosts) host = quoted(host);
    return QLatin1Char('[') + hosts.join(QLatin1String(", ")) + QLatin1Char(']');
}

QString GnomeSystemProxy::desktop() const
{
    return QStringLiteral("gnome");
}

QStringList GnomeSystemProxy::keptKeys() const
{
    // Covers more than ownValues() writes: the SOCKS keys and the autoconfig address are kept as
    // well.
    return {kMode,
            kHttpHost,
            kHttpPort,
            proxyKey("https", "host"),
            proxyKey("https", "port"),
            proxyKey("socks", "host"),
            proxyKey("socks", "port"),
            proxyKey("", "ignore-hosts"),
            proxyKey("", "autoconfig-url")};
}

QList<SystemProxy::Entry> GnomeSystemProxy::ownValues() const
{
    const QString host = quoted(QLatin1String(kLocalProxyHost));
    // The port is a number in the schema, so it goes without quotes, unlike the host.
    const QString port = QString::number(kLocalProxyPort);
    // The mode goes last so the desktop never follows a half-written setting.
    return {{kHttpHost, host},
            {kHttpPort, port},
            {proxyKey("https", "host"), host},
            {proxyKey("https", "port"), port},
            {proxyKey("", "ignore-hosts"), ignoreHostsValue()},
            {kMode, quoted(QStringLiteral("manual"))}};
}

SystemProxy::Entry GnomeSystemProxy::offValue() const
{
    // Only the mode changes; the host and port keys keep what they hold.
    return {kMode, quoted(QStringLiteral("none"))};
}

QCoro::Task<SystemProxy::Read> GnomeSystemProxy::readValue(QString key)
{
    const SystemCommand read = readCommand(key);
    const ProcessResult result = co_await ProcessRunner::run(read.program, read.arguments);
    if (!result.succeeded())
        co_return Read{false, std::nullopt, failureOf(result).value_or(QString())};
    // Only the surrounding white space goes. The quotes stay, since ownMarks() is written with
    // them.
    co_return Read{true, QString::fromUtf8(result.standardOutput).trimmed(), {}};
}

QCoro::Task<ErrorText> GnomeSystemProxy::writeValue(QString key, Value value)
{
    // A missing "gsettings" is a failure like any other: nothing would point
    // the desktop at the tunnel, so the connect must not pass as done.
    const SystemCommand write = writeCommand(key, value);
    const ProcessResult result = co_await ProcessRunner::run(write.program, write.arguments);
    co_return failureOf(result);
}

QList<SystemProxy::Entry> GnomeSystemProxy::ownMarks() const
{
    // A subset of ownValues(): the HTTPS keys and the bypass list take no part in deciding whose
    // setting it is.
    return {{kMode, quoted(QStringLiteral("manual"))},
            {kHttpHost, quoted(QLatin1String(kLocalProxyHost))},
            {kHttpPort, QString::number(kLocalProxyPort)}};
}

std::optional<FatalSignalRestore> GnomeSystemProxy::restoreOnFatalSignal(
    const KeptValues& kept) const
{
    return commandRestore(ownMarks(), kept, readCommand, writeCommand);
}

QCoro::Task<bool> GnomeSystemProxy::isOwn()
{
    // Looks for the tool first, so no read is started when it is missing.
    if (ProcessRunner::resolve(kCommand).isEmpty())
        co_return false;
    co_return co_await readsAs(ownMarks());
}

}  // namespace tovira
