#pragma once

#include "app/StartRoutes.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QPointer>
#include <QString>

class QQmlEngine;
class QJSEngine;

namespace tovira {

// The window's one page route: the sign-in page, the main shell, or a page
// that a start route opens alone. Replacing the route drops the page before
// it, so nothing leads back to a shell after a sign-out or a session expiry.
class ShellRoutes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // "signIn", "mainShell", "speedTest" or "settings".
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    // Bumped by every route change, so a new shell replaces an old one too.
    Q_PROPERTY(int generation READ generation NOTIFY pageChanged)
    Q_PROPERTY(QString signInMode READ signInMode NOTIFY pageChanged)
    Q_PROPERTY(bool autoRun READ autoRun NOTIFY pageChanged)

public:
    static ShellRoutes& instance();
    static ShellRoutes* create(QQmlEngine*, QJSEngine*);

    QString page() const { return m_page; }
    int generation() const { return m_generation; }
    QString signInMode() const { return m_signInMode; }
    bool autoRun() const { return m_autoRun; }
    // The options of the shell the route shows.
    const MainShellOptions& shellOptions() const { return m_options; }

    // The first page, from the start routes.
    void start(const StartPage& first);
    // The main shell after a sign-in: on `startTab`, with an optional message.
    Q_INVOKABLE void showMainShell(tovira::MainTab::Tab startTab = MainTab::Home,
                                   const QString& startMessage = QString());
    void showMainShell(const MainShellOptions& options);
    // The sign-in page in login mode in place of everything else; also the
    // profile page's sign-out.
    Q_INVOKABLE void buildSignInRoute();

signals:
    void pageChanged();

private:
    // Not default-constructible from outside, so that QML takes the one
    // instance from `create` instead of making a second one.
    ShellRoutes() = default;
    void setPage(const QString& page);

    QString m_page = QStringLiteral("signIn");
    int m_generation = 0;
    QString m_signInMode = QStringLiteral("login");
    bool m_autoRun = false;
    MainShellOptions m_options;
    QPointer<QObject> m_startedFor;  // the root view whose first page this is
};

}  // namespace tovira
