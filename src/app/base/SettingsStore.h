#pragma once

#include "app/base/CredentialStore.h"
#include "app/base/JsonFile.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tovira {

// The persistent key-value store of the program's settings: text, bool and
// string-list values kept in one JSON file in the per-user application-support
// folder. A value of another type than asked for reads as absent, so settings
// written by another build fall back to their defaults. Secrets go to the
// credential store instead of the file.
class SettingsStore {
public:
    SettingsStore(QString filePath, std::unique_ptr<CredentialStore> secrets);

    // The process-wide store, created on first use.
    static SettingsStore& instance();
    // Replaces the process-wide store (tests).
    static void setInstance(std::unique_ptr<SettingsStore> store);
    static QString defaultFilePath();

    std::optional<QString> text(const QString& key) const;
    std::optional<bool> flag(const QString& key) const;
    std::optional<QStringList> stringList(const QString& key) const;

    // Each write saves the whole file atomically with every value the store
    // knows; false when it could not be saved (also when the file exists but
    // cannot be read at that moment), in which case the stored values stay.
    bool setText(const QString& key, const QString& value);
    bool setFlag(const QString& key, bool value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);

    // Replaces how the file is read (tests: a file that cannot be read for a
    // moment, which a process with every right cannot otherwise meet).
    using FileReader = std::function<JsonFileContent(const QString& path)>;
    void setFileReader(FileReader reader) { m_readFile = std::move(reader); }

    CredentialStore& secrets() { return *m_secrets; }
    const QString& filePath() const { return m_filePath; }

private:
    const QJsonObject& values() const;
    bool store(const QString& key, const std::optional<QJsonValue>& value);

    QString m_filePath;
    std::unique_ptr<CredentialStore> m_secrets;
    mutable std::optional<QJsonObject> m_values;
    FileReader m_readFile = readJsonObjectFileChecked;
};

// For setters whose wait fails when the store could not be written.
void requireStored(bool stored, const QString& key);

}  // namespace tovira
