// The plans, exclusive lines and orders pages' rules as tables.
#include "app/base/Localisation.h"
#include "app/models/OrderInfo.h"
#include "ui/plans/ExclusiveRules.h"
#include "ui/plans/OrdersViewModel.h"
#include "ui/plans/PlansRules.h"
#include "ui/plans/RowListModel.h"

#include "PlansTestSupport.h"

#include <QColor>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using namespace tovira::test;

namespace {

using OptionalText = std::optional<QString>;

}  // namespace

// Needed before these types can be used as test data columns. An empty optional stands for "no
// text shown", which differs from an empty string.
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(tovira::AppLang)

class PlansRulesTest : public QObject {
    Q_OBJECT

private slots:
    // The language is global to the process, so a test that switches it would otherwise change the
    // texts expected by the next.
    void cleanup() { setAppLanguage(AppLang::hans); }

    void savingText_data()
    {
        QTest::addColumn<QList<PlanTier>>("tiers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<OptionalText>("expected");
        const auto one = [](PlanPrices prices) {
            return QList<PlanTier>{tier(1, 1, prices)};
        };
        // The saving is measured against paying by the month: 28.00 against 3 × 10.00 is 6.7%
        // less, shown as 7%. The next row saves 3.3%, which is too little to show.
        QTest::newRow("28.00 against 10.00") << one({{kMonth, 1000}, {kQuarter, 2800}}) << kQuarter
                                             << OptionalText(QStringLiteral("省7%"));
        QTest::newRow("29.00 saves too little")
            << one({{kMonth, 1000}, {kQuarter, 2900}}) << kQuarter << OptionalText();
        // 12 × 7.99 is 95.88, and 60.00 is 37.4% less.
        QTest::newRow("year against 7.99") << one({{kMonth, 799}, {kYear, 6000}}) << kYear
                                           << OptionalText(QStringLiteral("省37%"));
        QTest::newRow("one month has none") << one({{kMonth, 1000}}) << kMonth << OptionalText();
        // A one-time price covers no number of months, so there is nothing to compare it with,
        // however low it is.
        QTest::newRow("one-time has none")
            << one({{kMonth, 1000}, {QStringLiteral("onetime_price"), 10}})
            << QStringLiteral("onetime_price") << OptionalText();
        // Tier 1 must be left out altogether. Its quarter at 0.10 set against a monthly 0 has no
        // meaning, and set against the other tier's 10.00 it would look like a saving of over 99%.
        // Tier 2 alone saves 3.3%, hence no text.
        QTest::newRow("monthly 0 is ignored")
            << QList<PlanTier>{tier(1, 1, {{kMonth, 0}, {kQuarter, 10}}),
                               tier(2, 1, {{kMonth, 1000}, {kQuarter, 2900}})}
            << kQuarter << OptionalText();
        QTest::newRow("no monthly price") << one({{kQuarter, 100}}) << kQuarter << OptionalText();
        // By quarter the three tiers save 6.5%, 8.3% and 7.6%, and the chip shows 8%, in line with
        // the largest and not with the first. By year they save between 16.5% and 16.6%, so each
        // rounds to 17%.
        const QList<PlanTier> demo{tier(1, 0, {{kMonth, 499}, {kQuarter, 1399}, {kYear, 4999}}),
                                   tier(2, 1, {{kMonth, 799}, {kQuarter, 2199}, {kYear, 7999}}),
                                   tier(3, 2, {{kMonth, 1299}, {kQuarter, 3599}, {kYear, 12999}})};
        QTest::newRow("demo quarter") << demo << kQuarter << OptionalText(QStringLiteral("省8%"));
        QTest::newRow("demo year") << demo << kYear << OptionalText(QStringLiteral("省17%"));
    }

    void savingText()
    {
        QFETCH(QList<PlanTier>, tiers);
        QFETCH(QString, key);
        QFETCH(OptionalText, expected);
        QCOMPARE(periodSavingText(key, tiers), expected);
    }

    void periodKeysFollowTheFixedOrder()
    {
        // The keys are gathered from all tiers and no key is repeated. The year is written before
        // the month on purpose: the result must follow the fixed order and not the input. The half
        // year is absent because no tier prices it.
        const QList<PlanTier> tiers{tier(1, 0, {{kYear, 1}, {kMonth, 1}}),
                                    tier(2, 1, {{kQuarter, 1}})};
        QCOMPARE(availablePeriodKeys(tiers), (QStringList{kMonth, kQuarter, kYear}));
        QCOMPARE(periodChipLabel(kHalf), QStringLiteral("半年"));
        // A key without a label of its own is shown as it is, so a new period from the panel still
        // gets a chip.
        QCOMPARE(periodChipLabel(QStringLiteral("weird")), QStringLiteral("weird"));
        QCOMPARE(periodSuffix(QStringLiteral("onetime_price")), QString());
        QCOMPARE(periodSuffix(kMonth), QStringLiteral("/月"));
    }

    void defaultSelection_data()
    {
        // Values streamed into a row must have exactly the column's type, which is why the ids are
        // written as qint64(-1) and not as a plain -1. Both sentinels fall outside the valid
        // values: no list index and no plan id here is negative.
        QTest::addColumn<QList<PlanTier>>("tiers");
        QTest::addColumn<int>("currentIndex");  // -1: none
        QTest::addColumn<qint64>("expected");   // -1: none
        const PlanPrices priced{{kMonth, 100}};
        // Index and level agree in this list, so currentIndex 1 means the plan with id 2 at level
        // 1.
        const QList<PlanTier> three{tier(1, 0, priced), tier(2, 1, priced), tier(3, 2, priced)};
        QTest::newRow("empty") << QList<PlanTier>() << -1 << qint64(-1);
        QTest::newRow("none tagged: the second") << three << -1 << qint64(2);
        QTest::newRow("one plan") << QList<PlanTier>{tier(5, 1, priced)} << -1 << qint64(5);
        // The tag outweighs the position: without it the second plan would be chosen, as in the
        // row for untagged plans.
        QTest::newRow("popular tag")
            << QList<PlanTier>{tier(1, 0, priced), tier(2, 1, priced),
                               tier(3, 2, priced, {QStringLiteral("Most Popular")})}
            << -1 << qint64(3);
        // With a current plan the choice moves one level up, from level 1 to plan 3. At the top
        // there is no higher level, so the current plan itself is offered for renewal.
        QTest::newRow("current level 1: an upgrade") << three << 1 << qint64(3);
        QTest::newRow("current is the top") << three << 2 << qint64(3);
        QTest::newRow("current level 0: the next level") << three << 0 << qint64(2);
    }

    void defaultSelection()
    {
        QFETCH(QList<PlanTier>, tiers);
        QFETCH(int, currentIndex);
        QFETCH(qint64, expected);
        const auto current =
            currentIndex < 0 ? std::nullopt : std::optional<PlanTier>(tiers.at(currentIndex));
        const auto chosen = defaultPlanSelection(tiers, current);
        QCOMPARE(chosen ? chosen->plan.id : -1, expected);
    }

    void buyVerbs()
    {
        // The tiers have no prices because the verb depends only on which plan is current and on
        // the two levels: the same plan renews, a higher level upgrades, a lower one switches.
        const PlanTier lite = tier(1, 0, {});
        const PlanTier standard = tier(2, 1, {});
        const PlanTier premium = tier(3, 2, {});
        QCOMPARE(buyVerb(standard, std::nullopt), QStringLiteral("开通"));
        QCOMPARE(buyVerb(standard, standard), QStringLiteral("续费"));
        QCOMPARE(buyVerb(premium, standard), QStringLiteral("升级到"));
        QCOMPARE(buyVerb(lite, standard), QStringLiteral("切换到"));
        // Prices are cents printed with two decimals and no thousands separator, so 100000 gives
        // 1000.00.
        QCOMPARE(formatPlanPrice(799, QStringLiteral("$")), QStringLiteral("$7.99"));
        QCOMPARE(formatPlanPrice(100000, QStringLiteral("¥")), QStringLiteral("¥1000.00"));
    }

    void glyphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QRgb>("circle");
        // The colours are written as 0xAARRGGBB. The leading FF is the opaque alpha and is part of
        // the comparison.
        QTest::newRow("usdt") << "USDT (TRC20)"
                              << "₮" << QRgb(0xFF26A17B);
        // "Tether" also contains "eth", so the rule for ₮ has to be tried before the one for Ξ;
        // swapping them would give this row the wrong glyph.
        QTest::newRow("tether") << "Tether"
                                << "₮" << QRgb(0xFF26A17B);
        QTest::newRow("btc in lower case") << "pay with btc"
                                           << "₿" << QRgb(0xFFF7931A);
        QTest::newRow("chinese bitcoin") << "比特币支付"
                                         << "₿" << QRgb(0xFFF7931A);
        QTest::newRow("usdt and eth: first rule") << "USDT / ETH"
                                                  << "₮" << QRgb(0xFF26A17B);
        QTest::newRow("eth") << "Ethereum"
                             << "Ξ" << QRgb(0xFF627EEA);
        // A name that no rule matches falls back to the dollar sign on a dark circle.
        QTest::newRow("other") << "支付宝"
                               << "$" << QRgb(0xFF1B2440);
    }

