/*
 * Reads, writes and deletes the per-user proxy values in the Windows registry by running the reg
 * tool, and has a PowerShell script make WinINet reload them. A value travels as one text of type,
 * space and data: readValue() builds it through parseQueryLine(), and writeValue() splits it again
 * at the first space. The class holds no state of its own and hands its keys and values to the
 * SystemProxy base through the overrides. announce() belongs after the writes, because the reload
 * takes what the registry holds at that moment.
 */
#include "engine/WindowsSystemProxy.h"

#include "engine/ProcessRunner.h"

#include <QRegularExpression>

namespace tovira {
namespace {

const QString kEnable = QStringLiteral("ProxyEnable");
const QString kServer = QStringLiteral("ProxyServer");
const QString kOverride = QStringLiteral("ProxyOverride");

QStringList addValue(const QString& name, const QString& type, const QString& data)
{
    // With /f reg overwrites an existing value without asking; otherwise it would wait for an
    // answer at its prompt.
    return {QStringLiteral("add"), WindowsSystemProxy::internetSettingsKey(),
            QStringLiteral("/v"),  name,
            QStringLiteral("/t"),  type,
            QStringLiteral("/d"),  data,
            QStringLiteral("/f")};
}

QStringList queryValue(const QString& name)
{
    return {QStringLiteral("query"), WindowsSystemProxy::internetSettingsKey(),
            QStringLiteral("/v"), name};
}

QStringList deleteValue(const QString& name)
{
    return {QStringLiteral("delete"), WindowsSystemProxy::internetSettingsKey(),
            QStringLiteral("/v"), name, QStringLiteral("/f")};
}

QString localProxyAddress()
{
    return QStringLiteral("%1:%2").arg(QLatin1String(kLocalProxyHost)).arg(kLocalProxyPort);
}

// The "name    type    data" line of a query's answer, as "type data"; a
// number as "reg add" takes it back.
std::optional<QString> parseQueryLine(const QString& output, const QString& name)
{
    // The key's own heading line in the answer has no REG_ type as its second word and so never
    // matches. The data group is optional because an empty string value prints nothing after its
    // type.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+)\\s+(REG_\\w+)(?:\\s+(.*))?$"));
    for (const QString& text : output.split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return that a split at the line feed leaves behind.
        const auto match = line.match(text.trimmed());
        if (!match.hasMatch() || match.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString type = match.captured(2);
        QString data = match.captured(3).trimmed();
        bool isNumber = false;
        // reg prints a number in hex, so "ProxyEnable    REG_DWORD    0x1" becomes "REG_DWORD 1".
        // Data that does not parse as hex stays as printed.
        if (type == QLatin1String("REG_DWORD"))
            if (const uint number = data.toUInt(&isNumber, 16); isNumber)
                data = QString::number(number);
        // The space is added even when the data is empty, so that writeValue() still finds where
        // the type ends.
        return type + QLatin1Char(' ') + data;
    }
    return std::nullopt;
}

}  // namespace

QString WindowsSystemProxy::internetSettingsKey()
{
    return QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
}

QString WindowsSystemProxy::refreshScript()
{
    // Option 39 announces changed settings, option 37 makes WinINet reload them.
    return QStringLiteral(
        "$s='[DllImport(\"wininet.dll\")] public static extern bool "
        "InternetSetOption(System.IntPtr h,int o,System.IntPtr b,int l);'\n"
        "$t=Add-Type -MemberDefinition $s -Name W -Namespace L -PassThru\n"
        "[void]$t::InternetSetOption([System.IntPtr]::Zero,39,[System.IntPtr]::Zero,0)\n"
        "[void]$t::InternetSetOption([System.IntPtr]::Zero,37,[System.IntPtr]::Zero,0)\n");
}

QCoro::Task<ErrorText> WindowsSystemProxy::runReg(QStringList arguments)
{
    const ProcessResult result = co_await ProcessRunner::run(QStringLiteral("reg"), arguments);
    if (result.succeeded())
        co_return std::nullopt;
    // A tool that did not start or crashed may have left no message of its own, so the runner's
    // error is given instead.
    if (!result.started || result.crashed)
        co_return result.error;
    co_return QString::fromLocal8Bit(result.standardError).trimmed();
}

QCoro::Task<> WindowsSystemProxy::refreshInternetSettings()
{
    // Without the user's profile and without prompts, nothing personal can change the script or
    // leave it waiting for input.
    const QStringList arguments{QStringLiteral("-NoProfile"),   QStringLiteral("-NonInteractive"),
                                QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"),
                                QStringLiteral("-Command"),     refreshScript()};
    co_await ProcessRunner::run(QStringLiteral("powershell"), arguments);
}

QString WindowsSystemProxy::desktop() const
{
    return QStringLiteral("windows");
}

QStringList WindowsSystemProxy::keptKeys() const
{
    return {kEnable, kServer, kOverride};
}

QList<SystemProxy::Entry> WindowsSystemProxy::ownValues() const
{
    // Same form as parseQueryLine() returns, with the number in decimal.
    return {{kEnable, QStringLiteral("REG_DWORD 1")},
            {kServer, QStringLiteral("REG_SZ ") + localProxyAddress()},
            {kOverride, QStringLiteral("REG_SZ ") + proxyOverrideList()}};
}

SystemProxy::Entry WindowsSystemProxy::offValue() const
{
    return {kEnable, QStringLiteral("REG_DWORD 0")};
}

// Keeps a missing value apart from a failed read: the first is a successful Read holding nullopt,
// the second carries an error text.
QCoro::Task<SystemProxy::Read> WindowsSystemProxy::readValue(QString key)
{
    const ProcessResult result =
        co_await ProcessRunner::run(QStringLiteral("reg"), queryValue(key));
    if (result.succeeded())
        co_return Read{
            true, parseQueryLine(QString::fromLocal8Bit(result.standardOutput), key), {}};
    // Exit code 1 with nothing on the output: the value is not there.
    if (result.started && !result.crashed && result.exitCode == 1 &&
        result.standardOutput.trimmed().isEmpty())
        co_return Read{true, std::nullopt, {}};
    if (!result.started || result.crashed)
        co_return Read{false, std::nullopt, result.error};
    co_return Read{false, std::nullopt, QString::fromLocal8Bit(result.standardError).trimmed()};
}

QCoro::Task<ErrorText> WindowsSystemProxy::writeValue(QString key, Value value)
{
    if (!value)
        co_return co_await runReg(deleteValue(key));
    // Only the first space separates, so data may contain spaces itself. A value without the type
    // prefix must not be passed in.
    const qsizetype space = value->indexOf(QLatin1Char(' '));
    co_return co_await runReg(addValue(key, value->left(space), value->mid(space + 1)));
}

QCoro::Task<> WindowsSystemProxy::announce()
{
    return refreshInternetSettings();
}

// Requires both our address in ProxyServer and the proxy switched on. XrayEngine clears a leftover
// setting at preparation only when this holds, so a proxy with another address is left alone.
QCoro::Task<bool> WindowsSystemProxy::isOwn()
{
    const auto reg = QStringLiteral("reg");
    const ProcessResult server = co_await ProcessRunner::run(reg, queryValue(kServer));
    const ProcessResult enable = co_await ProcessRunner::run(reg, queryValue(kEnable));
    co_return server.standardOutput.contains(localProxyAddress().toLatin1()) &&
        enable.standardOutput.contains("0x1");
}

}  // namespace tovira
