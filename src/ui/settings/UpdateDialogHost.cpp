/*
 * Connects the update check with the dialog view. While a view is attached, each offer becomes an
 * UpdateDialogModel that is listed, announced through openRequested and awaited until it closes.
 * Detaching removes the presenter first and then abandons the open dialogs, which releases the
 * checks waiting on them.
 */
#include "ui/settings/UpdateDialogHost.h"

#include "app/base/AsyncWaits.h"
#include "panel/UpdateCheck.h"
#include "ui/settings/UpdateDialogModel.h"

#include <QJSEngine>

namespace tovira {

UpdateDialogHost& UpdateDialogHost::instance()
{
    static UpdateDialogHost* host = new UpdateDialogHost();
    return *host;
}

UpdateDialogHost* UpdateDialogHost::create(QQmlEngine*, QJSEngine*)
{
    UpdateDialogHost* host = &instance();
    QJSEngine::setObjectOwnership(host, QJSEngine::CppOwnership);
    return host;
}

void UpdateDialogHost::attachView(QObject* view)
{
    m_view = view;
    setUpdateOfferPresenter([this](UpdateOffer offer) -> QCoro::Task<> {
        // Held in the task's frame: the host, or this presenter with its
        // captures, may be gone when the dialog closes.
        const QPointer<UpdateDialogHost> self(this);
        QPointer<UpdateDialogModel> dialog = new UpdateDialogModel(std::move(offer), this);
        m_open.append(dialog);
        emit openRequested(dialog);
        // A handler of openRequested may already have closed the dialog. Its closed signal would
        // then be past, and waiting for it would never end.
        if (dialog && dialog->isOpen())
            co_await waitForSignal(dialog.data(), &UpdateDialogModel::closed);
        if (self)
            self->m_open.removeAll(dialog);
        // Deferred, because this may be running inside the dialog's own closed signal.
        if (dialog)
            dialog->deleteLater();
    });
}

void UpdateDialogHost::detachView(QObject* view)
{
    // A late detach from an earlier view must not remove the presenter of the view that replaced
    // it.
    if (view != m_view)
        return;
    m_view = nullptr;
    setUpdateOfferPresenter({});
    // Their view has gone: nobody could close them any more.
    const auto open = m_open;
    for (const auto& dialog : open) {
        if (dialog)
            dialog->abandon();
    }
}

QList<UpdateDialogModel*> UpdateDialogHost::openDialogs() const
{
    QList<UpdateDialogModel*> list;
    for (const auto& dialog : m_open) {
        // A closed dialog can stay listed until its presenter resumes, so it is filtered out here.
        if (dialog && dialog->isOpen())
            list.append(dialog.data());
    }
    return list;
}

}  // namespace tovira