    void glyphs()
    {
        QFETCH(QString, name);
        QFETCH(QString, glyph);
        QFETCH(QRgb, circle);
        const PaymentGlyph result = paymentMethodGlyph(name);
        QCOMPARE(result.glyph, glyph);
        QCOMPARE(result.circle, circle);
    }

    void exclusiveSplit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("code");
        // The leading word that marks an exclusive line is dropped, the next word is the region,
        // and the remaining words joined by spaces are the product. The code is filled in only
        // when the region is a known country.
        QTest::newRow("known country") << "独享 日本 东京 高速"
                                       << "日本"
                                       << "东京 高速"
                                       << "JP";
        // The longer marker 独享线路 has to go as a whole, or 线路 would end up as the region. Nothing
        // follows 游戏, so the product takes its default.
        QTest::newRow("line word, unknown country") << "独享线路-游戏"
                                                    << "游戏"
                                                    << "标准型"
                                                    << "";
        QTest::newRow("only the word") << "独享"
                                       << "其他"
                                       << "标准型"
                                       << "";
        QTest::newRow("one product word") << " 独享 香港 标准型 "
                                          << "香港"
                                          << "标准型"
                                          << "HK";
        // Colon, bar and underscore all split like a space, and the product comes back joined by a
        // plain space whatever stood there before.
        QTest::newRow("separators") << "独享专线:美国|洛杉矶_高级"
                                    << "美国"
                                    << "洛杉矶 高级"
                                    << "US";
    }

    void exclusiveSplit()
    {
        QFETCH(QString, name);
        QFETCH(QString, region);
        QFETCH(QString, product);
        QFETCH(QString, code);
        const ExclusiveProduct split = parseExclusiveProduct(plan(1, name, {}));
        QCOMPARE(split.region, region);
        QCOMPARE(split.product, product);
        QCOMPARE(split.country.code(), code);
    }

    void discountText_data()
    {
        QTest::addColumn<PlanPrices>("prices");
        QTest::addColumn<QString>("key");
        QTest::addColumn<OptionalText>("expected");
        // x is the price divided by the monthly price times the months: 8100 / (3 × 3000) is 0.9,
        // written in tenths as 9.0 折.
        QTest::newRow("81.00 for 90 days") << PlanPrices{{kMonth, 3000}, {kQuarter, 8100}}
                                           << kQuarter << OptionalText(QStringLiteral("9.0 折"));
        QTest::newRow("x = 1") << PlanPrices{{kMonth, 3000}, {kQuarter, 9000}} << kQuarter
                               << OptionalText();
        // 8960 / 9000 is 0.9956, which would print as 10.0 折, that is, no discount at all, so no
        // text is shown.
        QTest::newRow("x = 0.9956")
            << PlanPrices{{kMonth, 3000}, {kQuarter, 8960}} << kQuarter << OptionalText();
        QTest::newRow("one month") << PlanPrices{{kMonth, 3000}} << kMonth << OptionalText();
        QTest::newRow("no monthly price")
            << PlanPrices{{kQuarter, 8100}} << kQuarter << OptionalText();
        QTest::newRow("monthly price 0")
            << PlanPrices{{kMonth, 0}, {kQuarter, 8100}} << kQuarter << OptionalText();
        // 8400 / (12 × 1000) is exactly 0.7. A year counts as twelve months here; counting 365
        // days against a month of 30 would give 6.9.
        QTest::newRow("year 7.0") << PlanPrices{{kMonth, 1000}, {kYear, 8400}} << kYear
                                  << OptionalText(QStringLiteral("7.0 折"));
    }

    void discountText()
    {
        QFETCH(PlanPrices, prices);
        QFETCH(QString, key);
        QFETCH(OptionalText, expected);
        QCOMPARE(exclusiveDiscountText(plan(1, QStringLiteral("独享 香港"), prices), key),
                 expected);
    }

    void discountTextInEnglishCountsWhatIsSaved()
    {
        setAppLanguage(AppLang::en);
        // The same prices as the 9.0 折 row: Chinese states the share still paid, English the share
        // saved, so 0.9 becomes 10%.
        const PlanInfo info = plan(1, QStringLiteral("独享"), {{kMonth, 3000}, {kQuarter, 8100}});
        QCOMPARE(exclusiveDiscountText(info, kQuarter), OptionalText(QStringLiteral("10% off")));
    }

    void orderRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QRgb>("color");
        // The panel's types vary: here the trade number is a number, the amount a string and the
        // plan null. The row must still come out whole, with the title keeping its separator after
        // an empty plan name.
        QTest::newRow("the odd item")
            << QByteArray(R"({"trade_no":2026,"plan":null,"period":"reset_traffic",)"
                          R"("total_amount":"1500","status":3,"created_at":0})")
            << " · 流量重置"
            << "¥15.00"
            << "已完成" << QRgb(0xFF34E1C4);
        QTest::newRow("legacy reset key")
            << QByteArray(R"({"trade_no":"A5","plan":{"name":"标准 VIP"},"period":"reset_price",)"
                          R"("total_amount":1000,"status":3})")
            << "标准 VIP · 流量重置"
            << "¥10.00"
            << "已完成" << QRgb(0xFF34E1C4);
        QTest::newRow("price key") << QByteArray(R"({"trade_no":"A1","plan":{"name":"标准 VIP"},)"
                                                 R"("period":"month_price","status":0})")
                                   << "标准 VIP · 月付"
                                   << "¥0.00"
                                   << "待支付" << QRgb(0xFFFFC857);
        // The period has no label and is shown as it came. The missing status and amount count as
        // 0, which gives the pending label, the pending colour and ¥0.00.
        QTest::newRow("unknown period")
            << QByteArray(R"({"trade_no":"A2","period":"weekly"})") << " · weekly"
            << "¥0.00"
            << "待支付" << QRgb(0xFFFFC857);
        // Label and colour follow separate rules for a status outside the known range: -1 still
        // reads as pending but takes the neutral grey, and 7 takes the last label with the same
        // grey.
        QTest::newRow("status -1") << QByteArray(R"({"trade_no":"A3","status":-1})") << " · "
                                   << "¥0.00"
                                   << "待支付" << QRgb(0xFF94A0BD);
        QTest::newRow("status 7") << QByteArray(R"({"trade_no":"A4","status":7})") << " · "
                                  << "¥0.00"
                                  << "已折抵" << QRgb(0xFF94A0BD);
    }

    void orderRows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        QFETCH(QString, amount);
        QFETCH(QString, status);
        QFETCH(QRgb, color);
        // The JSON goes through the real parser before the row is built, so each case covers both
        // steps together.
        const OrderInfo order = parseOrderInfo(QJsonDocument::fromJson(json).object());
        const QVariantHash row = OrdersViewModel::orderRow(order, QStringLiteral("¥"));
        QCOMPARE(row.value("title").toString(), title);
        QCOMPARE(row.value("amount").toString(), amount);
        QCOMPARE(row.value("statusLabel").toString(), status);
        QCOMPARE(row.value("statusColor").value<QColor>().rgba(), color);
    }

    // Both keys of a traffic reset read alike in every language.
    void resetPeriodsInEveryLanguage_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("label");
        QTest::newRow("hans") << AppLang::hans << "流量重置";
        QTest::newRow("hant") << AppLang::hant << "流量重置";
        QTest::newRow("en") << AppLang::en << "Traffic reset";
    }
    void resetPeriodsInEveryLanguage()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, label);
        // The language is set before the labels are asked for, because the text is chosen at the
        // time of the call.
        setAppLanguage(lang);
        QCOMPARE(orderPeriodLabel(QStringLiteral("reset_traffic")), label);
        QCOMPARE(orderPeriodLabel(QStringLiteral("reset_price")), label);
    }

    void oddOrderDetailLine()
    {
        const OrderInfo order =
            parseOrderInfo(QJsonDocument::fromJson(R"({"trade_no":2026,"created_at":0})").object());
        // The expected date is computed and not written out, because the epoch falls on 1969-12-31
        // in time zones west of UTC. A time of 0 is still shown as a date.
        const QString epoch =
            QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(OrdersViewModel::orderRow(order, QStringLiteral("$")).value("detail").toString(),
                 epoch + QStringLiteral("  ·  2026"));
    }

    void rowModelReportsOnlyChanges()
    {
        RowListModel model({"id", "text"}, "id");
        const auto row = [](int id, const char* text) {
            return QVariantHash{{QStringLiteral("id"), id}, {QStringLiteral("text"), text}};
        };
        // The first fill happens before the spies are attached, so its signals are not counted.
        model.setRows({row(1, "a"), row(2, "b"), row(3, "c")});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);

        model.setRows({row(1, "a"), row(2, "B"), row(3, "c")});
        QCOMPARE(changes.size(), 1);
        // The first argument of dataChanged is the top left index; row 1 is the one whose text
        // went from "b" to "B".
        QCOMPARE(changes.first().first().toModelIndex().row(), 1);

        model.setRows({row(1, "a"), row(4, "d"), row(2, "B"), row(3, "c")});
        QCOMPARE(inserts.size(), 1);
        // Row 3 goes from the end to the front, which must be reported as one move and not as
        // three rows shifting down.
        model.setRows({row(3, "c"), row(1, "a"), row(4, "d"), row(2, "B")});
        QCOMPARE(moves.size(), 1);
        // The three rows that go are neighbours, so a single removal signal covers the whole
        // range.
        model.setRows({row(3, "c")});
        QCOMPARE(removals.size(), 1);
        QCOMPARE(model.count(), 1);
        QCOMPARE(model.value(0, QStringLiteral("text")).toString(), QStringLiteral("c"));
        // After a reset a view has to rebuild all its rows, so every update above must do without
        // one.
        QCOMPARE(resets.size(), 0);
    }
};

// No window is opened here, so an application without a GUI is enough; QColor works without one.
QTEST_GUILESS_MAIN(PlansRulesTest)
#include "tst_plans_rules.moc"
