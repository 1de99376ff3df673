#include "engine/GnomeSystemProxy.h"

#include "engine/ProcessRunner.h"

namespace tovira {
namespace {

const QString kCommand = QStringLiteral("gsettings");
const QString kProxySchema = QStringLiteral("org.gnome.system.proxy");

QString quoted(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QStringList setKey(const QString& schema, const QString& key, const QString& value)
{
    return {QStringLiteral("set"), schema, key, value};
}

QStringList getKey(const QString& schema, const QString& key)
{
    return {QStringLiteral("get"), schema, key};
}

QString modeValue(const char* mode)
{
    return quoted(QLatin1String(mode));
}

}  // namespace

QString GnomeSystemProxy::ignoreHostsValue()
{
    QStringList hosts = proxyOverrideList().split(QLatin1Char(';'));
    for (QString& host : hosts) host = quoted(host);
    return QLatin1Char('[') + hosts.join(QLatin1String(", ")) + QLatin1Char(']');
}

QCoro::Task<ErrorText> GnomeSystemProxy::runGsettings(QStringList arguments)
{
    // A missing "gsettings" is a failure like any other: nothing would point
    // the desktop at the tunnel, so the connect must not pass as done.
    const ProcessResult result = co_await ProcessRunner::run(kCommand, arguments);
    if (result.succeeded())
        co_return std::nullopt;
    if (!result.started || result.crashed)
        co_return result.error;
    co_return QString::fromLocal8Bit(result.standardError).trimmed();
}

QCoro::Task<ErrorText> GnomeSystemProxy::set()
{
    const QString host = quoted(QLatin1String(kLocalProxyHost));
    const QString port = QString::number(kLocalProxyPort);
    // The mode goes last so the desktop never follows a half-written setting.
    const QList<QStringList> steps{
        setKey(kProxySchema + QLatin1String(".http"), QStringLiteral("host"), host),
        setKey(kProxySchema + QLatin1String(".http"), QStringLiteral("port"), port),
        setKey(kProxySchema + QLatin1String(".https"), QStringLiteral("host"), host),
        setKey(kProxySchema + QLatin1String(".https"), QStringLiteral("port"), port),
        setKey(kProxySchema, QStringLiteral("ignore-hosts"), ignoreHostsValue()),
        setKey(kProxySchema, QStringLiteral("mode"), modeValue("manual"))};
    for (const QStringList& step : steps) {
        const ErrorText error = co_await runGsettings(step);
        if (error)
            co_return error;
    }
    co_return std::nullopt;
}

QCoro::Task<ErrorText> GnomeSystemProxy::clear()
{
    return runGsettings(setKey(kProxySchema, QStringLiteral("mode"), modeValue("none")));
}

QCoro::Task<bool> GnomeSystemProxy::isOwn()
{
    if (ProcessRunner::resolve(kCommand).isEmpty())
        co_return false;
    const QString http = kProxySchema + QLatin1String(".http");
    const QList<std::pair<QStringList, QString>> expected{
        {getKey(kProxySchema, QStringLiteral("mode")), modeValue("manual")},
        {getKey(http, QStringLiteral("host")), quoted(QLatin1String(kLocalProxyHost))},
        {getKey(http, QStringLiteral("port")), QString::number(kLocalProxyPort)}};
    for (const auto& [arguments, value] : expected) {
        const ProcessResult result = co_await ProcessRunner::run(kCommand, arguments);
        if (!result.succeeded() || QString::fromUtf8(result.standardOutput).trimmed() != value)
            co_return false;
    }
    co_return true;
}

}  // namespace tovira
