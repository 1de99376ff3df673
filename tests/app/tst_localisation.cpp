/*
 * Checks the translation of the program's texts and of panel messages into English and traditional
 * Chinese, with simplified Chinese as the source language and the key of each phrase. Table rows
 * set the language, translate one text and compare the result. Other tests compare the phrase
 * tables with each other and with a list of required keys, and scan the project's sources for
 * literals passed to translate() or qsTr(), so that a text without an entry is found here. The
 * language is shared by the whole process, and cleanup() sets it back after each row.
 */
#include "app/base/Localisation.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

using namespace tovira;

// Lets the language stand in a data column and be read back from the arguments a signal spy
// records.
Q_DECLARE_METATYPE(tovira::AppLang)

namespace {

// Reads the quoted literal that starts at `pos` (C++ or JavaScript escapes) and
// moves `pos` past it; none when it is not closed on its line.
std::optional<QString> readLiteral(const QString& source, qsizetype& pos)
{
    // The opening quote is remembered, so the other kind of quote inside the text is an ordinary
    // character.
    const QChar quote = source[pos++];
    QString text;
    while (pos < source.size()) {
        const QChar c = source[pos++];
        if (c == quote)
            return text;
        if (c == QLatin1Char('\n'))
            return std::nullopt;
        // A backslash that is the very last character of the source has nothing to escape and is
        // kept as it is.
        if (c != QLatin1Char('\\') || pos >= source.size()) {
            text.append(c);
            continue;
        }
        const QChar e = source[pos++];
        if (e == QLatin1Char('u') || e == QLatin1Char('U')) {
            const qsizetype digits = e == QLatin1Char('u') ? 4 : 8;
            text.append(QChar::fromUcs4(source.mid(pos, digits).toUInt(nullptr, 16)));
            pos += digits;
        } else if (e == QLatin1Char('n')) {
            text.append(QLatin1Char('\n'));
        } else if (e == QLatin1Char('t')) {
            text.append(QLatin1Char('\t'));
        } else if (e != QLatin1Char('\n')) {  // a backslash-newline continues the line
            // Other escapes stand for the character itself, which covers quotes and the backslash.
            text.append(e);
        }
    }
    return std::nullopt;
}

// Every literal passed to translate() or qsTr(); adjacent C++ literals join.
QStringList literalsIn(const QString& source)
{
    // The lookbehind refuses a name that follows a word character, a dot, ">" or ":", so
    // t.translate(, p->translate( and X::translate( are passed over, while the optional prefix
    // admits tovira::translate(. The match runs up to the opening quote, past a QStringLiteral( or
    // a u or u8 prefix, so that its end is where the literal starts.
    static const QRegularExpression call(QStringLiteral(
        R"((?<![\w.>:])(?:tovira::)?(?:translate|qsTr)\s*\(\s*(?:QStringLiteral\s*\(\s*|u8?(?="))?)"));
    // \G ties the match to the given offset, so only the blanks right there are skipped. It also
    // matches nothing at all, so there is an end position in every case.
    static const QRegularExpression space(QStringLiteral(R"(\G\s*)"));
    QStringList literals;
    for (auto it = call.globalMatch(source); it.hasNext();) {
        qsizetype pos = it.next().capturedEnd();
        // Stays unset when the argument is no literal, which keeps a variable apart from an empty
        // literal; the latter is collected.
        std::optional<QString> text;
        while (pos < source.size() &&
               (source[pos] == QLatin1Char('"') || source[pos] == QLatin1Char('\''))) {
            const auto part = readLiteral(source, pos);
            if (!part)
                break;
            // C++ joins neighbouring literals, and the key is the joined text: "第一" and "第二" on
            // two lines give 第一第二.
            text = text.value_or(QString()) + *part;
            pos = space.match(source, pos).capturedEnd();
        }
        if (text)
            literals << *text;
    }
    return literals;
}

QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // Text that is not valid JSON gives an empty object here; the fixed counts that the caller
    // checks then fail.
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString shown(QString key)
{
    // Keeps a key with a line break on one line of a failure message.
    return key.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

const QString kProjectDir = QStringLiteral(TOVIRA_PROJECT_DIR);

}  // namespace

