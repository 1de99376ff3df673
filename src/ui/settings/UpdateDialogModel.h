#pragma once

#include "panel/UpdateCheck.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tovira {

// The update dialog's texts, from what the update check found.
QString updateDialogTitle(const UpdateOffer& offer);
QString updateDialogBody(const UpdateOffer& offer);

// What ends the program after a forced update: clearProxyAndExit unless a test
// puts in its own; an empty function puts it back.
void setUpdateExitAction(std::function<QCoro::Task<>()> action);

// One open update dialog. An optional one closes by "稍后", its download, or any
// close request; a forced one refuses every close request and ends the program
// after its download or "退出".
class UpdateDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the update check")

    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString body READ body NOTIFY textsChanged)
    Q_PROPERTY(bool forced READ forced CONSTANT)
    Q_PROPERTY(QString downloadUrl READ downloadUrl CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY closed)

public:
    explicit UpdateDialogModel(UpdateOffer offer, QObject* parent = nullptr);

    QString title() const { return updateDialogTitle(m_offer); }
    QString body() const { return updateDialogBody(m_offer); }
    bool forced() const { return m_offer.forced; }
    QString downloadUrl() const { return m_offer.downloadUrl; }
    bool isOpen() const { return m_open; }

    // "立即更新": opens the download address in the browser. When the browser
    // cannot be opened the address goes to the clipboard with a toast, so the
    // user still has a way to the installer (read before a forced exit).
    Q_INVOKABLE void openUpdateDownload() { download(); }
    QCoro::Task<> download();
    // "稍后" of an optional dialog.
    Q_INVOKABLE void later();
    // "退出" of a forced dialog.
    Q_INVOKABLE void quit();
    // Escape, a tap outside, the back request: true when the dialog closed.
    Q_INVOKABLE bool requestClose();
    // The view has gone (the window closed): the dialog counts as closed.
    void abandon() { finish(); }

signals:
    void textsChanged();
    // The view closes the dialog on this.
    void closeRequested();
    void closed();

private:
    void finish();
    QCoro::Task<> exitProgram();

    UpdateOffer m_offer;
    bool m_open = true;
    bool m_downloading = false;
    bool m_exiting = false;
};

}  // namespace tovira
