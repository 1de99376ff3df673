#pragma once

#include "app/MainTab.h"

#include <QString>

#include <chrono>
#include <optional>

namespace tovira {

// The route name the host hands to the program at start; only set in demo mode.
std::optional<QString> initialRoute();
void setInitialRoute(std::optional<QString> route);

// The host's route name for a `--route` argument: its path (a query such as
// "?home=MY" dropped), or "/" when none was given.
QString hostRouteName(const std::optional<QString>& argument);
// Whether a demo start signs in to the demo account first: not on the sign-in
// page's own routes ("/", "/login", "/register").
bool demoSignInFor(const QString& route);

// How the main window starts: which tab, and what it does first.
struct MainShellOptions {
    MainTab::Tab startTab = MainTab::Home;
    bool connectOnStart = false;
    bool unlockOnStart = false;
    std::optional<QString> unlockNodeName;
    std::optional<QString> startMessage;
    std::chrono::milliseconds startDelay{0};

    bool operator==(const MainShellOptions&) const = default;
};

enum class StartPageKind { SignIn, SpeedTest, MainShell, Settings };

// The first page and the process-wide effects a start route asks for.
struct StartPage {
    StartPageKind kind = StartPageKind::SignIn;
    bool openInRegister = false;  // sign-in page opens in register mode
    bool autoRun = false;         // speed test starts by itself
    MainShellOptions shell;

    // Effects, applied once by `applyStartRouteEffects`.
    bool setsFreeDemoUser = false;
    bool slowAnimations = false;  // animations 15x slower, demo engine time scale 15
    std::optional<int> plansTab;

    bool operator==(const StartPage&) const = default;
};

// Applies a start route's process-wide effects: the free-trial flag, slow
// animations (with the demo engine's time scale) and the plans tab. The
// application state is touched only when a route asks for it.
void applyStartRouteEffects(const StartPage& page);

// The start-route table: the first matching route wins; anything else opens
// the main window when signed in, else the sign-in page.
StartPage startPageForRoute(const std::optional<QString>& route, bool signedIn);

}  // namespace tovira
