#pragma once

#include "app/Localisation.h"

#include <QLocale>
#include <QString>

namespace tovira {

// The UI language for a locale's codes: Chinese in traditional script, or of
// Taiwan, Hong Kong or Macau, is hant; other Chinese is hans; anything else en.
AppLang languageFromLocale(const QString& language, const QString& script, const QString& country);
AppLang languageFromLocale(const QLocale& locale);

// Applies the stored `app_lang`, else the system locale's language.
void loadAppLanguage(const QLocale& systemLocale = QLocale::system());

// The window title.
QString productTitle();

}  // namespace tovira
