/*
 * Turns a start route's name into the page the program opens first, plus any process-wide effects
 * that page asks for. Small builders make StartPage values, a fixed table maps route names to
 * them, and startPageForRoute falls back on the sign-in state when the table has no match. Looking
 * a page up changes nothing; its effects happen only when applyStartRouteEffects is called with
 * it. The initial route is merely stored here for other code to read.
 */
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

StartPage shell(MainTab::Tab tab)
{
    StartPage page;
    page.kind = StartPageKind::MainShell;
    page.shell.startTab = tab;
    return page;
}

StartPage connecting(MainTab::Tab tab)
{
    auto page = shell(tab);
    page.shell.connectOnStart = true;
    return page;
}

// Without a node name the page still asks to unlock, but names no node. The free-user flag is only
// recorded here and takes effect in applyStartRouteEffects.
StartPage unlocking(std::optional<QString> nodeName, bool freeUser)
{
    auto page = shell(MainTab::Nodes);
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
    // Built on the first call and shared afterwards. Names are matched exactly and with their
    // leading slash, and inserting a name twice would keep only the later page.
    static const QHash<QString, StartPage> table = [] {
        QHash<QString, StartPage> t;
        t.insert(QStringLiteral("/login"), signIn());
        t.insert(QStringLiteral("/register"), signIn(true));
        t.insert(QStringLiteral("/speed"), speedTest(false));
        t.insert(QStringLiteral("/speedrun"), speedTest(true));
        t.insert(QStringLiteral("/home"), shell(MainTab::Home));
        t.insert(QStringLiteral("/connected"), connecting(MainTab::Home));
        t.insert(QStringLiteral("/nodes"), shell(MainTab::Nodes));
        // Starts from the connecting home page, then adds slow animations and a 30 second start
        // delay.
        auto siteAnim = connecting(MainTab::Home);
        siteAnim.slowAnimations = true;
        siteAnim.shell.startDelay = std::chrono::seconds(30);
        t.insert(QStringLiteral("/site-anim"), siteAnim);
        t.insert(QStringLiteral("/upgrade"), unlocking(std::nullopt, false));
        t.insert(QStringLiteral("/upgrade-free"), unlocking(QStringLiteral("美国 01"), true));
        t.insert(QStringLiteral("/upgrade-dx"),
                 unlocking(QStringLiteral("独享 日本 东京 CN2"), true));
        auto nodesFree = shell(MainTab::Nodes);
        nodesFree.setsFreeDemoUser = true;
        t.insert(QStringLiteral("/nodes-free"), nodesFree);
        t.insert(QStringLiteral("/plans"), shell(MainTab::Plans));
        t.insert(QStringLiteral("/invite"), shell(MainTab::Rewards));
        auto dedicated = shell(MainTab::Plans);
        // A set value, even 0, makes applyStartRouteEffects switch the plans tab; routes that
        // leave it empty do not touch the tab.
        dedicated.plansTab = 1;
        t.insert(QStringLiteral("/dedicated"), dedicated);
        t.insert(QStringLiteral("/me"), shell(MainTab::Me));
        StartPage settings;
        settings.kind = StartPageKind::Settings;
        t.insert(QStringLiteral("/settings"), settings);
        t.insert(QStringLiteral("/desktop"), shell(MainTab::Home));
        t.insert(QStringLiteral("/desktop-on"), connecting(MainTab::Home));
        t.insert(QStringLiteral("/desktop-nodes"), shell(MainTab::Nodes));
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
    // Keeps what stands before the first question mark: "/nodes?home=MY" becomes "/nodes". An
    // argument that is given but empty stays empty and does not become "/".
    return argument->section(QLatin1Char('?'), 0, 0);
}

bool demoSignInFor(const QString& route)
{
    // Any other name counts as a signed-in start, also one the route table does not hold.
    return route != QStringLiteral("/") && route != QStringLiteral("/login") &&
           route != QStringLiteral("/register");
}

void applyStartRouteEffects(const StartPage& page)
{
    if (page.setsFreeDemoUser)
        setFreeDemoUser(true);
    if (page.slowAnimations) {
        constexpr int kSlowFactor = 15;
        // The factor is written only when it differs, while the demo time scale below is set each
        // time. Both use 15, so that the demo engine keeps pace with the slowed animations.
        if (globalAnimationTimeFactor() != kSlowFactor)
            setGlobalAnimationTimeFactor(kSlowFactor);
        setDemoTimeScale(kSlowFactor);
        AppState::instance().setSiteAnimation(true);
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
    // Reached without a route or with an unknown one. "/" is not in the table, so it also opens
    // the home tab when signed in and the sign-in page otherwise.
    return signedIn ? shell(MainTab::Home) : signIn();
}

}  // namespace tovira
