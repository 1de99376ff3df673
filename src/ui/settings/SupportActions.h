#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace tovira {

// The support group's addresses, from the build settings: the web invitation
// link and the chat app's own link ("tg://join?invite=" and the invite code).
QUrl supportGroupWebLink();
QUrl supportGroupAppLink();

// Opens the chat app's link (not a web address, so not through the kit's
// opener) and answers whether it could; tests put in a recorder, an empty
// function puts the system's back.
bool openSupportAppLink(const QUrl& link);
void setSupportAppLinkOpener(std::function<bool(const QUrl&)> opener);

// The app link, else the web link, else the web link on the clipboard with a
// toast while `page` is still shown. Answers which step it reached: "app",
// "web" or "copied".
QCoro::Task<QString> launchSupportChat(QPointer<QObject> page);

// The support sheet's actions for QML. They outlive the sheet: the join runs
// on after the sheet has closed.
class SupportActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString groupLinkText READ groupLinkText CONSTANT)

public:
    static SupportActions* create(QQmlEngine*, QJSEngine*);

    // The web link without its "https://".
    QString groupLinkText() const;
    Q_INVOKABLE void copySupportGroupLink(QObject* page);
    Q_INVOKABLE void openSupportGroup(QObject* page);

private:
    // Not default-constructible from outside, so that QML takes the one
    // instance from `create` instead of making a second one.
    SupportActions() = default;
};

}  // namespace tovira
