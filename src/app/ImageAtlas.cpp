/*
 * Gives each Qt Quick atlas size variable a default separately, so presetting one leaves the other
 * at its default.
 */
#include "app/ImageAtlas.h"

#include <QByteArray>
#include <QtGlobal>

namespace tovira {

void sizeImageAtlas()
{
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH"))
        qputenv("QSG_ATLAS_WIDTH", QByteArrayLiteral("1024"));
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT"))
        qputenv("QSG_ATLAS_HEIGHT", QByteArrayLiteral("512"));
}

}  // namespace tovira
