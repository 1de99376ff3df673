#include "app/Translator.h"

#include "app/base/Localisation.h"

#include <QCoreApplication>

namespace tovira {

QString Translator::translate(const char*, const char* sourceText, const char* disambiguation,
                              int) const
{
    if (!sourceText)
        return {};
    const QString text = QString::fromUtf8(sourceText);
    // A short text that reads differently where it stands names its sense as
    // the disambiguation; the tables hold that reading under "sense/text".
    if (disambiguation && *disambiguation) {
        const QString sensed = QString::fromUtf8(disambiguation) + u'/' + text;
        if (phraseTable(currentLanguage()).contains(sensed))
            return tovira::translate(sensed);
    }
    return tovira::translate(text);
}

void installAppTranslator()
{
    static Translator* installed = nullptr;
    auto* app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = new Translator(app);
    QCoreApplication::installTranslator(installed);
}

}  // namespace tovira
