// The fuzz build leaves the phrase tables out: the fallback node name is all
// that the share-link code translates.
#include "app/base/Localisation.h"

namespace tovira {

QString translate(const QString& text, const QVariantList&)
{
    return text;
}

}  // namespace tovira
