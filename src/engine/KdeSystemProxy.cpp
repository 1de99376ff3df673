/*
 * Reads and writes the desktop's proxy keys through its command line config tools, then tells
 * running programs to reload them. Each command is built by a small helper that picks the
 * installed tool and adds the file, group and key. The coroutines run these commands at once,
 * while the fatal-signal restore receives them as data to run later. A key without a value is
 * deleted when written and comes back as no value when read.
 */
#include "engine/KdeSystemProxy.h"

#include "engine/ProcessRunner.h"

namespace tovira {
namespace {

const QString kType = QStringLiteral("ProxyType");
const QString kHttp = QStringLiteral("httpProxy");
const QString kHttps = QStringLiteral("httpsProxy");
const QString kNoProxy = QStringLiteral("NoProxyFor");
// ProxyType 1: the proxies given by hand.
const QString kManual = QStringLiteral("1");

// Plasma 6 names its tools after itself; Plasma 5's do the same work.
QString configTool(const char* verb)
{
    // Looked up anew on each call, and separately for reading and writing: "read" tries
    // kreadconfig6, then kreadconfig5.
    for (const char* version : {"6", "5"}) {
        const QString name =
            QStringLiteral("k%1config%2").arg(QLatin1String(verb), QLatin1String(version));
        if (!ProcessRunner::resolve(name).isEmpty())
            return name;
    }
    // With neither installed a name is still returned, so running it fails and is reported like
    // any other failed command.
    return QStringLiteral("k%1config5").arg(QLatin1String(verb));
}

QStringList keyArguments(const QString& key)
{
    // The key comes last because writeCommand() appends the value, or "--delete", right behind it.
    return {QStringLiteral("--file"),  QStringLiteral("kioslaverc"),
            QStringLiteral("--group"), QStringLiteral("Proxy Settings"),
            QStringLiteral("--key"),   key};
}

QString localProxy()
{
    // A space, not a colon, stands between host and port: this is the form kioslaverc stores.
    return QStringLiteral("http://%1 %2").arg(QLatin1String(kLocalProxyHost)).arg(kLocalProxyPort);
}

SystemCommand readCommand(const QString& key)
{
    return {configTool("read"), keyArguments(key)};
}

SystemCommand writeCommand(const QString& key, const std::optional<QString>& value)
{
    QStringList arguments = keyArguments(key);
    if (value)
        arguments << *value;
    else
        arguments << QStringLiteral("--delete");
    return {configTool("write"), arguments};
}

// Running programs reread kioslaverc on this signal; without a session bus
// they read it at their next start.
SystemCommand announceCommand()
{
    return {QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--type=signal"),
             QStringLiteral("/KIO/Scheduler"),
             QStringLiteral("org.kde.KIO.Scheduler.reparseSlaveConfiguration"),
             QStringLiteral("string:")}};
}

// Called only after a command has failed, so it always returns a text; with nothing on standard
// error the exit code has to do.
QString failureOf(const ProcessResult& result)
{
    if (!result.started || result.crashed)
        return result.error;
    const QString error = QString::fromLocal8Bit(result.standardError).trimmed();
    return error.isEmpty() ? QStringLiteral("exit code %1").arg(result.exitCode) : error;
}

}  // namespace

QString KdeSystemProxy::desktop() const
{
    return QStringLiteral("kde");
}

QStringList KdeSystemProxy::keptKeys() const
{
    return {kType, kHttp, kHttps, kNoProxy};
}

QList<SystemProxy::Entry> KdeSystemProxy::ownValues() const
{
    // The type goes last, so the manual mode is switched on only after the addresses and the
    // bypass list are in place.
    return {{kHttp, localProxy()},
            {kHttps, localProxy()},
            {kNoProxy, proxyBypassHosts().join(QLatin1Char(','))},
            {kType, kManual}};
}

SystemProxy::Entry KdeSystemProxy::offValue() const
{
    // Type 0 means no proxy. The addresses stay in the file, unused.
    return {kType, QStringLiteral("0")};
}

QCoro::Task<SystemProxy::Read> KdeSystemProxy::readValue(QString key)
{
    const SystemCommand read = readCommand(key);
    const ProcessResult result = co_await ProcessRunner::run(read.program, read.arguments);
    if (!result.succeeded())
        co_return Read{false, std::nullopt, failureOf(result)};
    const QString value = QString::fromUtf8(result.standardOutput).trimmed();
    // The tool prints nothing for a missing key, so empty output becomes no value, and writing
    // that back deletes the key rather than storing an empty text.
    co_return Read{true, value.isEmpty() ? Value() : Value(value), {}};
}

QCoro::Task<ErrorText> KdeSystemProxy::writeValue(QString key, Value value)
{
    const SystemCommand write = writeCommand(key, value);
    const ProcessResult result = co_await ProcessRunner::run(write.program, write.arguments);
    // Unlike in the GNOME class, the command's success alone decides; warnings on standard error
    // do not fail a write.
    if (result.succeeded())
        co_return std::nullopt;
    co_return failureOf(result);
}

QCoro::Task<> KdeSystemProxy::announce()
{
    const SystemCommand command = announceCommand();
    // The result is dropped: the settings are already written, and a missing bus only delays when
    // programs see them.
    co_await ProcessRunner::run(command.program, command.arguments);
}

QList<SystemProxy::Entry> KdeSystemProxy::ownMarks() const
{
    // The HTTPS address and the bypass list are left out, so a change to those alone does not make
    // the setting someone else's.
    return {{kType, kManual}, {kHttp, localProxy()}};
}

QCoro::Task<bool> KdeSystemProxy::isOwn()
{
    co_return co_await readsAs(ownMarks());
}

std::optional<FatalSignalRestore> KdeSystemProxy::restoreOnFatalSignal(const KeptValues& kept) const
{
    // The tool names are looked up here, while the process is healthy, since a signal handler
    // could not do it.
    FatalSignalRestore restore = commandRestore(ownMarks(), kept, readCommand, writeCommand);
    // Placed in `afterwards`, where a failure or a missing dbus-send does not stop the put-back.
    restore.afterwards.append(announceCommand());
    return restore;
}

}  // namespace tovira
