#include "ui/kit/Kit.h"

#include "app/base/AsyncWaits.h"
#include "app/base/WebAddress.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ToastCenter.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace tovira {
namespace {

std::function<bool(const QUrl&)>& externalUrlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// A page counts as shown while it is a visible item of a visible window; any
// other object counts as long as it exists.
bool isShown(const QObject* page)
{
    const auto* item = qobject_cast<const QQuickItem*>(page);
    if (!item)
        return page != nullptr;
    return item->isVisible() && item->window() && item->window()->isVisible();
}

}  // namespace

void showToast(const QString& message)
{
    ToastCenter::instance().show(message);
}

QCoro::Task<> copyToClipboard(QPointer<QObject> page, QString text, QString message)
{
    // The clipboard takes the text at once; a desktop has no haptics to request.
    QGuiApplication::clipboard()->setText(text);
    if (isShown(page.data()))
        showToast(message);
    co_return;
}

bool openExternalUrl(const QUrl& url)
{
    if (!isWebAddress(url))
        return false;
    if (const auto& opener = externalUrlOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void setExternalUrlOpener(std::function<bool(const QUrl&)> opener)
{
    externalUrlOpener() = std::move(opener);
}

QCoro::Task<> showUnlockSheet(QString nodeName)
{
    SheetHandle::Look look;
    look.borderColor = QColor::fromRgba(0x40FFD27A);
    const QVariantMap properties{{QStringLiteral("nodeName"), nodeName}};
    QPointer<SheetHandle> handle = SheetHost::instance().open(
        nullptr, QUrl(QStringLiteral("qrc:/qt/qml/Tovira/ui/nodes/UnlockSheet.qml")), properties,
        look);
    if (!handle || !handle->isOpen())
        co_return;
    // Ends also when the handle goes without closing, so the task never waits for ever.
    co_await waitForSignal(handle.data(), &SheetHandle::closed);
}

}  // namespace tovira
