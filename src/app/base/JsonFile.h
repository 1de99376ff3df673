#pragma once

#include <QJsonObject>
#include <QString>

namespace tovira {

enum class FileAccess { Default, OwnerOnly };

// A JSON object read from a file; a missing, empty or broken file reads as {}.
QJsonObject readJsonObjectFile(const QString& path);

// What a file holds, telling a file that cannot be read at this moment (a
// sharing lock, no permission) from one that is missing or holds no object.
struct JsonFileContent {
    enum class Kind { Object, Missing, NotAnObject, Unreadable };
    Kind kind = Kind::Missing;
    QJsonObject object;  // {} unless kind is Object
};
JsonFileContent readJsonObjectFileChecked(const QString& path);

// Writes atomically: on any failure the previous content stays as it was.
bool writeJsonObjectFile(const QString& path, const QJsonObject& object,
                         FileAccess access = FileAccess::Default);

// Writes bytes atomically, creating the folder when needed.
bool writeFileAtomically(const QString& path, const QByteArray& bytes,
                         FileAccess access = FileAccess::Default);

}  // namespace tovira
