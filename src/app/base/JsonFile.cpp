#include "app/base/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace tovira {

JsonFileContent readJsonObjectFileChecked(const QString& path)
{
    using Kind = JsonFileContent::Kind;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {file.exists() ? Kind::Unreadable : Kind::Missing, {}};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {Kind::Unreadable, {}};
    const auto document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return {Kind::NotAnObject, {}};
    return {Kind::Object, document.object()};
}

QJsonObject readJsonObjectFile(const QString& path)
{
    return readJsonObjectFileChecked(path).object;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to the target of a link, and the mode goes with it: a
    // link planted in our place is removed, so the file itself is replaced.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Restrict the temporary file before any secret reaches it.
    if (access == FileAccess::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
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
