#include "app/Translator.h"

#include "app/Localisation.h"

#include <QCoreApplication>

namespace tovira {

QString Translator::translate(const char*, const char* sourceText, const char*, int) const
{
    if (!sourceText)
        return {};
    return tovira::translate(QString::fromUtf8(sourceText));
}

void installAppTranslator()
{
    static Translator* installed = nullptr;
    auto* app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new Translator(app);
    app->installTranslator(installed);
}

}  // namespace tovira
