/*
 * Exposes the kit's free functions and the sheet host to QML, converting arguments on the way.
 * Tasks are returned as QmlTask, which QML can chain with `then`.
 */
#include "ui/kit/KitQml.h"

#include "ui/kit/Kit.h"
#include "ui/kit/SheetHost.h"

#include <QColor>
#include <QQmlComponent>
#include <QUrl>

#include <algorithm>

#include <qcoro/qcoroqml.h>

namespace tovira {

KitQml* KitQml::create(QQmlEngine*, QJSEngine*)
{
    // QML needs QCoro's task type to call `then` on what the operations answer.
    static const bool registered = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(registered);
    return new KitQml;
}

void KitQml::showToast(const QString& message) const
{
    tovira::showToast(message);
}

QCoro::QmlTask KitQml::copyToClipboard(const QString& text, const QString& message,
                                       QObject* page) const
{
    // The QPointer turns null if the page is destroyed, so the task can check it later.
    return tovira::copyToClipboard(QPointer<QObject>(page), text, message);
}

bool KitQml::openExternalUrl(const QString& url) const
{
    // StrictMode makes a malformed address an invalid URL instead of repairing it.
    return tovira::openExternalUrl(QUrl(url, QUrl::StrictMode));
}

QCoro::QmlTask KitQml::showUnlockSheet(const QString& nodeName) const
{
    return tovira::showUnlockSheet(nodeName);
}

SheetHandle* KitQml::openSheet(const QVariant& component, const QVariantMap& properties,
                               const QVariantMap& options) const
{
    SheetHandle::Look look;
    // Options left out keep the defaults of Look. Given ones are forced into range: a ratio of 1.5
    // becomes 1.0, and 0 becomes 0.1.
    if (options.contains(QStringLiteral("maxHeightRatio")))
        look.maxHeightRatio =
            std::clamp(options.value(QStringLiteral("maxHeightRatio")).toReal(), 0.1, 1.0);
    if (options.contains(QStringLiteral("borderColor")))
        look.borderColor = options.value(QStringLiteral("borderColor")).value<QColor>();
    if (options.contains(QStringLiteral("radius")))
        look.radius = std::max(0.0, options.value(QStringLiteral("radius")).toReal());
    // The cast gives null for anything but a component, and the value is then read as an address,
    // so the host gets one or the other.
    auto* qmlComponent = qvariant_cast<QQmlComponent*>(component);
    const QUrl source = qmlComponent ? QUrl() : component.toUrl();
    return SheetHost::instance().open(qmlComponent, source, properties, look);
}

}  // namespace tovira
