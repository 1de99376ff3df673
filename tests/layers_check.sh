#!/usr/bin/env bash
# Each layer compiles against an include root that holds only the folders it may
# use: a header of its own layer or a lower one is found there, one from above is
# not, so such an include fails the build.
# Usage: layers_check.sh <build folder>
set -euo pipefail
layers=$1/layers
status=0
probe() {  # layer, header, expected (found|missing)
    local found=missing
    [[ -f "$layers/$1/$2" ]] && found=found
    if [[ $found != "$3" ]]; then
        echo "FAIL: $1 includes $2: $found, expected $3"
        status=1
    fi
}
probe tovira_base app/base/Clock.h found
probe tovira_base app/models/PlanInfo.h found
probe tovira_base engine/ShareLink.h missing
probe tovira_base panel/PanelClient.h missing
probe tovira_base app/AppState.h missing
probe tovira_engine engine/ShareLink.h found
probe tovira_engine app/base/AsyncWaits.h found
probe tovira_engine panel/PanelClient.h missing
probe tovira_engine app/AppState.h missing
probe tovira_engine ui/kit/Kit.h missing
probe tovira_panel panel/PanelClient.h found
probe tovira_panel engine/ProxyHttpOverrides.h found
probe tovira_panel app/AppState.h missing
probe tovira_panel ui/kit/Kit.h missing
probe tovira_panel speedtest/SpeedTestEngine.h missing
exit $status
