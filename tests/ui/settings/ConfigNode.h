#pragma once

#include "app/AppState.h"
#include "support/AppStateSeed.h"
#include "app/models/PanelRecords.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"

namespace tovira::test {

// A node the configuration builder accepts.
inline NodeInfo configNode(const QString& name = QStringLiteral("🇯🇵 日本 01"))
{
    return {name, QStringLiteral("vless://00000000-0000-0000-0000-000000000001@127.0.0.1:443"
                                 "?type=tcp&security=tls&sni=example.org#jp")};
}

// Connects `state` to its one node of configNode() and forgets that connect, so
// a test counts only what follows.
inline void connectToConfigNode(AppState& state, ScriptedEngine& engine)
{
    test::seed(state).nodeList = {configNode()};
    test::seed(state).selectedNodeName = state.nodeList().first().name;
    await(engine.connect(state.nodeList().first().link));
    engine.connects.clear();
    engine.configs.clear();
}

}  // namespace tovira::test
