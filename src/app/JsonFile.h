#pragma once

#include <QJsonObject>
#include <QString>

namespace tovira {

enum class FileAccess { Default, OwnerOnly };

// A JSON object read from a file; a missing, empty or broken file reads as {}.
QJsonObject readJsonObjectFile(const QString& path);

// Writes atomically: on any failure the previous content stays as it was.
bool writeJsonObjectFile(const QString& path, const QJsonObject& object,
                         FileAccess access = FileAccess::Default);

// Writes bytes atomically, creating the folder when needed.
bool writeFileAtomically(const QString& path, const QByteArray& bytes,
                         FileAccess access = FileAccess::Default);

}  // namespace tovira
