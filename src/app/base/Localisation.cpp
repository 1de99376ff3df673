/*
 * Renders interface texts in the chosen language from tables kept as program resources, with
 * simplified Chinese as both the source text and the lookup key. A text is first looked up whole,
 * with its placeholders still in it, and the arguments are filled in afterwards. Tables and the
 * character map load on first use and stay for the life of the process. The current language is
 * shared state: lookups and the English singular rule read it, and setAppLanguage changes it
 * before telling listeners.
 */
#include "app/base/Localisation.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace tovira {
namespace {

using Table = QHash<QString, QString>;
using CharMap = QHash<char32_t, char32_t>;

// Starts at the same value as LanguageNotifier::m_value; setAppLanguage is the only writer and
// keeps the two equal.
AppLang g_currentLanguage = AppLang::hans;

// A missing resource gives empty bytes, which the loaders turn into an empty table or map, so
// texts then appear unconverted instead of the program failing.
QByteArray readResource(const QString& name)
{
    QFile file(QStringLiteral(":/i18n/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Localisation: resource %s is missing", qPrintable(name));
        return {};
    }
    return file.readAll();
}

// Values must be strings: toString turns another kind into an empty text, which lookUp would then
// return as the translation.
Table loadTable(const QString& name)
{
    const QJsonObject object = QJsonDocument::fromJson(readResource(name)).object();
    Table table;
    table.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        table.insert(it.key(), it.value().toString());
    return table;
}

// The map file holds two lines of equal length in code points: simplified
// characters, then their traditional forms at the same positions.
CharMap loadCharMap()
{
    const QList<QByteArray> lines =
        readResource(QStringLiteral("traditional-chars.txt")).split('\n');
    if (lines.size() < 2)
        return {};
    // Positions are compared in code points because a character outside the basic plane takes two
    // units in a QString and would shift every pair after it.
    const QList<uint> from = QString::fromUtf8(lines[0]).toUcs4();
    const QList<uint> to = QString::fromUtf8(lines[1]).toUcs4();
    if (from.size() != to.size())
        qWarning("Localisation: traditional character lines differ in length");
    CharMap map;
    // With lines of 5 and 4 characters the first 4 pairs are used, and the fifth character later
    // passes through unconverted.
    const qsizetype count = std::min(from.size(), to.size());
    map.reserve(count);
    for (qsizetype i = 0; i < count; ++i) map.insert(from[i], to[i]);
    return map;
}

const Table& englishTable()
{
    // A function-local static is filled once, on the first call, so the returned reference stays
    // valid and later lookups read no file.
    static const Table table = loadTable(QStringLiteral("en.json"));
    return table;
}

const Table& traditionalTable()
{
    static const Table table = loadTable(QStringLiteral("hant.json"));
    return table;
}

const Table& serverMessageTable()
{
    static const Table table = loadTable(QStringLiteral("server-en.json"));
    return table;
}

const CharMap& traditionalCharMap()
{
    static const CharMap map = loadCharMap();
    return map;
}

// The table's entry for a text; hant falls back to the character conversion.
QString lookUp(AppLang lang, const QString& text)
{
    if (lang == AppLang::hans)
        return text;
    const Table& table = phraseTable(lang);
    if (const auto it = table.constFind(text); it != table.cend())
        return *it;
    // A text the English table lacks is shown as written, in simplified Chinese.
    return lang == AppLang::hant ? toTraditionalChars(text) : text;
}

}  // namespace

