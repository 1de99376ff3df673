/*
 * Pins down how loosely typed panel JSON becomes typed records, and what is then derived from
 * them: expiry, usability, base prices and plan tiers. Most tests are tables whose rows hold a
 * JSON snippet, which a helper parses and hands to a parse function before the resulting fields
 * are compared. Unreadable input has three outcomes that must stay distinct: a default value, an
 * empty optional, or a JsonConversionError. The clock is shared state, so it is fixed before each
 * test and released afterwards.
 */
#include "app/base/Clock.h"
#include "app/models/InviteParser.h"
#include "app/models/JsonConvert.h"
#include "app/models/PanelRecords.h"
#include "app/models/PlanInfo.h"
#include "app/models/PlanTier.h"
#include "app/models/RewardsInfo.h"
#include "app/models/SubscriptionInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

using namespace tovira;

// Optionals serve as table columns below, where an empty one means "no value" as opposed to zero.
// QTest passes columns through the meta-type system, hence these declarations.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// JSON written with single quotes, so that the cases stay readable.
QJsonObject object(const char* json)
{
    // Every single quote is replaced, so a case cannot contain an apostrophe inside a text.
    // Malformed JSON yields an empty object without an error, which means that a typo in a case
    // looks like missing fields.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

// The value of key "v" of a one-key JSON object, so each case reads as JSON.
QJsonValue jsonValue(const char* json)
{
    // For "{}" this gives an undefined value, not a null one, so the "missing" and "null" rows
    // exercise different inputs.
    return object(json).value(QLatin1String("v"));
}

// Only the monthly price is set. Since a monthly price takes precedence as the base price,
// monthPrice alone decides where the plan lands when tiers are sorted.
PlanInfo namedPlan(const QString& name, qint64 monthPrice)
{
    PlanInfo plan;
    plan.name = name;
    plan.prices = {{QStringLiteral("month_price"), monthPrice}};
    return plan;
}

// The expiry rows are written around this second: 1699999999 is just past, 1700000001 is still to
// come. Changing it means changing those rows as well.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1700000000);

}  // namespace

