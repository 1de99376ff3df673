#include "app/base/SettingsStore.h"

#include "app/base/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

#include <stdexcept>

namespace tovira {
namespace {

std::unique_ptr<SettingsStore>& instanceSlot()
{
    static std::unique_ptr<SettingsStore> store;
    return store;
}

QString appDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Moves a damaged settings file aside under a name not yet taken, so that the
// values it still holds can be recovered by hand; false when it stays where it
// is. An empty file holds nothing to keep.
bool keepDamagedFileAside(const QString& path)
{
    constexpr int kNamesTried = 100;
    if (QFileInfo(path).size() == 0)
        return true;
    for (int n = 1; n <= kNamesTried; ++n) {
        const QString aside =
            path + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
        // A rename never replaces a file that is already there.
        if (!QFileInfo::exists(aside) && QFile::rename(path, aside))
            return true;
    }
    return false;
}

}  // namespace

SettingsStore::SettingsStore(QString filePath, std::unique_ptr<CredentialStore> secrets)
    : m_filePath(std::move(filePath)), m_secrets(std::move(secrets))
{
}

QString SettingsStore::defaultFilePath()
{
    return QDir(appDataFolder()).filePath(QStringLiteral("settings.json"));
}

SettingsStore& SettingsStore::instance()
{
    auto& store = instanceSlot();
    if (!store) {
        auto secrets = std::make_unique<KeychainCredentialStore>(
            QStringLiteral("Tovira"),
            QDir(appDataFolder()).filePath(QStringLiteral("credentials.json")));
        store = std::make_unique<SettingsStore>(defaultFilePath(), std::move(secrets));
    }
    return *store;
}

void SettingsStore::setInstance(std::unique_ptr<SettingsStore> store)
{
    instanceSlot() = std::move(store);
}

const QJsonObject& SettingsStore::values() const
{
    if (m_values)
        return *m_values;
    // A file that cannot be read at this moment gives the defaults now and is
    // read again next time instead of being taken as empty for good.
    auto content = m_readFile(m_filePath);
    if (content.kind == JsonFileContent::Kind::Unreadable) {
        static const QJsonObject none;
        return none;
    }
    m_values = std::move(content.object);
    return *m_values;
}

std::optional<QString> SettingsStore::text(const QString& key) const
{
    const auto value = values().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> SettingsStore::flag(const QString& key) const
{
    const auto value = values().value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QStringList> SettingsStore::stringList(const QString& key) const
{
    const auto value = values().value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const auto& item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

bool SettingsStore::setText(const QString& key, const QString& value)
{
    return store(key, QJsonValue(value));
}

bool SettingsStore::setFlag(const QString& key, bool value)
{
    return store(key, QJsonValue(value));
}

bool SettingsStore::setStringList(const QString& key, const QStringList& value)
{
    return store(key, QJsonValue(QJsonArray::fromStringList(value)));
}

bool SettingsStore::remove(const QString& key)
{
    return store(key, std::nullopt);
}

bool SettingsStore::store(const QString& key, const std::optional<QJsonValue>& value)
{
    // Start from what is on disk now, so a value written by another store
    // object over the same file is not lost. A file that exists but cannot be
    // read now is never replaced by a partial one: the write fails. A missing
    // or damaged file starts from every value this store knows; a damaged one
    // is kept aside first and never written over.
    auto content = m_readFile(m_filePath);
    if (content.kind == JsonFileContent::Kind::Unreadable)
        return false;
    if (content.kind == JsonFileContent::Kind::NotAnObject && !keepDamagedFileAside(m_filePath))
        return false;
    QJsonObject next = std::move(content.object);
    if (content.kind != JsonFileContent::Kind::Object)
        next = values();
    if (value)
        next.insert(key, *value);
    else
        next.remove(key);
    if (!writeJsonObjectFile(m_filePath, next))
        return false;
    m_values = std::move(next);
    return true;
}

void requireStored(bool stored, const QString& key)
{
    if (!stored)
        throw std::runtime_error("could not store the setting " + key.toStdString());
}

}  // namespace tovira
