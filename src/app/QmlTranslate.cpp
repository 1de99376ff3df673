/*
 * Forwards QML's placeholder filling and run-time message translation to the shared localisation
 * functions, holding no state itself.
 */
#include "app/QmlTranslate.h"

#include "app/base/Localisation.h"

namespace tovira {

QString QmlTranslate::fill(const QString& translated, const QVariantList& args) const
{
    return fillPlaceholders(translated, args);
}

QString QmlTranslate::serverMessage(const QString& text) const
{
    return translateServerMessage(text);
}

}  // namespace tovira
