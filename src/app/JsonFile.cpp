/*
 * Reads and writes small files, JSON objects above all. Writes go through a QSaveFile, which fills
 * a temporary file and replaces the target only on commit.
 */
#include "app/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace tovira {

QJsonObject readJsonObjectFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto document = QJsonDocument::fromJson(file.readAll());
    // Valid JSON with another root, such as an array, also reads as {}.
    return document.isObject() ? document.object() : QJsonObject{};
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Restrict the temporary file before any secret reaches it.
    if (access == FileAccess::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // A short write counts as a failure, so a truncated file never replaces the old one.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeJsonObjectFile(const QString& path, const QJsonObject& object, FileAccess access)
{
    return writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented), access);
}

}  // namespace tovira
