/*
 * Searches the module's resource folder and its subfolders for a file name and remembers the
 * answer, including an empty one for a miss.
 */
#include "ui/settings/ModuleFiles.h"

#include <QDirIterator>
#include <QHash>

namespace tovira {

QUrl moduleQmlFile(const QString& fileName)
{
    static QHash<QString, QUrl> found;
    if (const auto known = found.constFind(fileName); known != found.constEnd())
        return *known;
    QDirIterator files(QStringLiteral(":/qt/qml/Tovira"), {fileName}, QDir::Files,
                       QDirIterator::Subdirectories);
    // The iterator yields a path starting with ":/", so the prefix makes it "qrc:/".
    const QUrl address = files.hasNext() ? QUrl(QStringLiteral("qrc") + files.next()) : QUrl();
    found.insert(fileName, address);
    return address;
}

}  // namespace tovira
