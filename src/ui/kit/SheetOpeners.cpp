/*
 * Sends each request for the unlock or support sheet to a replaceable function if one is set, and
 * to the default otherwise. The functions sit in function-local statics that the setters
 * overwrite, so setting an empty function brings the default back.
 */
#include "ui/kit/SheetOpeners.h"

#include "ui/kit/Kit.h"
#include "ui/kit/SheetHost.h"

#include <QDirIterator>
#include <QUrl>

namespace tovira {
namespace {

std::function<void(const QString&)>& unlockOpener()
{
    static std::function<void(const QString&)> opener;
    return opener;
}

std::function<void()>& supportOpener()
{
    static std::function<void()> opener;
    return opener;
}

// The support sheet's file in the module, wherever its folder put it; empty
// while the build carries none.
QUrl supportSheetSource()
{
    static const QUrl source = [] {
        QDirIterator files(QStringLiteral(":/qt/qml/Tovira"), {QStringLiteral("SupportSheet.qml")},
                           QDir::Files, QDirIterator::Subdirectories);
        // The iterator yields paths that begin with ":/", so the "qrc" prefix makes a
        // "qrc:/qt/qml/Tovira/..." URL. The result is kept for the process, even an empty one.
        return files.hasNext() ? QUrl(QStringLiteral("qrc") + files.next()) : QUrl();
    }();
    return source;
}

}  // namespace

void openUnlockSheetFor(const QString& nodeName)
{
    if (unlockOpener())
        unlockOpener()(nodeName);
    else
        showUnlockSheet(nodeName);
}

void openSupportSheet()
{
    if (supportOpener()) {
        supportOpener()();
        return;
    }
    const QUrl source = supportSheetSource();
    if (source.isEmpty())
        return;
    SheetHandle::Look look;
    look.borderColor = QColor(0x4D7DD3FC);  // a faint sky blue
    // With no component, heldBy finds no owner for this sheet: closeSheetsOf passes it by and
    // closeAll reaches it.
    SheetHost::instance().open(nullptr, source, {}, look);
}

void setUnlockSheetOpener(std::function<void(const QString&)> opener)
{
    unlockOpener() = std::move(opener);
}

void setSupportSheetOpener(std::function<void()> opener)
{
    supportOpener() = std::move(opener);
}

}  // namespace tovira
