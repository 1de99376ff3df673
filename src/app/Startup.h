#pragma once

#include "app/base/Localisation.h"

#include <QLocale>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tovira {

// The UI language for a locale's codes: Chinese in traditional script, or of
// Taiwan, Hong Kong or Macau, is hant; other Chinese is hans; anything else en.
AppLang languageFromLocale(const QString& language, const QString& script, const QString& country);
AppLang languageFromLocale(const QLocale& locale);

// Applies the stored `app_lang`, else the system locale's language.
void loadAppLanguage(const QLocale& systemLocale = QLocale::system());

class PanelClient;

// Reads the stored token (`auth_data`) into the client.
QCoro::Task<> loadAuthToken(PanelClient& client);

// The client holds a token that is not empty.
bool isSignedIn(const PanelClient& client);

// The window title.
QString productTitle();

}  // namespace tovira
