#pragma once

#include <QString>
#include <QUrl>

namespace tovira {

// The address of a QML file of the Tovira module by its file name, in whichever
// folder it lives; empty while the build carries none. Pages that belong to
// other folders are opened this way, so a page can link to them before they exist.
QUrl moduleQmlFile(const QString& fileName);

}  // namespace tovira
