/*
 * Registers the embedded Sora fonts with Qt's font database, one file per weight, and gathers the
 * failures into a single warning.
 */
#include "ui/kit/KitFonts.h"

#include <QDebug>
#include <QFontDatabase>
#include <QStringList>

namespace tovira {

void loadKitFonts()
{
    // A static local runs its initialiser on the first call only, so later calls neither register
    // the files again nor repeat the warning.
    static const bool loaded = [] {
        const QStringList files = {
            QStringLiteral("Sora_100Thin.ttf"),   QStringLiteral("Sora_200ExtraLight.ttf"),
            QStringLiteral("Sora_300Light.ttf"),  QStringLiteral("Sora_400Regular.ttf"),
            QStringLiteral("Sora_500Medium.ttf"), QStringLiteral("Sora_600SemiBold.ttf"),
            QStringLiteral("Sora_700Bold.ttf"),   QStringLiteral("Sora_800ExtraBold.ttf"),
        };
        QStringList missing;
        for (const QString& file : files) {
            // addApplicationFont answers -1 on failure; the loop carries on so that the other
            // weights still load.
            if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/sora/") + file) < 0)
                missing.append(file);
        }
        if (!missing.isEmpty())
            qWarning().noquote() << "Sora font files could not be loaded:" << missing.join(u", ");
        return missing.isEmpty();
    }();
    Q_UNUSED(loaded);
}

}  // namespace tovira
