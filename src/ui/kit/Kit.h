#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tovira {

// The window's one toast: hides the toast on screen, if any, and shows the
// message (translated with translateServerMessage) for 4 s. Returns at once.
void showToast(const QString& message);

// Puts the text on the clipboard as plain text, then shows the message as a
// toast, but only when the page still exists and is shown.
QCoro::Task<> copyToClipboard(QPointer<QObject> page, QString text, QString message);

// The one opener of outside addresses: opens http(s) addresses with a host in
// the user's browser and answers whether it did; refuses everything else.
bool openExternalUrl(const QUrl& url);
// Replaces the system opener (tests put in a recorder); an empty function
// puts the system opener back. Only addresses that pass the check reach it.
void setExternalUrlOpener(std::function<bool(const QUrl&)> opener);

// Opens the unlock sheet for a locked node as a modal bottom sheet and
// completes when the sheet has closed.
QCoro::Task<> showUnlockSheet(QString nodeName);

}  // namespace tovira
