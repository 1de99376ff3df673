#include "engine/WindowsSystemProxy.h"

#include "engine/ProcessRunner.h"

namespace tovira {
namespace {

QStringList addValue(const QString& name, const QString& type, const QString& data)
{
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

QString localProxyAddress()
{
    return QStringLiteral("%1:%2").arg(QLatin1String(kLocalProxyHost)).arg(kLocalProxyPort);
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
    if (!result.started || result.crashed)
        co_return result.error;
    co_return QString::fromLocal8Bit(result.standardError).trimmed();
}

QCoro::Task<> WindowsSystemProxy::refreshInternetSettings()
{
    const QStringList arguments{QStringLiteral("-NoProfile"),   QStringLiteral("-NonInteractive"),
                                QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"),
                                QStringLiteral("-Command"),     refreshScript()};
    co_await ProcessRunner::run(QStringLiteral("powershell"), arguments);
}

QCoro::Task<ErrorText> WindowsSystemProxy::set()
{
    const QList<QStringList> steps{
        addValue(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("1")),
        addValue(QStringLiteral("ProxyServer"), QStringLiteral("REG_SZ"), localProxyAddress()),
        addValue(QStringLiteral("ProxyOverride"), QStringLiteral("REG_SZ"), proxyOverrideList())};
    for (const QStringList& step : steps) {
        const ErrorText error = co_await runReg(step);
        if (error)
            co_return error;
    }
    co_await refreshInternetSettings();
    co_return std::nullopt;
}

QCoro::Task<ErrorText> WindowsSystemProxy::clear()
{
    const ErrorText error = co_await runReg(
        addValue(QStringLiteral("ProxyEnable"), QStringLiteral("REG_DWORD"), QStringLiteral("0")));
    if (error)
        co_return error;
    co_await refreshInternetSettings();
    co_return std::nullopt;
}

QCoro::Task<bool> WindowsSystemProxy::isOwn()
{
    const auto reg = QStringLiteral("reg");
    const ProcessResult server =
        co_await ProcessRunner::run(reg, queryValue(QStringLiteral("ProxyServer")));
    const ProcessResult enable =
        co_await ProcessRunner::run(reg, queryValue(QStringLiteral("ProxyEnable")));
    co_return server.standardOutput.contains(localProxyAddress().toLatin1()) &&
        enable.standardOutput.contains("0x1");
}

}  // namespace tovira