class TestLocalisation : public QObject {
    Q_OBJECT

private slots:
    // Every row thus leaves simplified Chinese behind, which notifiesOnlyOnChange() counts on for
    // its first step.
    void cleanup() { setAppLanguage(AppLang::hans); }

    void translatesAndFillsPlaceholders_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expected");

        const QVariantList none;
        // The typed parameters let the rows write their arguments as braced lists, which the <<
        // operator could not take.
        auto row = [](const char* name, AppLang lang, const QString& text, const QVariantList& args,
                      const QString& expected) {
            QTest::newRow(name) << lang << text << args << expected;
        };
        // A missing entry is no error: English falls back to the source text, traditional Chinese
        // to converting it character by character.
        row("en without entry stays simplified", AppLang::en, "没有这个条目", none, "没有这个条目");
        row("hant without entry is converted", AppLang::hant, "没有条目 ABC 123，好！", none,
            "沒有條目 ABC 123，好！");
        row("hans as written", AppLang::hans, "服务器出错（{0}）", {500}, "服务器出错（500）");
        row("en entry filled", AppLang::en, "服务器出错（{0}）", {500}, "Server error (500)");
        row("hant entry filled", AppLang::hant, "服务器出错（{0}）", {500}, "伺服器出錯（500）");
        row("hant vocabulary", AppLang::hant, "连接失败", none, "連線失敗");
        row("placeholder beyond args stays", AppLang::hans, "{0} 和 {1}", {"甲"}, "甲 和 {1}");
        // Arguments are not searched for placeholders again. Filling {0} and then {1} in the whole
        // text would give "乙! 和 乙" here.
        row("argument kept as it stands", AppLang::hans, "{0} 和 {1}", {"{1}!", "乙"},
            "{1}! 和 乙");
        row("repeated placeholder", AppLang::hans, "{0}{0}", {"甲"}, "甲甲");
        row("braces without a number stay", AppLang::hans, "{a} {0} {", {"甲"}, "{a} 甲 {");
        row("every occurrence", AppLang::hans, "{0}{0}", {7}, "77");
        row("null argument is empty", AppLang::hans, "a{0}b", {QVariant()}, "ab");
        // An entry may be empty, and then the result is empty too; this differs from a missing
        // entry, which would give back 人.
        row("counts vanish in en", AppLang::en, "人", none, "");
        row("devices unit", AppLang::en, "台", none, "");
        row("list comma", AppLang::en, "、", none, ", ");
        // The two languages use different arguments: the source shows {0}, 8.5, and the English
        // entry takes {1}, 15. Callers therefore have to pass both.
        row("discount", AppLang::en, "{0} 折", {"8.5", 15}, "15% off");
        row("minutes seconds", AppLang::en, "{0}|分|{1}|秒", {3, 5}, "3|min|5|s");
        row("hours minutes", AppLang::en, "{0}|小时|{1}|分", {1, 2}, "1|h|2|min");
        row("seconds", AppLang::en, "{0}|秒", {9}, "9|s");
        // The pipes belong to the text and must survive translation in the same number and places.
        row("hant keeps pipes", AppLang::hant, "{0}|小时|{1}|分", {1, 2}, "1|小時|2|分");
        row("expires in", AppLang::en, "{0} 天后到期", {3}, "Expires in 3 days");
        row("one node", AppLang::en, "{0} 个节点", {1}, "1 node");
        // Guards the singular: a rule that looked just at the final 1 would give "11 node".
        row("eleven nodes", AppLang::en, "{0} 个节点", {11}, "11 nodes");
        row("one node of a plan", AppLang::en, "{0} · {1} 个节点", {"Pro", 1}, "Pro · 1 node");
        row("one day left", AppLang::en, "{0} 天后到期", {1}, "Expires in 1 day");
        row("hans keeps its count", AppLang::hans, "{0} 个节点", {1}, "1 个节点");
        // The phrase entry goes before the character map, which would turn 后 into 後.
        row("hant keeps 后", AppLang::hant, "{0} 天后到期", {3}, "3 天后到期");
        row("expires on", AppLang::en, "{0}-{1}-{2} 到期", {2025, "01", "31"},
            "Expires 2025-01-31");
        // Arguments are inserted as they stand, so the city is not translated with the phrase.
        row("you are in", AppLang::en, "{0} 你在{1}", {"🇯🇵", "东京"}, "🇯🇵 You are in 东京");
        row("corner brackets", AppLang::en, "「{0}」需要{1}\n升级后即可解锁全部专属线路",
            {"日本 01", "Pro VIP"},
            "\"日本 01\" requires Pro VIP\nUpgrade to unlock all private lines");
        row("free", AppLang::en, "免费体验", none, "Free");
        row("pro", AppLang::en, "重度 VIP", none, "Pro VIP");
        row("advanced", AppLang::en, "高级", none, "Advanced");
        // Whole texts are looked up, not parts of them: 高级 alone is "Advanced", but within 高级会员 it
        // has no effect.
        row("premium", AppLang::en, "高级会员", none, "Premium");
        row("hant advanced", AppLang::hant, "高级会员", none, "高階會員");
        row("own name in en", AppLang::en, "简体中文", none, "简体中文");
        // A language is listed under its own name everywhere; plain conversion would turn this one
        // into 簡體中文.
        row("own name in hant", AppLang::hant, "简体中文", none, "简体中文");
        row("dedicated", AppLang::en, "独享", none, "Dedicated");
    }
    void translatesAndFillsPlaceholders()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, text);
        QFETCH(QVariantList, args);
        QFETCH(QString, expected);
        setAppLanguage(lang);
        QCOMPARE(translate(text, args), expected);
    }

    void translatesServerMessages_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en server table") << AppLang::en << "邮箱或密码错误"
                                         << "Incorrect email or password";
        QTest::newRow("hant converted") << AppLang::hant << "邮箱或密码错误"
                                        << "郵箱或密碼錯誤";
        QTest::newRow("hans unchanged") << AppLang::hans << "邮箱或密码错误"
                                        << "邮箱或密码错误";
        QTest::newRow("en unknown unchanged") << AppLang::en << "面板的其他提示"
                                              << "面板的其他提示";
        // This text is also a phrase of the program, and its entry there is the one used.
        QTest::newRow("en phrase table first") << AppLang::en << "连接失败"
                                               << "Connection failed";
        // A panel message comes without arguments, so a placeholder in the entry is left standing.
        QTest::newRow("no placeholders filled") << AppLang::en << "服务器出错（{0}）"
                                                << "Server error ({0})";
        QTest::newRow("hant phrase table") << AppLang::hant << "连接失败"
                                           << "連線失敗";
    }
    void translatesServerMessages()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        setAppLanguage(lang);
        QCOMPARE(translateServerMessage(text), expected);
    }

    void convertsCodePoints_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("mixed") << "设置 Wi-Fi：100%"
                               << "設置 Wi-Fi：100%";
        // 𠮷 takes two UTF-16 units. It must pass through whole, and the character after it must
        // still be converted.
        QTest::newRow("outside the basic plane, unmapped") << "𠮷后"
                                                           << "𠮷後";
        // 𠆲 maps to a character of a single unit, so the result is shorter than the text and
        // cannot be written in place unit by unit.
        QTest::newRow("outside the basic plane, mapped") << "𠀾𠆲"
                                                         << "𠁞儣";
        // Half a pair is copied, and 们 after it is converted as usual rather than taken for the
        // other half.
        QTest::newRow("lone surrogate kept")
            << QString(QChar(0xD842)) + "们" << QString(QChar(0xD842)) + "們";
    }
    void convertsCodePoints()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(toTraditionalChars(text), expected);
    }

    void notifiesOnlyOnChange()
    {
        QSignalSpy spy(&languageNotifier(), &LanguageNotifier::changed);
        // The second value is the running total of signals, not the number for that step: setting
        // hant twice leaves it at 1.
        const struct {
            AppLang lang;
            int notified;
        } steps[] = {{AppLang::hans, 0}, {AppLang::hant, 1}, {AppLang::hant, 1},
                     {AppLang::en, 2},   {AppLang::en, 2},   {AppLang::hans, 3}};
        for (const auto& step : steps) {
            setAppLanguage(step.lang);
            QCOMPARE(currentLanguage(), step.lang);
            QCOMPARE(languageNotifier().value(), step.lang);
            QCOMPARE(spy.count(), step.notified);
        }
        QCOMPARE(spy.last().first().value<AppLang>(), AppLang::hans);
    }

    void tablesShareKeysAndHoldNamedTexts()
    {
        const auto& en = phraseTable(AppLang::en);
        const auto& hant = phraseTable(AppLang::hant);
        QVERIFY(!en.isEmpty());
        // Simplified Chinese needs no entries, because the key is already the text to show.
        QVERIFY(phraseTable(AppLang::hans).isEmpty());
        // Mismatches are collected first, so one failure names all of them instead of the first.
        QStringList onlyOne;
        for (const auto& key : en.keys())
            if (!hant.contains(key))
                onlyOne << shown(key);
        for (const auto& key : hant.keys())
            if (!en.contains(key))
                onlyOne << shown(key);
        QVERIFY2(onlyOne.isEmpty(), qPrintable("in one table only: " + onlyOne.join(", ")));

        const QJsonObject required =
            readJsonObject(kProjectDir + "/tests/app/data/localisation-keys.json");
        const QJsonArray named = required["namedKeys"].toArray();
        // The fixed count fails when the data file loses keys or cannot be parsed; the loop below
        // would otherwise pass with little or nothing to check.
        QCOMPARE(named.size(), 91);
        QStringList missing;
        for (const auto& key : named)
            if (!en.contains(key.toString()))
                missing << shown(key.toString());
        QVERIFY2(missing.isEmpty(), qPrintable("missing: " + missing.join(", ")));

        const QJsonObject server = required["serverMessages"].toObject();
        QCOMPARE(server.size(), 16);
        // Needed before the loop, whose expected values are the English texts.
        setAppLanguage(AppLang::en);
        for (auto it = server.begin(); it != server.end(); ++it)
            QCOMPARE(translateServerMessage(it.key()), it.value().toString());
    }

    // The panel's own refusals, as its language file words them, beside the
    // program's words for the same refusals.
    void panelRefusalsInEveryLanguage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("traditional");
        QTest::newRow("registered") << "邮箱已在系统中存在"
                                    << "This email is already registered"
                                    << "郵箱已在系統中存在";
        // The panel and the program word this refusal differently, and both wordings must lead to
        // the same English sentence.
        QTest::newRow("registered, the program's words") << "该邮箱已被注册"
                                                         << "This email is already registered"
                                                         << "該郵箱已被註冊";
        QTest::newRow("e-mail code") << "邮箱验证码有误"
                                     << "Incorrect email verification code"
                                     << "郵箱驗證碼有誤";
        QTest::newRow("code, the program's words") << "验证码有误"
                                                   << "Incorrect verification code"
                                                   << "驗證碼有誤";
        QTest::newRow("closed") << "本站已关闭注册"
                                << "Registration is closed"
                                << "本站已關閉註冊";
        QTest::newRow("not registered") << "该邮箱不存在系统中"
                                        << "This email is not registered"
                                        << "該郵箱不存在系統中";
        QTest::newRow("pending order") << "您有未付款或开通中的订单，请稍后再试或将其取消"
                                       << "You have an unpaid or pending order; try again "
                                          "later or cancel it"
                                       << "您有未付款或開通中的訂單，請稍後再試或將其取消";
        QTest::newRow("coupon expired") << "优惠券已过期"
                                        << "This coupon has expired"
                                        << "優惠券已過期";
        QTest::newRow("commission") << "推广佣金余额不足"
                                    << "Insufficient commission balance"
                                    << "推廣佣金餘額不足";
    }
    void panelRefusalsInEveryLanguage()
    {
        QFETCH(QString, message);
        setAppLanguage(AppLang::hans);
        // In simplified Chinese the panel's message is shown unchanged.
        QCOMPARE(translateServerMessage(message), message);
        setAppLanguage(AppLang::en);
        // QTEST compares with the named column of the current row, so the language and its
        // expected text stand side by side.
        QTEST(translateServerMessage(message), "english");
        setAppLanguage(AppLang::hant);
        QTEST(translateServerMessage(message), "traditional");
    }

    // The Taiwan forms: characters through the map, and panel messages that
    // have no phrase entry.
    void traditionalFormsOfTaiwan_data()
    {
        // Several simplified characters have more than one traditional form, and these rows fix
        // the choice: 裡 rather than 裏, 群 rather than 羣, 啟 rather than 啓. 佣 stays as it is, since 傭
        // belongs to another word.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("签") << "签名"
                            << "簽名";
        QTest::newRow("里") << "这里"
                            << "這裡";
        QTest::newRow("群") << "群组"
                            << "群組";
        QTest::newRow("佣") << "佣金"
                            << "佣金";
        QTest::newRow("启") << "启动"
                            << "啟動";
        QTest::newRow("后") << "稍后"
                            << "稍後";
        QTest::newRow("check-in closed") << "签到活动未开启"
                                         << "簽到活動未開啟";
        QTest::newRow("check-in needs a plan") << "有有效套餐才能签到领流量"
                                               << "有有效套餐才能簽到領流量";
        QTest::newRow("registered") << "该邮箱已被注册"
                                    << "該郵箱已被註冊";
        QTest::newRow("too fast") << "操作太快了，请稍后再试"
                                  << "操作太快了，請稍後再試";
    }
    void traditionalFormsOfTaiwan()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        setAppLanguage(AppLang::hant);
        QCOMPARE(translateServerMessage(text), expected);
    }

    void collectsLiterals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("expected");
        // Covers the qualified name and the u prefix; the arguments after the first literal are
        // not collected.
        QTest::newRow("cpp") << R"(x = translate("连接失败", {e}); tovira::translate(u"断开");)"
                             << QStringList{"连接失败", "断开"};
        QTest::newRow("wrapped") << R"(translate(QStringLiteral("取消")))" << QStringList{"取消"};
        // Not a raw string, so the scanner sees half of these backslashes: it reads \n and has to
        // turn that into a line break itself.
        QTest::newRow("escapes") << "translate(\"「{0}」\\\"x\\\"\\n第二行\\\\\")"
                                 << QStringList{"「{0}」\"x\"\n第二行\\"};
        QTest::newRow("joined") << "translate(\"第一\"\n    \"第二\")" << QStringList{"第一第二"};
        QTest::newRow("qml") << R"(text: qsTr("确定"); b: Tr.fill(qsTr('{0} 人在线'), [n]))"
                             << QStringList{"确定", "{0} 人在线"};
        // Being raw, the string hands the escapes to the scanner undecoded.
        QTest::newRow("unicode escapes") << R"(qsTr("\u786e\u5b9a"))" << QStringList{"确定"};
        // In turn: a variable, a longer name that begins with translate, a member call and a
        // function of another scope. None of them may be collected.
        QTest::newRow("not literals")
            << R"(translate(text); translateServerMessage("a"); t.translate("b"); X::translate("c"))"
            << QStringList{};
    }
    void collectsLiterals()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, expected);
        QCOMPARE(literalsIn(source), expected);
    }

    void everyLiteralInTheSourcesHasEntries_data()
    {
        QTest::addColumn<AppLang>("lang");
        // Simplified Chinese has no row, as its table is empty.
        QTest::newRow("en") << AppLang::en;
        QTest::newRow("hant") << AppLang::hant;
    }
    void everyLiteralInTheSourcesHasEntries()
    {
        QFETCH(AppLang, lang);
        QMap<QString, QString> fileOf;  // literal → first file using it
        // Takes in the C++, QML and JavaScript sources in all folders below src, so a new file is
        // covered without being listed.
        QDirIterator files(kProjectDir + "/src", {"*.cpp", "*.h", "*.qml", "*.js", "*.mjs"},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const auto& literal : literalsIn(QString::fromUtf8(file.readAll())))
                if (!fileOf.contains(literal))
                    fileOf.insert(literal, QDir(kProjectDir).relativeFilePath(file.fileName()));
        }
        QStringList missing;
        // The test asks whether the key exists, not whether its text is filled, because some
        // entries are empty on purpose. A missing key would otherwise go unnoticed, since
        // translate() quietly falls back.
        for (auto it = fileOf.cbegin(); it != fileOf.cend(); ++it)
            if (!phraseTable(lang).contains(it.key()))
                missing << QStringLiteral("  \"%1\" (%2)").arg(shown(it.key()), it.value());
        QVERIFY2(
            missing.isEmpty(),
            qPrintable(
                QStringLiteral("%1.json lacks:\n%2").arg(appLangName(lang), missing.join('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLocalisation)
#include "tst_localisation.moc"
