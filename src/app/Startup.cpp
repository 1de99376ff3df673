/*
 * Settles what must be known before the first window: the UI language, the stored sign-in token
 * and the window title. A stored language choice wins over the system locale, whose codes are
 * reduced to one of three languages. isSignedIn looks only at the token the client holds at that
 * moment, so loadAuthToken has to finish first for a stored token to count.
 */
#include "app/Startup.h"

#include "app/base/SettingsStore.h"
#include "panel/PanelClient.h"

namespace tovira {

AppLang languageFromLocale(const QString& language, const QString& script, const QString& country)
{
    if (language != QLatin1String("zh"))
        return AppLang::en;
    // The script outranks the country: "zh" with "Hans" and "TW" gives hans, while "zh" with no
    // script and "TW" gives hant.
    const auto scriptCode = script.toLower();
    if (scriptCode == QLatin1String("hant"))
        return AppLang::hant;
    if (scriptCode == QLatin1String("hans"))
        return AppLang::hans;
    const auto countryCode = country.toUpper();
    if (countryCode == QLatin1String("TW") || countryCode == QLatin1String("HK") ||
        countryCode == QLatin1String("MO"))
        return AppLang::hant;
    return AppLang::hans;
}

AppLang languageFromLocale(const QLocale& locale)
{
    // An unspecified script is passed as empty text, which leaves the decision to the country.
    const auto script =
        locale.script() == QLocale::AnyScript ? QString() : QLocale::scriptToCode(locale.script());
    const auto country = locale.territory() == QLocale::AnyTerritory
                             ? QString()
                             : QLocale::territoryToCode(locale.territory());
    return languageFromLocale(QLocale::languageToCode(locale.language()), script, country);
}

void loadAppLanguage(const QLocale& systemLocale)
{
    const auto stored = SettingsStore::instance().text(QStringLiteral("app_lang"));
    // The stored text must equal one of the names from appLangName; a missing or unknown value
    // falls through to the system locale.
    for (const auto lang : {AppLang::hans, AppLang::hant, AppLang::en}) {
        if (stored && *stored == appLangName(lang)) {
            setAppLanguage(lang);
            return;
        }
    }
    setAppLanguage(languageFromLocale(systemLocale));
}

QCoro::Task<> loadAuthToken(PanelClient& client)
{
    co_await client.restoreAuthToken();
}

bool isSignedIn(const PanelClient& client)
{
    const auto& token = client.authToken();
    return token && !token->isEmpty();
}

QString productTitle()
{
    return translate(QStringLiteral("Tovira"));
}

}  // namespace tovira
