#pragma once

#include <QHash>
#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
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

// Keeps secrets in memory only; used by tests. The switches stand for an
// outage of the store: writes and removals fail, reads find nothing.
class MemoryCredentialStore : public CredentialStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

    bool failWrites = false;
    bool failReads = false;
    QHash<QString, QString> values;
};

// The platform's credential store through QtKeychain (Windows Credential
// Manager, the Secret Service), nothing else.
class QtKeychainStore : public CredentialStore {
public:
    explicit QtKeychainStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QString m_service;
};

// The keychain, with a JSON file readable by the user alone for the times it
// does not answer (a headless machine, a locked keyring). The two hold one
// truth: an entry in the file is newer than the keychain (a value written
// while the keychain failed, or a removal it still owes, kept as null and
// retried on every read); without an entry the keychain holds the secret. A
// keychain that does not answer within 3 s counts as failed: a read finds
// nothing there, a write or a removal goes to the file.
class KeychainCredentialStore : public CredentialStore {
public:
    KeychainCredentialStore(QString service, QString fallbackFile);
    KeychainCredentialStore(std::unique_ptr<CredentialStore> keychain, QString fallbackFile);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    // Sets the file's entry: a text, null (a removal owed), or none (no entry).
    bool writeFallback(const QString& key, const std::optional<QJsonValue>& entry) const;

    std::unique_ptr<CredentialStore> m_keychain;
    QString m_fallbackFile;
    // How long a call waits for the keychain before it counts as failed.
    std::chrono::milliseconds m_answerLimit{3000};
};

}  // namespace tovira
