#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace tovira {

// The UI languages, in this order; stored by name under `app_lang`.
enum class AppLang { hans, hant, en };

QString appLangName(AppLang lang);

// Renders a simplified-Chinese interface text in the current language and fills
// the placeholders "{0}", "{1}", ... with the arguments in order.
QString translate(const QString& text, const QVariantList& args = {});

// Translates a text that came from the panel or was composed at run time; fills
// no placeholders.
QString translateServerMessage(const QString& text);

// Converts simplified characters to traditional ones, code point by code point.
QString toTraditionalChars(const QString& text);

// Replaces "{0}", "{1}", ... by the arguments in one pass; inserted arguments
// are not filled again, and a placeholder without argument stays.
QString fillPlaceholders(QString text, const QVariantList& args);

// The phrase table of a language (simplified text → rendered text), loaded on
// first use; empty for hans, which renders texts as written.
const QHash<QString, QString>& phraseTable(AppLang lang);

AppLang currentLanguage();
void setAppLanguage(AppLang lang);

// Observable companion of the current language; `changed` fires only on a change.
class LanguageNotifier : public QObject {
    Q_OBJECT
public:
    static LanguageNotifier& instance();
    AppLang value() const { return m_value; }

signals:
    void changed(tovira::AppLang lang);

private:
    friend void setAppLanguage(AppLang lang);
    AppLang m_value = AppLang::hans;
};

LanguageNotifier& languageNotifier();

}  // namespace tovira
