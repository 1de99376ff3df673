#include "app/StartRoutes.h"

#include "app/AnimationTime.h"
#include "app/AppState.h"
#include "app/base/DemoMode.h"
#include "engine/DemoEngine.h"

#include <QHash>

namespace tovira {
namespace {

std::optional<QString> g_initialRoute;

StartPage signIn(bool openInRegister = false)
{
    StartPage page;
    page.kind = StartPageKind::SignIn;
    page.openInRegister = openInRegister;
    return page;
}

StartPage shell(int tab)
{
    StartPage page;
    page.kind = StartPageKind::MainShell;
    page.shell.startTab = tab;
    return page;
}

StartPage connecting(int tab)
{
    auto page = shell(tab);
    page.shell.connectOnStart = true;
    return page;
}

StartPage unlocking(std::optional<QString> nodeName, bool freeUser)
{
    auto page = shell(1);
    page.shell.unlockOnStart = true;
    page.shell.unlockNodeName = std::move(nodeName);
    page.setsFreeDemoUser = freeUser;
    return page;
}

StartPage speedTest(bool autoRun)
{
    StartPage page;
    page.kind = StartPageKind::SpeedTest;
    page.autoRun = autoRun;
    return page;
}

const QHash<QString, StartPage>& routeTable()
{
    static const QHash<QString, StartPage> table = [] {
        QHash<QString, StartPage> t;
        t.insert(QStringLiteral("/login"), signIn());
        t.insert(QStringLiteral("/register"), signIn(true));
        t.insert(QStringLiteral("/speed"), speedTest(false));
        t.insert(QStringLiteral("/speedrun"), speedTest(true));
        t.insert(QStringLiteral("/home"), shell(0));
        t.insert(QStringLiteral("/connected"), connecting(0));
        t.insert(QStringLiteral("/nodes"), shell(1));
        auto siteAnim = connecting(0);
        siteAnim.slowAnimations = true;
        siteAnim.shell.startDelay = std::chrono::seconds(30);
        t.insert(QStringLiteral("/site-anim"), siteAnim);
        t.insert(QStringLiteral("/upgrade"), unlocking(std::nullopt, false));
        t.insert(QStringLiteral("/upgrade-free"), unlocking(QStringLiteral("美国 01"), true));
        t.insert(QStringLiteral("/upgrade-dx"),
                 unlocking(QStringLiteral("独享 日本 东京 CN2"), true));
        auto nodesFree = shell(1);
        nodesFree.setsFreeDemoUser = true;
        t.insert(QStringLiteral("/nodes-free"), nodesFree);
        t.insert(QStringLiteral("/plans"), shell(2));
        t.insert(QStringLiteral("/invite"), shell(3));
        auto dedicated = shell(2);
        dedicated.plansTab = 1;
        t.insert(QStringLiteral("/dedicated"), dedicated);
        t.insert(QStringLiteral("/me"), shell(4));
        StartPage settings;
        settings.kind = StartPageKind::Settings;
        t.insert(QStringLiteral("/settings"), settings);
        t.insert(QStringLiteral("/desktop"), shell(0));
        t.insert(QStringLiteral("/desktop-on"), connecting(0));
        t.insert(QStringLiteral("/desktop-nodes"), shell(1));
        return t;
    }();
    return table;
}

}  // namespace

std::optional<QString> initialRoute()
{
    return g_initialRoute;
}
void setInitialRoute(std::optional<QString> route)
{
    g_initialRoute = std::move(route);
}

QString hostRouteName(const std::optional<QString>& argument)
{
    if (!argument)
        return QStringLiteral("/");
    return argument->section(QLatin1Char('?'), 0, 0);
}

bool demoSignInFor(const QString& route)
{
    return route != QStringLiteral("/") && route != QStringLiteral("/login") &&
           route != QStringLiteral("/register");
}

void applyStartRouteEffects(const StartPage& page)
{
    if (page.setsFreeDemoUser)
        setFreeDemoUser(true);
    if (page.slowAnimations) {
        constexpr int kSlowFactor = 15;
        if (globalAnimationTimeFactor() != kSlowFactor)
            setGlobalAnimationTimeFactor(kSlowFactor);
        setDemoTimeScale(kSlowFactor);
        AppState::instance().siteAnimation = true;
    }
    if (page.plansTab)
        AppState::instance().setPlansTab(*page.plansTab);
}

StartPage startPageForRoute(const std::optional<QString>& route, bool signedIn)
{
    if (route) {
        const auto& table = routeTable();
        const auto it = table.constFind(*route);
        if (it != table.cend())
            return it.value();
    }
    return signedIn ? shell(0) : signIn();
}

}  // namespace tovira