class TestModels : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // QTest runs init and cleanup around each data row, not just once per test function, so
        // every row sees the same fixed time.
        Clock::instance().setNow([] { return kNow; });
    }
    void cleanup() { Clock::instance().setNow({}); }

    // Numbers and numeric texts are rounded to the nearest integer, with halves going away from
    // zero: 2.5 becomes 3 and -2.5 becomes -3. Anything that is not a number gives 0, including
    // true, which does not count as 1, and '1,000', which is not read up to its comma.
    void jsonToIntConverts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("{'v': 7}") << qint64(7);
        QTest::newRow("half up") << QByteArray("{'v': 2.5}") << qint64(3);
        QTest::newRow("half away from zero") << QByteArray("{'v': -2.5}") << qint64(-3);
        QTest::newRow("text real") << QByteArray("{'v': '12.4'}") << qint64(12);
        QTest::newRow("text with blanks") << QByteArray("{'v': ' 3 '}") << qint64(3);
        QTest::newRow("text without number") << QByteArray("{'v': 'abc'}") << qint64(0);
        QTest::newRow("grouped text") << QByteArray("{'v': '1,000'}") << qint64(0);
        QTest::newRow("null") << QByteArray("{'v': null}") << qint64(0);
        QTest::newRow("missing") << QByteArray("{}") << qint64(0);
        QTest::newRow("bool") << QByteArray("{'v': true}") << qint64(0);
        QTest::newRow("list") << QByteArray("{'v': [1]}") << qint64(0);
        // This value needs more than 32 bits, so the row fails if the conversion passes through a
        // plain int.
        QTest::newRow("large integer")
            << QByteArray("{'v': 1099511627776}") << qint64(1099511627776);
    }
    void jsonToIntConverts()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QCOMPARE(jsonToInt(jsonValue(json.constData())), expected);
    }

    // These texts do parse as floating-point notation but have no finite value; 1e400 is beyond
    // the range of a double. They must throw, unlike 'abc', which quietly becomes 0.
    void jsonToIntFailsWithoutIntegerValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("nan") << QStringLiteral("NaN");
        QTest::newRow("infinity") << QStringLiteral("Infinity");
        QTest::newRow("negative infinity") << QStringLiteral("-Infinity");
        QTest::newRow("overflowing exponent") << QStringLiteral("1e400");
    }
    void jsonToIntFailsWithoutIntegerValue()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(JsonConversionError, jsonToInt(QJsonValue(text)));
        // JSON syntax has no infinity, so the value is built directly to cover a number that is
        // already infinite, not just a text that spells one.
        QVERIFY_THROWS_EXCEPTION(JsonConversionError, jsonToInt(QJsonValue(qInf())));
    }

    // Only texts, numbers and booleans have a text form. A list gives the fallback even when its
    // sole element is a text, so callers never show a piece of some nested structure.
    void jsonTextUsesTheUsualForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QByteArray("{'v': 'a'}") << QStringLiteral("a");
        QTest::newRow("integer") << QByteArray("{'v': 5}") << QStringLiteral("5");
        QTest::newRow("real") << QByteArray("{'v': 1.5}") << QStringLiteral("1.5");
        QTest::newRow("bool") << QByteArray("{'v': true}") << QStringLiteral("true");
        QTest::newRow("null") << QByteArray("{'v': null}") << QStringLiteral("fallback");
        QTest::newRow("missing") << QByteArray("{}") << QStringLiteral("fallback");
        QTest::newRow("list") << QByteArray("{'v': ['轻量 VIP']}") << QStringLiteral("fallback");
        QTest::newRow("object") << QByteArray("{'v': {'a': 1}}") << QStringLiteral("fallback");
    }
    void jsonTextUsesTheUsualForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(jsonText(jsonValue(json.constData()), QStringLiteral("fallback")), expected);
    }

    void subscriptionFields()
    {
        // The download count arrives as text with a fraction: '20.4' rounds to 20, and the used
        // total is the sum of the two converted counts, 10 + 20 = 30.
        const auto info = parseSubscriptionInfo(object(
            "{ "
            "'plan': {'name': '标准 VIP'}, 'expired_at': 1700086400, 'u': 10, 'd': '20.4', "
            "'transfer_enable': 1000, 'subscribe_url': 'https://s.example/sub', 'plan_id': 2, "
            "'email': 'a@b.c', 'device_limit': 3}"));
        QCOMPARE(info.planName, QStringLiteral("标准 VIP"));
        QCOMPARE(info.expiresAt, QDateTime::fromSecsSinceEpoch(1700086400));
        // Comparing two QDateTime values compares instants, so the check above would also pass for
        // a UTC time. The time spec needs its own check.
        QCOMPARE(info.expiresAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(info.uploadBytes, 10);
        QCOMPARE(info.downloadBytes, 20);
        QCOMPARE(info.usedBytes, 30);
        QCOMPARE(info.transferEnable, 1000);
        QCOMPARE(info.subscribeUrl, QStringLiteral("https://s.example/sub"));
        QVERIFY(info.hasPlan);
        QCOMPARE(info.email, QStringLiteral("a@b.c"));
        QCOMPARE(info.deviceLimit, 3);
    }

    void subscriptionDefaults()
    {
        // A plan that is a number instead of an object has no name to offer, and a null plan_id
        // means no plan. The optional fields stay empty here, while the byte counts fall to 0.
        const auto info = parseSubscriptionInfo(object("{'plan': 5, 'plan_id': null}"));
        QVERIFY(!info.planName);
        QVERIFY(!info.expiresAt);
        QCOMPARE(info.usedBytes, 0);
        QVERIFY(info.subscribeUrl.isEmpty());
        QVERIFY(!info.hasPlan);
        QVERIFY(!info.deviceLimit);
    }

    void subscriptionWithBrokenNumberFails()
    {
        // The exception from the number conversion has to pass through the parser. A caller must
        // therefore be ready for parseSubscriptionInfo to throw, even though most unreadable
        // fields only fall back.
        QVERIFY_THROWS_EXCEPTION(JsonConversionError,
                                 parseSubscriptionInfo(object("{'u': 'NaN'}")));
    }

    // A value that cannot be read as what the field holds never shows as a
    // real one: a price that is no number is no price, an expiry that is no
    // time is unknown, an extreme count is the field's default.
    void unreadablePricesAreNotOffered_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<qint64>>("price");
        const std::optional<qint64> none;
        QTest::newRow("number") << QByteArray("{'month_price': 799}") << std::optional<qint64>(799);
        QTest::newRow("number text")
            << QByteArray("{'month_price': ' 799 '}") << std::optional<qint64>(799);
        // Zero is a real price and must stay apart from "no price": this row expects an optional
        // holding 0, not an empty one.
        QTest::newRow("free") << QByteArray("{'month_price': 0}") << std::optional<qint64>(0);
        QTest::newRow("text without number") << QByteArray("{'month_price': 'abc'}") << none;
        QTest::newRow("bool") << QByteArray("{'month_price': true}") << none;
        QTest::newRow("list") << QByteArray("{'month_price': [799]}") << none;
        QTest::newRow("object") << QByteArray("{'month_price': {'v': 799}}") << none;
        QTest::newRow("negative") << QByteArray("{'month_price': -100}") << none;
        // This number fits into qint64 and is still refused, so fitting the type is not enough for
        // a price to be accepted.
        QTest::newRow("largest integer")
            << QByteArray("{'month_price': 9223372036854775807}") << none;
        QTest::newRow("smallest integer")
            << QByteArray("{'month_price': -9223372036854775808}") << none;
        QTest::newRow("huge real") << QByteArray("{'month_price': 1e30}") << none;
    }
    void unreadablePricesAreNotOffered()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<qint64>, price);
        const PlanInfo plan = parsePlanInfo(object(json.constData()));
        QCOMPARE(plan.price(QStringLiteral("month_price")), price);
        // A rejected price must not leave an entry behind, or the plan would count as priced.
        // Conversely, the free plan does count as having a price.
        QCOMPARE(hasAnyPrice(plan), price.has_value());
    }

    void unreadableExpiryIsUnknown_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<QDateTime>>("expiresAt");
        QTest::addColumn<bool>("unknown");
        const auto at = std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(1800000000));
        const std::optional<QDateTime> none;
        QTest::newRow("seconds") << QByteArray("{'expired_at': 1800000000}") << at << false;
        QTest::newRow("seconds as text")
            << QByteArray("{'expired_at': '1800000000'}") << at << false;
        // Null is a readable answer meaning that there is no expiry, so the unknown flag stays
        // false. The rows below also leave the time empty, but set the flag; code that only looks
        // at the empty optional cannot tell the two apart.
        QTest::newRow("null") << QByteArray("{'expired_at': null}") << none << false;
        QTest::newRow("text") << QByteArray("{'expired_at': 'soon'}") << none << true;
        QTest::newRow("list") << QByteArray("{'expired_at': [1800000000]}") << none << true;
        QTest::newRow("bool") << QByteArray("{'expired_at': false}") << none << true;
        QTest::newRow("negative") << QByteArray("{'expired_at': -5}") << none << true;
        QTest::newRow("beyond year 9999")
            << QByteArray("{'expired_at': 9223372036854775807}") << none << true;
    }
    void unreadableExpiryIsUnknown()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<QDateTime>, expiresAt);
        QFETCH(bool, unknown);
        const auto info = parseSubscriptionInfo(object(json.constData()));
        QCOMPARE(info.expiresAt, expiresAt);
        QCOMPARE(info.expiryUnknown, unknown);
        // 1800000000 lies after the test's now: no row reads as expired.
        QVERIFY(!isSubscriptionExpired(info));
    }

    // Here an unreadable count is replaced by 0 instead of being thrown out or left empty. That
    // covers negative values such as a streak of -2 as well as values too large to be plausible.
    void extremeCountsFallBackToTheirDefault_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("streak");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<QList<qint64>>("rewardsMb");
        QTest::newRow("plain") << QByteArray(
                                      "{'checkin': {'streak': 3, 'rewards_mb': [50, '80']}, "
                                      "'commission': {'balance': 1234}}")
                               << qint64(3) << qint64(1234) << QList<qint64>{50, 80};
        QTest::newRow("largest integers") << QByteArray(
                                                 "{'checkin': {'streak': 9223372036854775807, "
                                                 "'rewards_mb': [9223372036854775807]}, "
                                                 "'commission': {'balance': 9223372036854775807}}")
                                          << qint64(0) << qint64(0) << QList<qint64>{0};
        QTest::newRow("negative and huge reals")
            << QByteArray(
                   "{'checkin': {'streak': -2, 'rewards_mb': [-1e30]}, "
                   "'commission': {'balance': -1e30}}")
            << qint64(0) << qint64(0) << QList<qint64>{0};
        // Each unreadable reward becomes a 0 in its own place: [[50], {}] gives two zeros, so the
        // list keeps its length and later entries keep their positions.
        QTest::newRow("no numbers") << QByteArray(
                                           "{'checkin': {'streak': 'x', 'rewards_mb': [[50], {}]}, "
                                           "'commission': {'balance': true}}")
                                    << qint64(0) << qint64(0) << QList<qint64>{0, 0};
    }
    void extremeCountsFallBackToTheirDefault()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, streak);
        QFETCH(qint64, balance);
        QFETCH(QList<qint64>, rewardsMb);
        const RewardsInfo info = parseRewardsInfo(object(json.constData()));
        QCOMPARE(info.streak, streak);
        QCOMPARE(info.balance, balance);
        QCOMPARE(info.rewardsMb, rewardsMb);
    }

    void listsWhereTextIsExpectedAreMissing()
    {
        // Within the tags only the wrong elements are dropped, so 'b' survives between a list and
        // an object. The traffic limit 'lots' must come out empty and not as 0, because 0 stands
        // for unlimited traffic.
        const PlanInfo plan =
            parsePlanInfo(object("{'name': ['轻量 VIP'], 'content': {'p': 1}, "
                                 "'tags': [['a'], 'b', {'c': 1}], 'transfer_enable': 'lots'}"));
        QVERIFY(plan.name.isEmpty());
        QVERIFY(plan.content.isEmpty());
        QCOMPARE(plan.tags, QStringList{QStringLiteral("b")});
        QVERIFY(!plan.transferEnable);
        const auto info = parseSubscriptionInfo(
            object("{'plan': {'name': ['轻量 VIP']}, 'email': ['a@b.c'], 'subscribe_url': {}}"));
        QVERIFY(!info.planName);
        QVERIFY(info.email.isEmpty());
        QVERIFY(info.subscribeUrl.isEmpty());
        const InviteInfo invite = parseInviteInfo(
            object("{'code': ['X'], 'count': 9223372036854775807, "
                   "'invitees': [{'email': 'a***@b.c', 'created_at': 'yesterday'}]}"),
            QStringLiteral("https://site.example"));
        QVERIFY(invite.code.isEmpty());
        QCOMPARE(invite.count, 0);
        // An unreadable date costs the invitee only that date. The entry itself has to stay in the
        // list, since first() requires a list that is not empty.
        QVERIFY(!invite.invitees.first().createdAt);
    }

    // A plan is usable when there is a plan id, the expiry has not passed and traffic remains.
    // Reaching the limit already counts as used up: 40 + 60 = 100 of 100 is unusable, 40 + 59 = 99
    // is usable. A limit of 0 means unlimited, and rows without any limit are usable too.
    void subscriptionUsability_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("usable");
        QTest::newRow("unlimited however much is used")
            << QByteArray("{'plan_id': 1, 'transfer_enable': 0, 'u': 500, 'd': 900}") << false
            << true;
        QTest::newRow("traffic used up")
            << QByteArray("{'plan_id': 1, 'transfer_enable': 100, 'u': 40, 'd': 60}") << false
            << false;
        QTest::newRow("traffic left")
            << QByteArray("{'plan_id': 1, 'transfer_enable': 100, 'u': 40, 'd': 59}") << false
            << true;
        QTest::newRow("null expiry never expires")
            << QByteArray("{'plan_id': 1, 'expired_at': null}") << false << true;
        QTest::newRow("expired a second ago")
            << QByteArray("{'plan_id': 1, 'expired_at': 1699999999}") << true << false;
        QTest::newRow("expires later")
            << QByteArray("{'plan_id': 1, 'expired_at': 1700000001}") << false << true;
        // Not expired and not usable at once: without a plan id a future expiry is not enough, so
        // neither result can be derived from the other.
        QTest::newRow("no plan id") << QByteArray("{'expired_at': 1800000000}") << false << false;
    }
    void subscriptionUsability()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expired);
        QFETCH(bool, usable);
        const auto info = parseSubscriptionInfo(object(json.constData()));
        QCOMPARE(isSubscriptionExpired(info), expired);
        QCOMPARE(hasUsablePlan(info), usable);
    }

    void planFields()
    {
        // One object mixes the accepted forms: the id is a numeric text, the content loses its
        // markup, and the number 5 among the tags becomes the text "5". The year price stands
        // before the month price so that the order check below means something.
        const auto plan = parsePlanInfo(
            object("{ "
                   "'id': '4', 'name': '标准 VIP', 'content': '<p>a</p>', "
                   "'year_price': 7999, 'month_price': 799, 'quarter_price': null, "
                   "'tags': ['热门', 5], 'transfer_enable': 300, 'device_limit': null}"));
        QCOMPARE(plan.id, 4);
        QCOMPARE(plan.name, QStringLiteral("标准 VIP"));
        QCOMPARE(plan.content, QStringLiteral("a"));
        // Table order, not JSON order; null prices left out.
        const PlanPrices expected{{QStringLiteral("month_price"), 799},
                                  {QStringLiteral("year_price"), 7999}};
        QCOMPARE(plan.prices, expected);
        QCOMPARE(plan.tags, (QStringList{QStringLiteral("热门"), QStringLiteral("5")}));
        QCOMPARE(plan.transferEnable, 300);
        QVERIFY(!plan.deviceLimit);
        // A single text is not treated as a list of one tag.
        QVERIFY(parsePlanInfo(object("{'tags': 'x'}")).tags.isEmpty());
    }

    void pricePeriodNamesInOrder()
    {
        // The order is part of the contract, because parsed prices are listed in table order.
        // Moving an entry here would also reorder the prices of each plan that has it.
        QStringList keys;
        QStringList labels;
        for (const auto& [key, label] : pricePeriodNames()) {
            keys << key;
            labels << label;
        }
        QCOMPARE(keys, (QStringList{"month_price", "quarter_price", "half_year_price", "year_price",
                                    "two_year_price", "three_year_price", "onetime_price"}));
        QCOMPARE(labels,
                 (QStringList{"月付", "季付", "半年付", "年付", "两年付", "三年付", "一次性"}));
    }

    // A monthly price is the base price even when another one is lower: 900 wins over a yearly
    // 100. Without it the lowest remaining price is taken, 2199 out of 2199 and 7999. With no
    // prices the result is 0, the same as for a free plan, so hasAnyPrice is needed to tell them
    // apart.
    void basePrices_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("anyPrice");
        QTest::newRow("monthly wins")
            << QByteArray("{'month_price': 900, 'year_price': 100}") << qint64(900) << true;
        QTest::newRow("lowest otherwise")
            << QByteArray("{'quarter_price': 2199, 'year_price': 7999}") << qint64(2199) << true;
        QTest::newRow("no prices") << QByteArray("{'name': 'x'}") << qint64(0) << false;
    }
    void basePrices()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QFETCH(bool, anyPrice);
        const auto plan = parsePlanInfo(object(json.constData()));
        QCOMPARE(basePrice(plan), expected);
        QCOMPARE(hasAnyPrice(plan), anyPrice);
    }

    // The marker word counts only at the start of the name, after leading blanks are skipped;
    // later in the name it has no effect.
    void exclusivePlanNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exclusive");
        QTest::newRow("leading blank") << QStringLiteral(" 独享 香港 标准型") << true;
        QTest::newRow("after another word") << QStringLiteral("香港 独享") << false;
        QTest::newRow("member") << QStringLiteral("标准 VIP") << false;
    }
    void exclusivePlanNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, exclusive);
        QCOMPARE(isExclusivePlanName(name), exclusive);
        PlanInfo plan;
        plan.name = name;
        QCOMPARE(isExclusivePlan(plan), exclusive);
        // Each plan is either exclusive or a member plan, so the two checks must remain exact
        // opposites.
        QCOMPARE(isMemberPlan(plan), !exclusive);
    }

    // Breaks become newlines in any letter case and with or without the slash, and blanks at both
    // ends are trimmed. A "<" that opens no tag has to stay, or "1 < 2" would lose part of its
    // text.
    void stripsHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("paragraph, nbsp, self-closing break")
            << QStringLiteral("<p>晚高峰&nbsp;不限速<BR />流媒体</p>")
            << QStringLiteral("晚高峰 不限速\n流媒体");
        QTest::newRow("plain break and blanks")
            << QStringLiteral("  a<br>b  ") << QStringLiteral("a\nb");
        QTest::newRow("lone angle bracket kept")
            << QStringLiteral("1 < 2") << QStringLiteral("1 < 2");
    }
    void stripsHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(stripHtml(html), text);
    }

    // A keyword in the name sets the level directly. Names without one are ranked by price
    // position: the cheapest gets 0, the dearest 2 and those between 1, so four plans give 0, 1,
    // 1, 2. A plan on its own gets the middle level, 1.
    void tierLevels_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("levels");
        QTest::newRow("by name") << QStringList{"轻量 VIP", "标准 VIP", "重度 VIP"}
                                 << QList<int>{0, 1, 2};
        QTest::newRow("three by price") << QStringList{"A", "B", "C"} << QList<int>{0, 1, 2};
        QTest::newRow("one without keyword") << QStringList{"A"} << QList<int>{1};
        QTest::newRow("four by price") << QStringList{"A", "B", "C", "D"} << QList<int>{0, 1, 1, 2};
        // The name matches two keywords, and the higher level has to win. Position alone would
        // give this single plan level 1, so the 2 can only come from the name.
        QTest::newRow("premium rule first, lower case") << QStringList{"标准 Pro"} << QList<int>{2};
    }
    void tierLevels()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<int>, levels);
        // Given dearest first: the tiers come out sorted by price.
        QList<PlanInfo> plans;
        // Prices rise with the index, 100, 200, 300 and so on, while prepending reverses the list.
        // The names in a row are thus in the expected output order, and input that stays unsorted
        // fails the order check.
        for (int i = 0; i < names.size(); ++i) plans.prepend(namedPlan(names[i], 100 * (i + 1)));
        const auto tiers = buildPlanTiers(plans);
        QList<int> actual;
        QStringList order;
        for (const auto& tier : tiers) {
            actual << tier.level;
            order << tier.plan.name;
        }
        QCOMPARE(order, names);
        QCOMPARE(actual, levels);
    }

    void tiersOfEqualPriceKeepPanelOrder()
    {
        // The sort has to be stable: with both prices at 5, B stays ahead of A although its name
        // sorts later.
        const auto tiers = buildPlanTiers({namedPlan("B", 5), namedPlan("A", 5)});
        QCOMPARE(tiers[0].plan.name, QStringLiteral("B"));
        QCOMPARE(tiers[1].plan.name, QStringLiteral("A"));
    }

    // Details are read from labelled pieces of the plan's description, which are separated by line
    // breaks or semicolons. Several labels lead to the same field, and the values within a piece
    // may be split by different marks: commas, "、", "|" or "/".
    void tierContent_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<std::optional<qint64>>("nodeCount");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("featured");
        QTest::newRow("count and tags")
            << QStringLiteral("节点数：28\n标签：全部地区、流媒体解锁\n晚高峰不限速")
            << std::optional<qint64>(28) << QStringList{"全部地区", "流媒体解锁"} << QStringList{};
        QTest::newRow("dashed featured nodes")
            << QStringLiteral("- 专属节点: 香港 IPLC 01 / 日本 IPLC 02") << std::optional<qint64>()
            << QStringList{} << QStringList{"香港 IPLC 01", "日本 IPLC 02"};
        // Leading marks are removed before the label is matched, and the count is picked out of
        // the surrounding words, so "约 40 个" gives 40.
        QTest::newRow("pieces split at semicolons, marks removed")
            << QStringLiteral("✓ 节点数量：约 40 个；• 标签：a, b|c；高级节点：x")
            << std::optional<qint64>(40) << QStringList{"a", "b", "c"} << QStringList{"x"};
        // The last matching line decides even when it has no digits: 12 is read first, then
        // discarded, and the count ends up empty instead of keeping the earlier value.
        QTest::newRow("later count without digits resets")
            << QStringLiteral("节点数：12\n节点数：很多") << std::optional<qint64>()
            << QStringList{} << QStringList{};
    }
    void tierContent()
    {
        QFETCH(QString, content);
        QFETCH(std::optional<qint64>, nodeCount);
        QFETCH(QStringList, tags);
        QFETCH(QStringList, featured);
        PlanInfo plan = namedPlan("标准", 1);
        plan.content = content;
        // The plan's own tags differ from those in the content, so the checks below show that the
        // tier's tags come from the content alone and that the plan's list is carried along
        // unchanged.
        plan.tags = {QStringLiteral("own tag")};
        const auto tier = summarizePlan(plan, 0, 1);
        QCOMPARE(tier.nodeCount, nodeCount);
        QCOMPARE(tier.tags, tags);
        QCOMPARE(tier.featuredNodes, featured);
        QCOMPARE(tier.plan.tags, QStringList{QStringLiteral("own tag")});
    }

    void paymentMethodAndNodeStatus()
    {
        const auto method = parsePaymentMethod(object("{'id': '2', 'name': 'BTC'}"));
        QCOMPARE(method.id, 2);
        QCOMPARE(method.name, QStringLiteral("BTC"));

        const auto status = parseNodeStatus(
            object("{ "
                   "'name': '香港 01', 'online': 12.6, 'load': 130, 'unlock': ['Netflix'], "
                   "'free': true, 'locked': 'true', 'plan': '重度 VIP'}"));
        // The online count is rounded, 12.6 to 13, while the load is also clamped to 0 to 100, so
        // 130 becomes 100 and -5 becomes 0.
        QCOMPARE(status.online, 13);
        QCOMPARE(status.load, 100);
        QCOMPARE(status.unlock, QStringList{QStringLiteral("Netflix")});
        QVERIFY(status.free);
        QVERIFY(!status.locked);  // only the JSON value true counts
        QCOMPARE(status.plan, QStringLiteral("重度 VIP"));
        QCOMPARE(parseNodeStatus(object("{'load': -5}")).load, 0);
        // Clamping does not cover infinity: the conversion throws first, so this load does not
        // turn into 100.
        QVERIFY_THROWS_EXCEPTION(JsonConversionError,
                                 parseNodeStatus(object("{'load': 'Infinity'}")));
    }
};

// Nothing here needs a window system, so a core application is enough. The moc include below is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
