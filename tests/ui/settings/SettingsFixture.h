#pragma once

#include "ConfigNode.h"
#include "ServiceTestSupport.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "engine/CoreConfig.h"
#include "panel/UpdateCheck.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"
#include "ui/kit/ToastCenter.h"

#include <memory>

namespace tovira::test {

// A fake panel behind the built-in address, a state around a ScriptedEngine with
// a usable plan, the first language, no blocking, a fast clock and no toast.
struct SettingsFixture {
    PanelFixture panel;
    std::unique_ptr<AppState> state;
    ScriptedEngine* engine = nullptr;

    explicit SettingsFixture(double timeScale)
    {
        auto core = std::make_unique<ScriptedEngine>();
        engine = core.get();
        state = std::make_unique<AppState>(std::move(core));
        test::seed(*state).subscription = SubscriptionInfo();
        test::seed(*state).subscription->hasPlan = true;
        setAppLanguage(AppLang::hans);
        setCoreAdBlock(false);
        setCoreMalwareBlock(false);
        Clock::instance().setTimeScale(timeScale);
        ToastCenter::instance().hide();
        resetUpdateCheckState();
    }
    ~SettingsFixture()
    {
        Clock::instance().setTimeScale(1.0);
        setAppLanguage(AppLang::hans);
    }
};

}  // namespace tovira::test
