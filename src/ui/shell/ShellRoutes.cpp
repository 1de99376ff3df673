#include "ui/shell/ShellRoutes.h"

#include "app/RootApp.h"
#include "ui/kit/SheetHost.h"

#include <QJSEngine>

namespace tovira {

ShellRoutes& ShellRoutes::instance()
{
    static ShellRoutes* routes = new ShellRoutes();
    return *routes;
}

ShellRoutes* ShellRoutes::create(QQmlEngine*, QJSEngine*)
{
    auto& routes = instance();
    QJSEngine::setObjectOwnership(&routes, QJSEngine::CppOwnership);
    // The window asks first: its first page is the start routes' choice
    // (once per root view; tests make several).
    RootApp* root = RootApp::instance();
    if (root && routes.m_startedFor != root) {
        routes.m_startedFor = root;
        routes.start(root->startPage());
    }
    return &routes;
}

void ShellRoutes::setPage(const QString& page)
{
    // The sheets belong to the route they were opened over; a new route
    // (a sign-out, an expired session, a new shell) starts without them.
    SheetHost::instance().closeAll();
    m_page = page;
    ++m_generation;
    emit pageChanged();
}

void ShellRoutes::start(const StartPage& first)
{
    m_options = first.shell;
    m_signInMode = first.openInRegister ? QStringLiteral("register") : QStringLiteral("login");
    m_autoRun = first.autoRun;
    switch (first.kind) {
        case StartPageKind::SignIn:
            setPage(QStringLiteral("signIn"));
            return;
        case StartPageKind::SpeedTest:
            setPage(QStringLiteral("speedTest"));
            return;
        case StartPageKind::MainShell:
            setPage(QStringLiteral("mainShell"));
            return;
        case StartPageKind::Settings:
            setPage(QStringLiteral("settings"));
            return;
    }
}

void ShellRoutes::showMainShell(MainTab::Tab startTab, const QString& startMessage)
{
    MainShellOptions options;
    options.startTab = startTab;
    if (!startMessage.isEmpty())
        options.startMessage = startMessage;
    showMainShell(options);
}

void ShellRoutes::showMainShell(const MainShellOptions& options)
{
    m_options = options;
    setPage(QStringLiteral("mainShell"));
}

void ShellRoutes::buildSignInRoute()
{
    m_options = {};
    m_signInMode = QStringLiteral("login");
    setPage(QStringLiteral("signIn"));
}

}  // namespace tovira
