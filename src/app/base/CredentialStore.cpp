#include "app/base/CredentialStore.h"

#include "app/base/Clock.h"
#include "app/base/JsonFile.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <coroutine>

namespace tovira {

QCoro::Task<std::optional<QString>> MemoryCredentialStore::read(QString key)
{
    if (failReads || !values.contains(key))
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

namespace {

// Runs a keychain job to its end; answers its error code.
QCoro::Task<QKeychain::Error> runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}

// A keychain call that may never answer (a locked or hung Secret Service, a
// wallet that opens its set-up wizard) against a deadline: whichever comes
// first settles it, once. The waiter is resumed from a fresh event-loop turn,
// never from inside the timer's signal or the call's own completion, and a
// late answer finds nobody waiting.
template <typename T>
struct BoundedCall {
    T value{};
    bool settled = false;
    std::coroutine_handle<> waiter;
    QPointer<QTimer> deadline;

    ~BoundedCall()
    {
        if (deadline)
            deadline->deleteLater();
    }

    void settle(T answer)
    {
        if (settled)
            return;
        settled = true;
        value = std::move(answer);
        if (deadline)
            deadline->stop();
        if (waiter)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle = waiter] { handle.resume(); },
                Qt::QueuedConnection);
    }
};

template <typename T>
struct BoundedCallAwaiter {
    std::shared_ptr<BoundedCall<T>> call;

    bool await_ready() const noexcept { return call->settled; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { call->waiter = handle; }
    T await_resume() { return std::move(call->value); }
};

// Owns the call on a frame of its own, so it can outlive the wait. A call
// that throws answers as one that timed out.
template <typename T>
QCoro::Task<> settleWhenAnswered(std::shared_ptr<BoundedCall<T>> race, QCoro::Task<T> answer,
                                 T failed)
{
    T value = failed;
    try {
        value = co_await std::move(answer);
    } catch (...) {
    }
    race->settle(std::move(value));
}

// The keychain's answer, or `failed` when it has not come within `limit`; the
// call then goes on alone and frees itself if it ever ends.
template <typename T>
QCoro::Task<T> answerWithin(QCoro::Task<T> answer, std::chrono::milliseconds limit, T failed)
{
    auto race = std::make_shared<BoundedCall<T>>();
    auto* timer = new QTimer;
    race->deadline = timer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [weak = std::weak_ptr(race), failed] {
        if (const auto call = weak.lock())
            call->settle(failed);
    });
    timer->start(Clock::instance().scaled(limit));
    settleWhenAnswered(race, std::move(answer), failed);
    // Named first: GCC 12 destroys a braced temporary inside co_await twice.
    BoundedCallAwaiter<T> settled{race};
    co_return co_await settled;
}

}  // namespace

QtKeychainStore::QtKeychainStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> QtKeychainStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const auto error = co_await runJob(job);
    if (error != QKeychain::NoError)
        co_return std::nullopt;
    co_return job.textData();
}

QCoro::Task<bool> QtKeychainStore::write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    const auto error = co_await runJob(job);
    co_return error == QKeychain::NoError;
}

QCoro::Task<bool> QtKeychainStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    const auto error = co_await runJob(job);
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

KeychainCredentialStore::KeychainCredentialStore(QString service, QString fallbackFile)
    : KeychainCredentialStore(std::make_unique<QtKeychainStore>(std::move(service)),
                              std::move(fallbackFile))
{
}

KeychainCredentialStore::KeychainCredentialStore(std::unique_ptr<CredentialStore> keychain,
                                                 QString fallbackFile)
    : m_keychain(std::move(keychain)), m_fallbackFile(std::move(fallbackFile))
{
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    const auto file = readJsonObjectFileChecked(m_fallbackFile);
    const auto entry = file.object.value(key);
    if (entry.isString())
        co_return entry.toString();
    if (entry.isNull()) {
        // A removal the keychain still owes: the secret is gone either way.
        const bool removed = co_await answerWithin(m_keychain->remove(key), m_answerLimit, false);
        if (removed)
            writeFallback(key, std::nullopt);
        co_return std::nullopt;
    }
    // Start-up waits for this read before any window shows: a keychain that
    // does not answer counts as one that cannot be read.
    co_return co_await answerWithin(m_keychain->read(key), m_answerLimit, std::optional<QString>());
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QString value)
{
    // Start-up waits for the demo sign-in's write too: a keychain that does
    // not answer in time leaves the secret to the file.
    const bool stored = co_await answerWithin(m_keychain->write(key, value), m_answerLimit, false);
    // The file's entry would outrank the keychain: it goes, or holds the value.
    if (stored)
        co_return writeFallback(key, std::nullopt);
    co_return writeFallback(key, QJsonValue(value));
}

QCoro::Task<bool> KeychainCredentialStore::remove(QString key)
{
    const bool removed = co_await answerWithin(m_keychain->remove(key), m_answerLimit, false);
    if (removed)
        co_return writeFallback(key, std::nullopt);
    // The keychain may still hold an older secret: null in the file outranks it.
    co_return writeFallback(key, QJsonValue(QJsonValue::Null));
}

bool KeychainCredentialStore::writeFallback(const QString& key,
                                            const std::optional<QJsonValue>& entry) const
{
    auto file = readJsonObjectFileChecked(m_fallbackFile);
    // Never replace a file that cannot be read now: it may hold the newer truth.
    if (file.kind == JsonFileContent::Kind::Unreadable)
        return false;
    if (!entry && !file.object.contains(key))
        return true;
    if (entry)
        file.object.insert(key, *entry);
    else
        file.object.remove(key);
    return writeJsonObjectFile(m_fallbackFile, file.object, FileAccess::OwnerOnly);
}

}  // namespace tovira
