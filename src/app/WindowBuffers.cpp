#include "app/WindowBuffers.h"

#include <QByteArray>
#include <QtGlobal>

namespace tovira {

void leaveOutDepthAndStencil()
{
    // The first leaves the depth buffer out of the window's surface and the
    // renderer's 2D passes alike; the second leaves out the stencil.
    qputenv("QSG_NO_DEPTH_BUFFER", QByteArrayLiteral("1"));
    qputenv("QSG_NO_STENCIL_BUFFER", QByteArrayLiteral("1"));
}

}  // namespace tovira
