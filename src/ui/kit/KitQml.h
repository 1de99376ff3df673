#pragma once

#include "ui/kit/SheetHost.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcoroqmltask.h>

class QQmlEngine;
class QJSEngine;

namespace tovira {

// The kit's operations as QML calls them:
//   Kit.showToast(qsTr("已复制"))
//   Kit.copyToClipboard(link, qsTr("已复制"), page)
//   Kit.openExternalUrl(url)                 // false when refused
//   Kit.showUnlockSheet(node).then(() => ...)
//   const sheet = Kit.openSheet(component, {title: t}, {maxHeightRatio: 0.5})
class KitQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Kit)
    QML_SINGLETON

public:
    static KitQml* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void showToast(const QString& message) const;
    Q_INVOKABLE QCoro::QmlTask copyToClipboard(const QString& text, const QString& message,
                                               QObject* page = nullptr) const;
    Q_INVOKABLE bool openExternalUrl(const QString& url) const;
    Q_INVOKABLE QCoro::QmlTask showUnlockSheet(const QString& nodeName) const;
    // `component` is a Component or the address of a QML file. Options:
    // maxHeightRatio (of the window height, default 1), borderColor and radius
    // (of the top corners, default 28).
    Q_INVOKABLE tovira::SheetHandle* openSheet(const QVariant& component,
                                               const QVariantMap& properties = {},
                                               const QVariantMap& options = {}) const;

private:
    // Not default-constructible from outside, so that QML calls `create`
    // (which registers QCoro's task type) instead of making its own.
    KitQml() = default;
};

}  // namespace tovira