QString appLangName(AppLang lang)
{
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

const QHash<QString, QString>& phraseTable(AppLang lang)
{
    // Gives hans an empty table to refer to, since the function returns a reference.
    static const Table none;
    switch (lang) {
        case AppLang::en:
            return englishTable();
        case AppLang::hant:
            return traditionalTable();
        case AppLang::hans:
            break;
    }
    return none;
}

namespace {

// English counts of one: "1 node", not "1 nodes". After a count of 1, a
// following plural noun of the tables is copied without its final "s";
// answers where to go on in `text`.
qsizetype skipEnglishPluralEnding(const QString& text, qsizetype at, QString& result)
{
    static const QStringList nouns{QStringLiteral(" nodes"),   QStringLiteral(" days"),
                                   QStringLiteral(" devices"), QStringLiteral(" hours"),
                                   QStringLiteral(" minutes"), QStringLiteral(" seconds")};
    for (const QString& noun : nouns) {
        const qsizetype end = at + noun.size();
        // The letter test keeps a longer word whole. In "{0} nodes online" filled with 1, `at` is
        // 3 and `end` is 9, a space, so " node" is added and copying goes on at 9.
        if (QStringView(text).mid(at, noun.size()) == noun &&
            (end == text.size() || !text[end].isLetter())) {
            result += QStringView(noun).chopped(1);
            return end;
        }
    }
    return at;
}

}  // namespace

// One pass over the text: an argument is inserted as it stands, so a value
// that holds "{1}" (a name from the panel) is never filled again.
QString fillPlaceholders(QString text, const QVariantList& args)
{
    if (args.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i + 1;
        qsizetype index = 0;
        // Stopping once the index reaches the argument count also keeps a long run of digits from
        // overflowing. With two arguments, "{12}" gives 1, then 12, and is left as text.
        while (text[i] == QLatin1Char('{') && end < text.size() && text[end] >= u'0' &&
               text[end] <= u'9' && index < args.size())
            index = index * 10 + (text[end++].unicode() - u'0');
        // At least one digit is required, so "{}" stays as it stands.
        if (end > i + 1 && end < text.size() && text[end] == QLatin1Char('}') &&
            index < args.size()) {
            const QString value = args[index].toString();
            result += value;
            i = end + 1;
            // Only a value that reads exactly "1" counts as singular, and the noun must follow the
            // closing brace directly.
            if (value == QLatin1String("1") && g_currentLanguage == AppLang::en)
                i = skipEnglishPluralEnding(text, i, result);
        } else {
            // Copies a single unit, so the scan resumes right after a brace that opened nothing:
            // "{{0}" with "a" gives "{a".
            result += text[i++];
        }
    }
    return result;
}

QString translate(const QString& text, const QVariantList& args)
{
    // The lookup comes first because the table keys hold the placeholders; the arguments
    // themselves are not translated.
    return fillPlaceholders(lookUp(g_currentLanguage, text), args);
}

QString translateServerMessage(const QString& text)
{
    if (g_currentLanguage == AppLang::en) {
        // The interface table wins over the server table when both hold the text; a text in
        // neither comes back unchanged.
        const Table& english = englishTable();
        if (const auto it = english.constFind(text); it != english.cend())
            return *it;
        return serverMessageTable().value(text, text);
    }
    return lookUp(g_currentLanguage, text);
}

QString toTraditionalChars(const QString& text)
{
    if (text.isEmpty())
        return text;
    const CharMap& map = traditionalCharMap();
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // A lone surrogate is kept as it stands rather than replaced.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A surrogate pair is looked up as one code point, and the extra step below skips its
            // second half.
            const char32_t code = QChar::surrogateToUcs4(unit, text[i + 1]);
            result.append(QChar::fromUcs4(map.value(code, code)));
            ++i;
        } else {
            result.append(QChar::fromUcs4(map.value(unit.unicode(), unit.unicode())));
        }
    }
    return result;
}

AppLang currentLanguage()
{
    return g_currentLanguage;
}

LanguageNotifier& LanguageNotifier::instance()
{
    static LanguageNotifier notifier;
    return notifier;
}

LanguageNotifier& languageNotifier()
{
    return LanguageNotifier::instance();
}

void setAppLanguage(AppLang lang)
{
    // Both copies of the language are set before the signal, so a slot that calls translate or
    // reads the notifier's value already gets the new one.
    g_currentLanguage = lang;
    auto& notifier = LanguageNotifier::instance();
    if (notifier.m_value == lang)
        return;
    notifier.m_value = lang;
    emit notifier.changed(lang);
}

}  // namespace tovira
