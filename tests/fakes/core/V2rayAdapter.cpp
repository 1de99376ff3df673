// Runs Debian's v2ray where the program expects its core: `xray run -c FILE`.
//
// v2ray gets a copy of the configuration without the keys it lacks
// (V2rayConfig.h) and replaces this process, so that the program's process
// id, signals and exit are v2ray's.
//
// Environment:
//   TOVIRA_V2RAY_ACCESS_LOG  v2ray's access log: one line per connection it accepts
#include "V2rayConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <unistd.h>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || args[1] != QLatin1String("run") || args[2] != QLatin1String("-c")) {
        std::fprintf(stderr, "usage: xray run -c config.json\n");
        return 2;
    }
    const QString v2ray = QStandardPaths::findExecutable(QStringLiteral("v2ray"));
    QFile source(args[3]);
    if (v2ray.isEmpty() || !source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Failed to start: v2ray or the configuration is missing\n");
        return 23;
    }
    QJsonObject adapted = adaptForV2ray(QJsonDocument::fromJson(source.readAll()).object());
    QJsonObject log = adapted.value(QStringLiteral("log")).toObject();
    const QString accessLog = qEnvironmentVariable("TOVIRA_V2RAY_ACCESS_LOG");
    if (!accessLog.isEmpty())
        log.insert(QStringLiteral("access"), accessLog);
    log.insert(QStringLiteral("loglevel"), QStringLiteral("warning"));
    adapted.insert(QStringLiteral("log"), log);
    const QString copy = args[3] + QStringLiteral(".v2ray.json");
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(adapted).toJson()) < 0 ||
        !out.flush()) {
        std::fprintf(stderr, "Failed to start: cannot write %s\n", qPrintable(copy));
        return 23;
    }
    out.close();
    const QByteArray program = v2ray.toLocal8Bit();
    const QByteArray config = copy.toLocal8Bit();
    ::execl(program.constData(), "v2ray", "-config", config.constData(), nullptr);
    std::perror("Failed to start: exec v2ray");
    return 23;
}
