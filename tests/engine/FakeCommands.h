#pragma once

#include "engine/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

// Points the command runner at the stand-in "reg", "powershell" and
// "gsettings", which keep their values in a file and record every call.
class FakeCommands {
public:
    FakeCommands()
    {
        tovira::ProcessRunner::setSearchPath({folder()});
        qputenv("TOVIRA_FAKE_COMMAND_LOG", logPath().toUtf8());
        qputenv("TOVIRA_FAKE_COMMAND_STATE", statePath().toUtf8());
        qunsetenv("TOVIRA_FAKE_COMMAND_FAIL");
        qunsetenv("TOVIRA_FAKE_COMMAND_DELAY_MS");
    }
    ~FakeCommands()
    {
        tovira::ProcessRunner::setSearchPath({});
        qunsetenv("TOVIRA_FAKE_COMMAND_FAIL");
        qunsetenv("TOVIRA_FAKE_COMMAND_DELAY_MS");
    }

    static QString folder()
    {
        return qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/commands");
    }

    // Makes every call whose "name arg..." text contains `text` fail.
    void failOn(const QString& text) { qputenv("TOVIRA_FAKE_COMMAND_FAIL", text.toUtf8()); }
    // Makes every call take this long.
    void delayBy(int ms) { qputenv("TOVIRA_FAKE_COMMAND_DELAY_MS", QByteArray::number(ms)); }

    // Every call so far, each as [name, args...]; clears the record.
    QList<QStringList> takeCalls()
    {
        QList<QStringList> taken = calls();
        QFile::remove(logPath());
        return taken;
    }
    QList<QStringList> calls() const { return callsBy(std::nullopt); }
    // The calls one process made, by its process id (all of them without one).
    QList<QStringList> callsBy(std::optional<qint64> caller) const
    {
        QList<QStringList> calls;
        QFile file(logPath());
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                const QJsonObject record = QJsonDocument::fromJson(line).object();
                if (caller && record.value(QLatin1String("caller")).toInteger() != *caller)
                    continue;
                QStringList call;
                for (const QJsonValue& part : record.value(QLatin1String("call")).toArray())
                    call.append(part.toString());
                calls.append(call);
            }
        }
        return calls;
    }

    QJsonObject state() const
    {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    void setState(const QJsonObject& state)
    {
        QFile file(statePath());
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(state).toJson());
    }

    // The stored data of a registry value, empty when absent.
    QString registry(const QString& name) const
    {
        return state().value(name).toObject().value(QLatin1String("data")).toString();
    }
    QString gsettings(const QString& schemaAndKey) const
    {
        return state().value(schemaAndKey).toString();
    }

private:
    QString logPath() const { return m_dir.filePath(QStringLiteral("calls.log")); }
    QString statePath() const { return m_dir.filePath(QStringLiteral("state.json")); }

    QTemporaryDir m_dir;
};
