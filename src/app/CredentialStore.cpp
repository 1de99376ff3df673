/*
 * Keeps secrets either in a hash in memory or in the system keychain with a JSON file behind it.
 * The keychain store runs one QtKeychain job per call and lets its error code decide whether the
 * file takes part. Reads turn to the file after any keychain error, while writes do so only for
 * the errors that keychainUnavailable lists.
 */
#include "app/CredentialStore.h"

#include "app/JsonFile.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace tovira {

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString key)
{
    // Tells a missing key (none) from a key stored with an empty value.
    if (!values.contains(key))
        co_return std::nullopt;
    co_return values.value(key);
}

QCoro::Task<bool> MemoryCredentialStore::write(QString key, QString value)
{
    if (failWrites)
        co_return false;
    values.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemoryCredentialStore::remove(QString key)
{
    if (failWrites)
        co_return false;
    values.remove(key);
    co_return true;
}

KeychainCredentialStore::KeychainCredentialStore(QString service, QString fallbackFile)
    : m_service(std::move(service)), m_fallbackFile(std::move(fallbackFile))
{
}

namespace {

// Runs a keychain job to its end; answers its error code.
QCoro::Task<QKeychain::Error> runJob(QKeychain::Job& job)
{
    // The callers keep their jobs on the coroutine frame, so a job must not delete itself when it
    // finishes.
    job.setAutoDelete(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}

bool keychainUnavailable(QKeychain::Error error)
{
    // EntryNotFound is left out: there the keychain did answer.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError || error == QKeychain::AccessDenied ||
           error == QKeychain::AccessDeniedByUser;
}

}  // namespace

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const auto error = co_await runJob(job);
    if (error == QKeychain::NoError)
        co_return job.textData();
    // A secret written while no keychain answered lives in the fallback file.
    co_return readFallback(key);
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    const auto error = co_await runJob(job);
    if (error == QKeychain::NoError) {
        // An earlier write may have left this key in the file; now the keychain holds it.
        writeFallback(key, std::nullopt);
        co_return true;
    }
    // Errors outside the list fail the write and leave the file untouched.
    if (!keychainUnavailable(error))
        co_return false;
    co_return writeFallback(key, value);
}

QCoro::Task<bool> KeychainCredentialStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    const auto error = co_await runJob(job);
    // Runs whatever the keychain answered, since the secret may be in either place. An entry found
    // in neither still counts as removed.
    const bool fallbackRemoved = writeFallback(key, std::nullopt);
    co_return (error == QKeychain::NoError || error == QKeychain::EntryNotFound ||
               keychainUnavailable(error)) &&
        fallbackRemoved;
}

std::optional<QString> KeychainCredentialStore::readFallback(const QString& key) const
{
    const auto object = readJsonObjectFile(m_fallbackFile);
    const auto value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool KeychainCredentialStore::writeFallback(const QString& key,
                                            const std::optional<QString>& value) const
{
    auto object = readJsonObjectFile(m_fallbackFile);
    // Nothing to remove, so the file is neither created nor rewritten.
    if (!value && !object.contains(key))
        return true;
    if (value)
        object.insert(key, *value);
    else
        object.remove(key);
    // The whole object is written back, so the other keys survive.
    return writeJsonObjectFile(m_fallbackFile, object, FileAccess::OwnerOnly);
}

}  // namespace tovira
