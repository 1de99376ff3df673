/*
 * Checks the lookups that turn the name of a node into a country, an English text or a flagless
 * label, and a share link into a transport word. Qt Test runs each slot once, or once per row
 * where a slot with the same name plus _data fills a table. The app language is state shared by
 * all of them, so a test that depends on it sets it first and it is put back afterwards. Two slots
 * without rows check the tables themselves and compare the fast lookups with simple reference
 * versions.
 */
#include "app/Country.h"
#include "app/base/Localisation.h"

#include <QSet>
#include <QtTest>

using namespace tovira;

// The language columns below hold this enum, and QFETCH reads it back by its registered type.
Q_DECLARE_METATYPE(tovira::AppLang)

class TestCountry : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so a language set by one row
    // cannot reach the next.
    void cleanup() { setAppLanguage(AppLang::hans); }

    void tablesHaveTheirFixedShape()
    {
        const auto& table = countryTable();
        // A set drops duplicates, so the size checked below counts distinct codes rather than
        // rows.
        QSet<QString> codes;
        for (const CountryRow& row : table) {
            codes.insert(row.info.code());
            QCOMPARE(row.matchWords.first(), row.info.name());
            QVERIFY(regionOrder().contains(row.info.region()));
            // Each regional indicator takes a surrogate pair in UTF-16, so one flag is 2 x 2 = 4
            // code units.
            QCOMPARE(row.matchWords.last().size(), 4);  // two regional indicators
        }
        QCOMPARE(codes.size(), 32);
        // Earlier rows win, so as the last row CN is matched by its words only when no other row
        // fits.
        QCOMPARE(table.back().info.code(), QStringLiteral("CN"));
        QCOMPARE(tovira::countryOfName(QStringLiteral("TR")).region(), QStringLiteral("欧洲"));

        QSet<QString> keys;
        for (const auto& entry : englishNodeWords()) keys.insert(entry.first);
        QCOMPARE(keys.size(), 92);
        // The list comparison fixes the order as well as the content, with the catch-all region at
        // the end.
        QCOMPARE(regionOrder(), QStringList({QStringLiteral("亚洲"), QStringLiteral("美洲"),
                                             QStringLiteral("欧洲"), QStringLiteral("大洋洲"),
                                             QStringLiteral("其他")}));
    }

    void countryOfName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        const auto add = [](const char* label, const char16_t* name, const char* code) {
            QTest::newRow(label) << QString::fromUtf16(name) << QString::fromLatin1(code);
        };
        add("latin words", u"Hong Kong 01", "HK");
        add("latin, upper case", u"HONGKONG-2", "HK");
        add("flag emoji", u"🇭🇰 01", "HK");
        add("chinese name", u"香港 01", "HK");
        // CN2 holds the code pair CN, yet the result is JP: table words are tried before code
        // pairs.
        add("city word", u"独享 日本 东京 CN2", "JP");
        // 印度尼西亚 begins with 印度, so the result depends on row order.
        add("earlier row wins over contained word", u"印度尼西亚 01", "ID");
        add("america inside another name", u"South America 01", "US");
        add("non-ascii latin word", u"TÜRKIYE 01", "TR");
        add("city and tags", u"🇺🇸 美国 洛杉矶 IPLC 02", "US");
        add("code pair before a dash", u"HK-01", "HK");
        add("code pair before digits", u"CN2 GIA", "CN");
        add("first code pair wins", u"US CN2", "US");
        add("code pair after a chinese character", u"节点SG", "SG");
        add("lower-case code", u"hk 01", "");
        // XX is the first pair and has no row, so the search ends there and JP is not reached.
        add("unknown first pair, later pair not tried", u"XX JP 01", "");
        add("three capitals", u"VIP 01", "");
        add("no table row", u"Macau 01", "");
        add("nothing", u"", "");
        // A size after a number is a figure, not a country.
        add("remaining traffic", u"剩余流量：190.69 GB", "");
        add("unit right after digits", u"剩余流量：10GB", "");
        add("each unit", u"已用 512 MB 1 TB 3KB", "");
        add("next reset", u"距离下次重置剩余：12 天", "");
        add("plan expiry", u"套餐到期：2026-03-07", "");
        // A unit after a number is skipped and does not count as the first pair. That is why US is
        // still found here, while JP after XX above is not.
        add("code after a unit", u"100 GB US 01", "US");
        add("unit without a number", u"GB 01", "GB");
        // Only a number in front makes GB a unit; the 02 behind it does not matter.
        add("code after a word", u"节点 GB 02", "GB");
    }
    void countryOfName()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        // The slot hides the function of the same name, so the call needs the namespace. Without
        // it the name would mean this slot.
        const CountryInfo info = tovira::countryOfName(name);
        QCOMPARE(info.code(), code);
        if (code.isEmpty()) {
            // An unknown name still gives a usable value: an empty code, with 其他 as both region
            // and name.
            QCOMPARE(info, CountryInfo(QString(), QStringLiteral("其他"), QStringLiteral("其他")));
            return;
        }
        const auto& table = countryTable();
        const auto row = std::find_if(table.begin(), table.end(),
                                      [&](const CountryRow& r) { return r.info.code() == code; });
        // QVERIFY leaves the function on failure, so the end iterator is never dereferenced below.
        QVERIFY(row != table.end());
        QCOMPARE(info, row->info);
    }

    // The lookups use a word index; on names made of every pair of table words
    // they must agree with the plain row-by-row scan and ordered replacement.
    void indexedLookupsAgreeWithPlainScans()
    {
        QStringList countryWords;
        for (const CountryRow& row : countryTable()) countryWords += row.matchWords;
        QStringList keys;
        for (const auto& entry : englishNodeWords()) keys.append(entry.first);
        // This is a copy, so sorting it leaves the shared table in its own order.
        auto byLength = englishNodeWords();
        // Longest keys go first, so a short key cannot break up a longer one that contains it.
        // Keys of equal length keep their table order.
        std::stable_sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        // The reference scan returns the first row, in table order, with a word contained in the
        // lower-cased name. It knows nothing of code pairs.
        const auto plainCountry = [](const QString& name) {
            const QString lower = name.toLower();
            for (const CountryRow& row : countryTable()) {
                for (const QString& word : row.matchWords) {
                    if (lower.contains(word))
                        return row.info.code();
                }
            }
            return QString();
        };
        // Each English word gets a blank on both sides and simplified() removes the surplus: 美国01
        // becomes " US 01" and then "US 01".
        const auto plainEnglish = [&](QString text) {
            for (const auto& [key, english] : byLength)
                text.replace(key, QLatin1Char(' ') + english + QLatin1Char(' '));
            return text.simplified();
        };
        // With hans the text would come back unchanged and could not match the English reference.
        setAppLanguage(AppLang::en);
        QStringList mismatches;
        for (const QString& a : countryWords) {
            for (const QString& b : countryWords) {
                // One word is upper-cased and the other left as it is, which exercises case
                // folding. Joining them without a blank also lets a match arise across the seam.
                const QString name = a.toUpper() + b + QStringLiteral(" 01");
                if (tovira::countryOfName(name).code() != plainCountry(name))
                    mismatches.append(name);
            }
        }
        for (const QString& a : keys) {
            for (const QString& b : keys) {
                const QString text = a + b + QStringLiteral(" 01");
                if (tovira::localizeNodeText(text) != plainEnglish(text))
                    mismatches.append(text);
            }
        }
        // Mismatches are collected rather than stopping at the first, and the message shows at
        // most five.
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 5).join(u", ")));
    }

    void localizeNodeText_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto add = [](const char* label, AppLang lang, const char16_t* text,
                            const char16_t* expected) {
            QTest::newRow(label) << lang << QString::fromUtf16(text)
                                 << QString::fromUtf16(expected);
        };
        add("hans unchanged", AppLang::hans, u"独享 日本 东京 CN2", u"独享 日本 东京 CN2");
        add("en country", AppLang::en, u"香港 01", u"Hong Kong 01");
        add("en words and tag", AppLang::en, u"独享 日本 东京 CN2", u"Dedicated Japan Tokyo CN2");
        add("en without blank", AppLang::en, u"美国01", u"US 01");
        add("en longest key first", AppLang::en, u"印度尼西亚", u"Indonesia");
        add("en 标准型", AppLang::en, u"标准型", u"Standard");
        add("en 大宽带", AppLang::en, u"大宽带", u"High Bandwidth");
        add("en accented word", AppLang::en, u"圣保罗 高级型", u"São Paulo Premium");
        // Compare the last row: white space is tidied only when the text has Chinese in it;
        // otherwise it is returned untouched, blanks included.
        add("en white space collapsed", AppLang::en, u"  香港   01 ", u"Hong Kong 01");
        add("en unknown chinese kept", AppLang::en, u"火星 01", u"火星 01");
        add("en free plan", AppLang::en, u"免费体验", u"Free Trial");
        add("en no chinese left as is", AppLang::en, u" Hong  Kong 01", u" Hong  Kong 01");
    }
    void localizeNodeText()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        setAppLanguage(lang);
        QCOMPARE(tovira::localizeNodeText(text), expected);
    }

    void countryNameOf_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Plain literals fit the QString columns because Qt Test converts them from UTF-8.
        QTest::newRow("en lower case") << AppLang::en << "jp"
                                       << "Japan";
        QTest::newRow("hans") << AppLang::hans << "HK" << QStringLiteral("香港");
        QTest::newRow("unknown") << AppLang::en << "ZZ"
                                 << "ZZ";
        // An unknown code is its own name, but in upper case, so zz gives ZZ.
        QTest::newRow("unknown, upper-cased") << AppLang::hans << "zz"
                                              << "ZZ";
        QTest::newRow("empty") << AppLang::en << ""
                               << "";
    }
    void countryNameOf()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        setAppLanguage(lang);
        QCOMPARE(tovira::countryNameOf(code), expected);
    }

    void stripFlagEmoji_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The blank after the flag goes too, so the label does not start with one.
        QTest::newRow("hans") << AppLang::hans << QStringLiteral("🇯🇵 日本 01")
                              << QStringLiteral("日本 01");
        // Besides losing its flag, the name is also translated into the app language.
        QTest::newRow("en") << AppLang::en << QStringLiteral("🇺🇸 美国 洛杉矶 02")
                            << QStringLiteral("US Los Angeles 02");
        QTest::newRow("flag inside")
            << AppLang::hans << QStringLiteral("HK🇭🇰01") << QStringLiteral("HK01");
        // Only regional indicator pairs count as flags, so the rocket stays.
        QTest::newRow("other emoji kept")
            << AppLang::hans << QStringLiteral("🚀 Fast 01") << QStringLiteral("🚀 Fast 01");
    }
    void stripFlagEmoji()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        setAppLanguage(lang);
        QCOMPARE(tovira::stripFlagEmoji(name), expected);
    }

    void transportOf_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        QTest::newRow("reality") << "vless://id@192.0.2.1:443?type=tcp&security=reality&sni=a#n"
                                 << "reality";
        // The security value decides; type=ws plays no part in the result.
        QTest::newRow("tls") << "trojan://pw@example.org:443?security=tls&type=ws#HK%2001"
                             << "cdn";
        // %74 is an encoded t, so the value must be decoded before it is compared with tls.
        QTest::newRow("encoded value") << "vless://id@192.0.2.1:443?security=%74ls"
                                       << "cdn";
        QTest::newRow("other value") << "vless://id@192.0.2.1:443?security=none"
                                     << "other";
        QTest::newRow("no parameter") << "vless://id@192.0.2.1:443?type=tcp"
                                      << "other";
        // Everything after # is the fragment, so this text is no query parameter.
        QTest::newRow("only in fragment") << "vless://id@192.0.2.1:443?type=tcp#security=tls"
                                          << "other";
        QTest::newRow("vmess") << "vmess://eyJhZGQiOiIxOTIuMC4yLjEiLCJ0bHMiOiJ0bHMifQ=="
                               << "other";
        // The port is not a number, so the whole link is invalid and its security=tls is not used.
        QTest::newRow("does not parse") << "vless://id@192.0.2.1:port?security=tls"
                                        << "other";
        QTest::newRow("empty") << ""
                               << "other";
    }
    void transportOf()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        QCOMPARE(tovira::transportOf(link), expected);
    }
};

// The guiless main creates only a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCountry)
#include "tst_country.moc"
