/*
 * Works out a country from the free-form name of a node, translates node text into the interface
 * language and reads a transport label from a share link. One table drives the country lookup: its
 * match words are filed in an index by their first two units, the lowest matching row wins, and a
 * two-letter code is the fallback. A second index of the same kind finds the Chinese words to
 * replace for English. Tables and indexes are function-local statics, built on first use, so
 * references and pointers into them stay valid while the program runs.
 */
#include "app/Country.h"

#include "app/base/Localisation.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QVarLengthArray>

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace tovira {
namespace {

// The lookup lowercases the node name but not these words, so a Latin word has to be given in
// lower case here or it never matches. The two-letter code is left out of the match words: `in` or
// `it` would turn up inside ordinary words.
CountryRow row(QStringView code, QStringView name, QStringView region,
               std::initializer_list<QStringView> words, QStringView flag)
{
    QStringList matchWords;
    matchWords.reserve(qsizetype(words.size()) + 2);
    matchWords.append(name.toString());
    for (QStringView word : words) matchWords.append(word.toString());
    matchWords.append(flag.toString());
    return {CountryInfo(code.toString(), name.toString(), region.toString()),
            std::move(matchWords)};
}

// Finds which words of a fixed set occur in a text without testing every word:
// each word (at least two UTF-16 units long) is filed under its first two units,
// so a text is walked once with one lookup per position.
class WordIndex {
public:
    void add(const QString& word, int id)
    {
        Q_ASSERT(word.size() >= 2);
        // Words with the same first two units share a bucket, as 印度 and 印度尼西亚 do.
        m_words[keyOf(word)].append({word, id});
    }

    // Calls visit(id) for every occurrence of an indexed word in the text.
    template <typename Visit>
    void visitContained(QStringView text, Visit&& visit) const
    {
        // The bound keeps a full pair readable, so a text of one unit or none visits nothing.
        // Matches may overlap and repeat: 印度尼西亚 reports the ids of both 印度 and the longer word,
        // and visitors have to cope with the same id coming twice.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            const auto found = m_words.constFind(keyOf(text.mid(i, 2)));
            if (found == m_words.cend())
                continue;
            for (const Entry& entry : *found) {
                if (text.mid(i).startsWith(entry.word))
                    visit(entry.id);
            }
        }
    }

private:
    struct Entry {
        QString word;
        int id;
    };
    // Packs both units without loss, the first in the high half: `ho` becomes 0x0068006F. Reads
    // two units unchecked, so callers pass at least two. For a flag these units are its first
    // indicator letter, so flags with the same first letter share a key.
    static quint32 keyOf(QStringView text)
    {
        return (quint32(text[0].unicode()) << 16) | text[1].unicode();
    }

    QHash<quint32, QList<Entry>> m_words;
};

// Every match word of the country table under its row number.
const WordIndex& countryWordIndex()
{
    static const WordIndex index = [] {
        WordIndex built;
        const auto& table = countryTable();
        for (int row = 0; row < int(table.size()); ++row) {
            // The id is the row's position, which the country lookup uses as its priority.
            for (const QString& word : table[row].matchWords) built.add(word, row);
        }
        return built;
    }();
    return index;
}

// Each English word padded with blanks, keys longest first; built once.
struct EnglishWord {
    QString key;
    QString padded;
};

const QList<EnglishWord>& englishWordsByLength()
{
    static const QList<EnglishWord> words = [] {
        QList<EnglishWord> list;
        // The blanks keep a translation apart from its neighbours; surplus ones are collapsed
        // after the replace pass.
        for (const auto& [key, english] : englishNodeWords())
            list.append({key, QLatin1Char(' ') + english + QLatin1Char(' ')});
        // Longer keys must go first: were 印度 replaced before 印度尼西亚, the rest of the longer word
        // would be left behind untranslated. The stable sort keeps the list's order among keys of
        // equal length.
        std::stable_sort(list.begin(), list.end(), [](const EnglishWord& a, const EnglishWord& b) {
            return a.key.size() > b.key.size();
        });
        return list;
    }();
    return words;
}

// The keys of `englishWordsByLength` under their position in it.
const WordIndex& englishKeyIndex()
{
    static const WordIndex index = [] {
        WordIndex built;
        const QList<EnglishWord>& words = englishWordsByLength();
        // With the position as id, sorting the ids found restores the longest-first order.
        for (int i = 0; i < int(words.size()); ++i) built.add(words[i].key, i);
        return built;
    }();
    return index;
}

// Tests one UTF-16 unit at a time against the basic ideograph block; ideographs encoded as
// surrogate pairs do not count.
bool hasCjkIdeograph(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

QString englishNodeText(const QString& text)
{
    // Such text comes back exactly as given, while translated text also has its white space
    // trimmed and collapsed.
    if (!hasCjkIdeograph(text))
        return text;
    // Replacing a key only removes Chinese characters and puts Latin text between
    // blanks, so a key absent from the original text never appears later: only
    // the keys found up front need the ordered replace pass.
    const QList<EnglishWord>& words = englishWordsByLength();
    QVarLengthArray<int, 16> present;
    englishKeyIndex().visitContained(text, [&](int id) { present.append(id); });
    // The index reports hits in text order. Sorting brings back the replace order and puts repeats
    // side by side, so comparing with the previous id is enough to skip them.
    std::sort(present.begin(), present.end());
    QString result = text;
    int previous = -1;
    for (int id : present) {
        if (id == previous)
            continue;
        previous = id;
        // A key found up front may be gone by now: 大宽带 also reports 宽带, but replacing the longer
        // key removes it. Otherwise one call replaces all occurrences, which is why repeats can be
        // skipped.
        if (result.contains(words[id].key))
            result.replace(words[id].key, words[id].padded);
    }
    return result.simplified();
}

// Compares case-sensitively, so callers pass capitals. Null means that no row has the code.
const CountryRow* rowWithCode(QStringView code)
{
    for (const CountryRow& candidate : countryTable()) {
        if (candidate.info.code() == code)
            return &candidate;
    }
    return nullptr;
}

// Regional indicators U+1F1E6..U+1F1FF as UTF-16: one high and one low surrogate.
constexpr char16_t kIndicatorHigh = 0xD83C;
// The low surrogates of the indicator letters A to Z, 26 consecutive values.
constexpr char16_t kIndicatorLowFirst = 0xDDE6;
constexpr char16_t kIndicatorLowLast = 0xDDFF;

}  // namespace

// Serves as the unknown country that a failed lookup returns.
CountryInfo::CountryInfo() : m_name(regionOther.toString()), m_region(regionOther.toString()) {}

CountryInfo::CountryInfo(QString code, QString name, QString region)
    : m_code(std::move(code)), m_name(std::move(name)), m_region(std::move(region))
{
}

const QStringList& regionOrder()
{
    static const QStringList order{regionAsia.toString(), regionAmericas.toString(),
                                   regionEurope.toString(), regionOceania.toString(),
                                   regionOther.toString()};
    return order;
}

const std::array<CountryRow, 32>& countryTable()
{
    // Row order decides when a name matches several rows: 美国-日本 gives JP, because that row stands
    // above US. ID has to stay above IN, since 印度尼西亚 contains 印度, and CN is last so that a name
    // with both 中国 and 香港 counts as HK. The row count is part of the return type, so a new row
    // also needs the size changed wherever it is written.
    static const std::array<CountryRow, 32> table{
        row(u"HK", u"香港", regionAsia, {u"hong kong", u"hongkong"}, u"🇭🇰"),
        row(u"TW", u"台湾", regionAsia, {u"台北", u"taiwan", u"taipei"}, u"🇹🇼"),
        row(u"JP", u"日本", regionAsia, {u"东京", u"大阪", u"japan", u"tokyo", u"osaka"}, u"🇯🇵"),
        row(u"KR", u"韩国", regionAsia, {u"首尔", u"korea", u"seoul"}, u"🇰🇷"),
        row(u"SG", u"新加坡", regionAsia, {u"singapore"}, u"🇸🇬"),
        row(u"MY", u"马来西亚", regionAsia, {u"malaysia"}, u"🇲🇾"),
        row(u"TH", u"泰国", regionAsia, {u"thailand"}, u"🇹🇭"),
        row(u"VN", u"越南", regionAsia, {u"vietnam"}, u"🇻🇳"),
        row(u"PH", u"菲律宾", regionAsia, {u"philippines"}, u"🇵🇭"),
        row(u"ID", u"印尼", regionAsia, {u"印度尼西亚", u"indonesia"}, u"🇮🇩"),
        row(u"IN", u"印度", regionAsia, {u"india"}, u"🇮🇳"),
        row(u"AE", u"阿联酋", regionAsia, {u"迪拜", u"dubai", u"emirates"}, u"🇦🇪"),
        row(u"TR", u"土耳其", regionEurope, {u"turkey", u"türkiye"}, u"🇹🇷"),
        row(u"US", u"美国", regionAmericas,
            {u"洛杉矶", u"圣何塞", u"西雅图", u"纽约", u"硅谷", u"united states", u"america",
             u"los angeles", u"san jose", u"seattle", u"new york"},
            u"🇺🇸"),
        row(u"CA", u"加拿大", regionAmericas, {u"canada"}, u"🇨🇦"),
        row(u"BR", u"巴西", regionAmericas, {u"brazil"}, u"🇧🇷"),
        row(u"MX", u"墨西哥", regionAmericas, {u"mexico"}, u"🇲🇽"),
        row(u"AR", u"阿根廷", regionAmericas, {u"argentina"}, u"🇦🇷"),
        row(u"GB", u"英国", regionEurope, {u"伦敦", u"united kingdom", u"britain", u"london"},
            u"🇬🇧"),
        row(u"DE", u"德国", regionEurope, {u"法兰克福", u"germany", u"frankfurt"}, u"🇩🇪"),
        row(u"FR", u"法国", regionEurope, {u"巴黎", u"france", u"paris"}, u"🇫🇷"),
        row(u"NL", u"荷兰", regionEurope, {u"netherlands", u"amsterdam"}, u"🇳🇱"),
        row(u"IT", u"意大利", regionEurope, {u"italy"}, u"🇮🇹"),
        row(u"ES", u"西班牙", regionEurope, {u"spain"}, u"🇪🇸"),
        row(u"CH", u"瑞士", regionEurope, {u"switzerland"}, u"🇨🇭"),
        row(u"SE", u"瑞典", regionEurope, {u"sweden"}, u"🇸🇪"),
        row(u"PL", u"波兰", regionEurope, {u"poland"}, u"🇵🇱"),
        row(u"RU", u"俄罗斯", regionEurope, {u"russia", u"moscow"}, u"🇷🇺"),
        row(u"AU", u"澳大利亚", regionOceania,
            {u"澳洲", u"悉尼", u"墨尔本", u"australia", u"sydney", u"melbourne"}, u"🇦🇺"),
        row(u"NZ", u"新西兰", regionOceania, {u"奥克兰", u"new zealand", u"auckland"}, u"🇳🇿"),
        row(u"AQ", u"南极洲", regionOther, {u"南极", u"antarctica"}, u"🇦🇶"),
        row(u"CN", u"中国", regionAsia, {u"china"}, u"🇨🇳"),
    };
    return table;
}

const QList<std::pair<QString, QString>>& englishNodeWords()
{
    // The order here only settles ties between keys of equal length. Each key needs at least two
    // units to be indexed, and the translations must contain no Chinese characters, because the
    // replace pass does not look for new keys.
    static const QList<std::pair<QString, QString>> words{
        {u"香港"_s, u"Hong Kong"_s},
        {u"台湾"_s, u"Taiwan"_s},
        {u"日本"_s, u"Japan"_s},
        {u"韩国"_s, u"Korea"_s},
        {u"新加坡"_s, u"Singapore"_s},
        {u"马来西亚"_s, u"Malaysia"_s},
        {u"泰国"_s, u"Thailand"_s},
        {u"越南"_s, u"Vietnam"_s},
        {u"菲律宾"_s, u"Philippines"_s},
        {u"印尼"_s, u"Indonesia"_s},
        {u"印度尼西亚"_s, u"Indonesia"_s},
        {u"印度"_s, u"India"_s},
        {u"阿联酋"_s, u"UAE"_s},
        {u"土耳其"_s, u"Turkey"_s},
        {u"美国"_s, u"US"_s},
        {u"加拿大"_s, u"Canada"_s},
        {u"巴西"_s, u"Brazil"_s},
        {u"墨西哥"_s, u"Mexico"_s},
        {u"阿根廷"_s, u"Argentina"_s},
        {u"英国"_s, u"UK"_s},
        {u"德国"_s, u"Germany"_s},
        {u"法国"_s, u"France"_s},
        {u"荷兰"_s, u"Netherlands"_s},
        {u"意大利"_s, u"Italy"_s},
        {u"西班牙"_s, u"Spain"_s},
        {u"瑞士"_s, u"Switzerland"_s},
        {u"瑞典"_s, u"Sweden"_s},
        {u"波兰"_s, u"Poland"_s},
        {u"俄罗斯"_s, u"Russia"_s},
        {u"澳大利亚"_s, u"Australia"_s},
        {u"澳洲"_s, u"Australia"_s},
        {u"新西兰"_s, u"New Zealand"_s},
        {u"南极洲"_s, u"Antarctica"_s},
        {u"南极"_s, u"Antarctica"_s},
        {u"中国"_s, u"China"_s},
        {u"澳门"_s, u"Macau"_s},
        {u"东京"_s, u"Tokyo"_s},
        {u"大阪"_s, u"Osaka"_s},
        {u"首尔"_s, u"Seoul"_s},
        {u"吉隆坡"_s, u"Kuala Lumpur"_s},
        {u"台北"_s, u"Taipei"_s},
        {u"洛杉矶"_s, u"Los Angeles"_s},
        {u"圣何塞"_s, u"San Jose"_s},
        {u"硅谷"_s, u"Silicon Valley"_s},
        {u"西雅图"_s, u"Seattle"_s},
        {u"纽约"_s, u"New York"_s},
        {u"芝加哥"_s, u"Chicago"_s},
        {u"达拉斯"_s, u"Dallas"_s},
        {u"迈阿密"_s, u"Miami"_s},
        {u"凤凰城"_s, u"Phoenix"_s},
        {u"多伦多"_s, u"Toronto"_s},
        {u"温哥华"_s, u"Vancouver"_s},
        {u"伦敦"_s, u"London"_s},
        {u"法兰克福"_s, u"Frankfurt"_s},
        {u"巴黎"_s, u"Paris"_s},
        {u"阿姆斯特丹"_s, u"Amsterdam"_s},
        {u"悉尼"_s, u"Sydney"_s},
        {u"墨尔本"_s, u"Melbourne"_s},
        {u"曼谷"_s, u"Bangkok"_s},
        {u"胡志明"_s, u"Ho Chi Minh"_s},
        {u"河内"_s, u"Hanoi"_s},
        {u"马尼拉"_s, u"Manila"_s},
        {u"雅加达"_s, u"Jakarta"_s},
        {u"孟买"_s, u"Mumbai"_s},
        {u"迪拜"_s, u"Dubai"_s},
        {u"伊斯坦布尔"_s, u"Istanbul"_s},
        {u"莫斯科"_s, u"Moscow"_s},
        {u"圣保罗"_s, u"São Paulo"_s},
        {u"独享"_s, u"Dedicated"_s},
        {u"专线"_s, u"Private Line"_s},
        {u"大宽带"_s, u"High Bandwidth"_s},
        {u"宽带"_s, u"Broadband"_s},
        {u"标准型"_s, u"Standard"_s},
        {u"高级型"_s, u"Premium"_s},
        {u"标准"_s, u"Standard"_s},
        {u"高级"_s, u"Premium"_s},
        {u"轻量"_s, u"Lite"_s},
        {u"重度"_s, u"Pro"_s},
        {u"节点"_s, u"Node"_s},
        {u"中转"_s, u"Relay"_s},
        {u"直连"_s, u"Direct"_s},
        {u"家宽"_s, u"Residential"_s},
        {u"原生"_s, u"Native"_s},
        {u"备用"_s, u"Backup"_s},
        {u"测试"_s, u"Test"_s},
        {u"会员"_s, u"Member"_s},
        {u"体验"_s, u"Trial"_s},
        {u"免费"_s, u"Free"_s},
        {u"试用"_s, u"Trial"_s},
        {u"月付"_s, u"Monthly"_s},
        {u"年付"_s, u"Yearly"_s},
        {u"季付"_s, u"Quarterly"_s},
    };
    return words;
}

namespace {

// A size unit ("190.69 GB", "10GB"): one of the units right after a digit,
// blanks between allowed.
bool isUnitAfterNumber(const QString& name, qsizetype start, QStringView pair)
{
    static const QStringList units{QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB"),
                                   QStringLiteral("TB")};
    // Only GB is also a code in the country table, but the other units matter too: in `500 MB HK`
    // an accepted MB would end the search before HK.
    if (!units.contains(pair))
        return false;
    // For `190.69 GB` this walks from the blank back to the 9, so GB is a unit. For `GB 01` it
    // starts at -1, so GB stays a country code.
    qsizetype before = start - 1;
    while (before >= 0 && name.at(before).isSpace()) --before;
    return before >= 0 && name.at(before).isDigit();
}

}  // namespace

CountryInfo countryOfName(const QString& name)
{
    // The first table row with any contained match word wins, whichever of its
    // words it is and wherever it stands.
    int firstRow = int(countryTable().size());
    // Taking the minimum makes the order of visits and repeated hits irrelevant. If nothing
    // matches, the start value, one past the last row, remains and the code search follows.
    countryWordIndex().visitContained(name.toLower(),
                                      [&](int row) { firstRow = std::min(firstRow, row); });
    if (firstRow < int(countryTable().size()))
        return countryTable()[firstRow].info;
    // Two capital letters standing alone; digits count as separators ("CN2").
    // Only the first such pair is tried, but a unit after a number is no code:
    // panels name entries "剩余流量：190.69 GB", and GB is not the UK there.
    static const QRegularExpression codePair(QStringLiteral("(?<![A-Za-z])([A-Z]{2})(?![A-Za-z])"));
    // Runs on the original name, since lowercasing would remove the capitals it looks for. In `BGP
    // HK 02` no pair inside BGP stands alone, so HK is the first match.
    for (const QRegularExpressionMatch& match : codePair.globalMatch(name)) {
        if (isUnitAfterNumber(name, match.capturedStart(1), match.capturedView(1)))
            continue;
        const CountryRow* found = rowWithCode(match.capturedView(1));
        return found ? found->info : CountryInfo();
    }
    return {};
}

// Accepts a code in either case: `jp` gives 日本 in the interface language, and a code without a
// row, such as `xx`, comes back as `XX`.
QString countryNameOf(const QString& code)
{
    const QString upper = code.toUpper();
    const CountryRow* found = rowWithCode(upper);
    return found ? localizeNodeText(found->info.name()) : upper;
}

QString localizeNodeText(const QString& text)
{
    // Node text is taken to be simplified Chinese, so that language needs no conversion.
    switch (currentLanguage()) {
        case AppLang::hans:
            return text;
        case AppLang::hant:
            return toTraditionalChars(text);
        case AppLang::en:
            return englishNodeText(text);
    }
    // Reached only if the language value matches none of the cases; the text then stays as it is.
    return text;
}

// The flag is itself a match word of the country table, so look up the country from the name as it
// was before this call.
QString stripFlagEmoji(const QString& name)
{
    QString kept;
    kept.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        // Other emoji share this high surrogate, so the low one decides. A high surrogate at the
        // very end has no partner and is kept.
        if (unit == kIndicatorHigh && i + 1 < name.size()) {
            const char16_t low = name.at(i + 1).unicode();
            if (low >= kIndicatorLowFirst && low <= kIndicatorLowLast) {
                // Skips the low surrogate too. Each round drops one indicator letter, so a flag
                // takes two rounds, and a single indicator without a partner is dropped as well.
                ++i;
                continue;
            }
        }
        kept.append(QChar(unit));
    }
    // Trimming comes after the removal because a leading flag usually leaves its blank behind.
    return localizeNodeText(kept.trimmed());
}

namespace {
// Counts calls, not successful parses: links that return early are included. It has no lock, so
// calls have to come from one thread at a time.
quint64 g_transportParses = 0;
}

quint64 transportParseCount()
{
    return g_transportParses;
}

QString transportOf(const QString& shareLink)
{
    ++g_transportParses;
    static const QString other = QStringLiteral("other");
    // Without a query there is no `security` parameter; vmess links land here.
    if (!shareLink.contains(QLatin1Char('?')))
        return other;
    const QUrl uri(shareLink);
    if (!uri.isValid())
        return other;
    // The query read as a map: a repeated key keeps its last value.
    const QStringList values =
        QUrlQuery(uri).allQueryItemValues(QStringLiteral("security"), QUrl::FullyDecoded);
    // `security=none&security=tls` yields `tls` and so the label `cdn`. The comparisons below are
    // case-sensitive, and a missing or different value ends as `other`.
    const QString security = values.isEmpty() ? QString() : values.last();
    if (security == QLatin1String("reality"))
        return QStringLiteral("reality");
    if (security == QLatin1String("tls"))
        return QStringLiteral("cdn");
    return other;
}

}  // namespace tovira
