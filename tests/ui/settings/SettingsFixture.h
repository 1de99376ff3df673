#pragma once

#include "ConfigEngine.h"
#include "ServiceTestSupport.h"
#include "app/base/Localisation.h"
#include "panel/UpdateCheck.h"
#include "support/AppStateSeed.h"

#include <memory>

namespace tovira::test {

// A fake panel behind the built-in address, a state around a ConfigEngine with
// a usable plan, the first language, no blocking, a fast clock and no toast.
struct SettingsFixture {
    PanelFixture panel;
    std::unique_ptr<AppState> state;
    ConfigEngine* engine = nullptr;

    explicit SettingsFixture(double timeScale)
    {
        auto core = std::make_unique<ConfigEngine>();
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
