/*
 * Keeps the current UI language, fills numbered placeholders and signals language changes.
 * setAppLanguage writes a file-level variable, which currentLanguage reads, and then signals
 * through the one shared LanguageNotifier. Listeners get at that notifier through
 * languageNotifier.
 */
#include "app/Localisation.h"

namespace tovira {
namespace {
AppLang g_currentLanguage = AppLang::hans;
}

QString appLangName(AppLang lang) {
    switch (lang) {
        case AppLang::hans:
            return QStringLiteral("hans");
        case AppLang::hant:
            return QStringLiteral("hant");
        case AppLang::en:
            return QStringLiteral("en");
    }
    return QStringLiteral("hans");
}

QString translate(const QString& text, const QVariantList& args) {
    // Placeholder: the phrase tables arrive with the localisation work.
    QString result = text;
    // The argument's index is the number in the braces: "{0}/{1}" with 3 and 5 becomes "3/5", and
    // a number without an argument stays as written.
    for (int j = 0; j < args.size(); ++j)
        result.replace(QLatin1Char('{') + QString::number(j) + QLatin1Char('}'),
                       args[j].toString());
    return result;
}

QString translateServerMessage(const QString& text) {
    return text;
}
QString toTraditionalChars(const QString& text) {
    return text;
}

AppLang currentLanguage() {
    return g_currentLanguage;
}

LanguageNotifier& LanguageNotifier::instance() {
    static LanguageNotifier notifier;
    return notifier;
}

LanguageNotifier& languageNotifier() {
    return LanguageNotifier::instance();
}

void setAppLanguage(AppLang lang) {
    // Stored before the signal, so slots that call currentLanguage already get the new value.
    // Setting the language the notifier already holds emits nothing.
    g_currentLanguage = lang;
    auto& notifier = LanguageNotifier::instance();
    if (notifier.m_value == lang)
        return;
    notifier.m_value = lang;
    emit notifier.changed(lang);
}

}  // namespace tovira
