#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

// Where secrets (the panel token) live: the platform's credential store, never
// the plain settings file.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};

// Keeps secrets in memory only; used by tests.
class MemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

    bool failWrites = false;
    QHash<QString, QString> values;
};

// Windows Credential Manager or the Secret Service through QtKeychain. Where no
// credential store answers (a headless machine), secrets go to a JSON file
// readable by the user alone.
class KeychainCredentialStore : public CredentialStore {
public:
    KeychainCredentialStore(QString service, QString fallbackFile);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    std::optional<QString> readFallback(const QString& key) const;
    bool writeFallback(const QString& key, const std::optional<QString>& value) const;

    QString m_service;
    QString m_fallbackFile;
};

}  // namespace tovira
