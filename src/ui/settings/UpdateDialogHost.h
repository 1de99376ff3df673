#pragma once

#include "ui/settings/UpdateDialogModel.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>

class QQmlEngine;
class QJSEngine;

namespace tovira {

// Shows the update check's offers. The dialog view in the root window attaches
// itself and becomes the update check's presenter; each offer opens one dialog
// and the check waits until it has closed. Without a view an offer is not shown.
class UpdateDialogHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static UpdateDialogHost& instance();
    static UpdateDialogHost* create(QQmlEngine*, QJSEngine*);

    Q_INVOKABLE void attachView(QObject* view);
    Q_INVOKABLE void detachView(QObject* view);

    // The dialogs open now, oldest first.
    QList<UpdateDialogModel*> openDialogs() const;

signals:
    void openRequested(tovira::UpdateDialogModel* dialog);

private:
    UpdateDialogHost() = default;

    QPointer<QObject> m_view;
    QList<QPointer<UpdateDialogModel>> m_open;
};

}  // namespace tovira
