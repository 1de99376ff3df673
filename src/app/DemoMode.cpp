#include "app/DemoMode.h"

#include "app/BuildConfig.h"

namespace tovira {

bool usesPlaceholderPanel() {
    auto first = build::panelAddress();
    if (first.endsWith(QLatin1Char('/')))
        first.chop(1);
    return first == build::placeholderPanelAddress();
}

}  // namespace tovira
