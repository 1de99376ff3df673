#pragma once

#include "engine/ConnectionEngine.h"
#include "engine/ConnectionStatus.h"

#include <QtQml/qqml.h>

namespace tovira {

// The engine's types as QML sees them. The engine knows nothing of QML; the
// window's module names its types here.
struct ConnectionEngineForeign {
    Q_GADGET
    QML_FOREIGN(tovira::ConnectionEngine)
    QML_NAMED_ELEMENT(ConnectionEngine)
    QML_UNCREATABLE("Connection engines are made by the application state")
};

struct ConnectionStatusForeign {
    Q_GADGET
    QML_FOREIGN(tovira::ConnectionStatus)
    QML_VALUE_TYPE(connectionStatus)
};

}  // namespace tovira
