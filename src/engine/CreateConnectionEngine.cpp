// Apart from ConnectionEngine.cpp: the QML type registrations pull that file in,
// and they must not drag both engines and the build settings along.
#include "app/base/DemoMode.h"
#include "engine/ConnectionEngine.h"
#include "engine/DemoEngine.h"
#include "engine/SystemProxy.h"
#include "engine/XrayEngine.h"

namespace tovira {

std::unique_ptr<ConnectionEngine> createConnectionEngine()
{
    if (isDemoMode())
        return std::make_unique<DemoEngine>();
    return std::make_unique<XrayEngine>(platformSystemProxy());
}

}  // namespace tovira
