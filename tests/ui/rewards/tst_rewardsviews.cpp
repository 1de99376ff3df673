// What the rewards and invitation cards show, decided without a window.
#include "app/base/Localisation.h"
#include "ui/rewards/CheckinCard.h"
#include "ui/rewards/InviteViews.h"
#include "ui/rewards/RewardsFormat.h"

#include <QtTest>

using namespace tovira;

namespace {

// Seven amounts whose largest comes last. Neighbouring days share an amount, so a label alone
// can't tell day 3 from day 4; the tile strip does that.
const QList<qint64> kWeek{50, 50, 100, 100, 150, 150, 500};

// canCheckIn defaults to true, so a row passes a fourth argument just to model a user who may not
// check in.
RewardsInfo rewards(QList<qint64> days, qint64 streak, bool todayDone, bool can = true)
{
    RewardsInfo info;
    info.checkinEnabled = true;
    info.rewardsMb = std::move(days);
    info.streak = streak;
    info.todayDone = todayDone;
    info.canCheckIn = can;
    return info;
}

// One letter per tile: d done, t today, - neither.
QString strip(const CheckinCardView& view)
{
    QString text;
    // done is tested before today, so a tile carrying both flags reads as d.
    for (const CheckinDayTile& tile : view.tiles)
        text += tile.done ? QLatin1Char('d') : tile.today ? QLatin1Char('t') : QLatin1Char('-');
    return text;
}

// inviteeDays and commissionRate keep their defaults here; tests that need them set them
// afterwards. With the default perInvite of 1, the days earned are the count plus the bonuses of
// the milestones reached.
InviteInfo invite(qint64 count, QList<InviteMilestone> milestones, qint64 perInvite = 1)
{
    InviteInfo info;
    info.code = QStringLiteral("K7Q2M9XA");
    info.count = count;
    info.perInviteDays = perInvite;
    info.milestones = std::move(milestones);
    info.siteUrl = QStringLiteral("https://example.com/app/");
    return info;
}

}  // namespace

// addColumn and QFETCH store values by metatype, so both types must be declared before the tables
// use them. The macro specialises a Qt template and has to stand at global scope, hence the
// qualified names after the namespace.
Q_DECLARE_METATYPE(tovira::RewardsInfo)
Q_DECLARE_METATYPE(QList<tovira::InviteMilestone>)

class TestRewardsViews : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. The expected texts are simplified Chinese, so
    // the language has to be fixed before a view is built.
    void initTestCase() { setAppLanguage(AppLang::hans); }

    void monthSummaryAmounts_data()
    {
        QTest::addColumn<qint64>("megabytes");
        QTest::addColumn<QString>("text");
        // The qint64 casts are needed: a streamed value must have exactly the column's type, and a
        // plain int would not match. The rows sit around the 1024 MB step: whole gigabytes carry
        // no decimals, others two, as in 1536 / 1024 = 1.50.
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 MB");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023 MB");
        QTest::newRow("1024") << qint64(1024) << QStringLiteral("1 GB");
        QTest::newRow("1536") << qint64(1536) << QStringLiteral("1.50 GB");
        QTest::newRow("3072") << qint64(3072) << QStringLiteral("3 GB");
    }
    void monthSummaryAmounts()
    {
        QFETCH(qint64, megabytes);
        QFETCH(QString, text);
        QCOMPARE(formatMegabytesWithUnit(megabytes), text);
    }

    void commissionIsAlwaysYuanWithTwoDecimals()
    {
        // The argument counts hundredths of a yuan: 3680 gives 36.80, and 5 needs a padding zero
        // to become 0.05.
        QCOMPARE(formatYuan(3680), QStringLiteral("¥36.80"));
        QCOMPARE(formatYuan(0), QStringLiteral("¥0.00"));
        QCOMPARE(formatYuan(5), QStringLiteral("¥0.05"));
    }

    void checkinCard_data()
    {
        QTest::addColumn<RewardsInfo>("info");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("tiles");
        QTest::addColumn<QString>("streakText");
        QTest::addColumn<QString>("button");  // empty: the banner shows
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("banner");

        // With a streak of 0 this hint takes the place of the day count.
        const QString fresh = QStringLiteral("断签会从第 1 天重新开始");
        QTest::newRow("streak 0, open") << rewards(kWeek, 0, false) << false << "t------" << fresh
                                        << "签到领 50 MB" << true << "";
        // A full cycle wraps: 7 % 7 = 0, so day 1 is open again and offers 50 MB, while the text
        // still reports the whole streak of 7.
        QTest::newRow("streak n starts again") << rewards(kWeek, 7, false) << false << "t------"
                                               << "已连续签到 7 天"
                                               << "签到领 50 MB" << true << "";
        QTest::newRow("last day open") << rewards(kWeek, 6, false) << false << "ddddddt"
                                       << "已连续签到 6 天"
                                       << "签到领 500 MB" << true << "";
        // Once today is done the streak already includes it: three tiles are done, none is marked
        // today, and tomorrow's amount is day 4's, 100 MB.
        QTest::newRow("streak 3, done") << rewards(kWeek, 3, true) << false << "ddd----"
                                        << "已连续签到 3 天"
                                        << "" << false << "今天已签到，明天可领 100 MB";
        // The strip stays full after a finished cycle, yet tomorrow's amount follows the wrapped
        // position: 9 % 7 = 2, the third entry, 100 MB.
        QTest::newRow("streak above n, done") << rewards(kWeek, 9, true) << false << "ddddddd"
                                              << "已连续签到 9 天"
                                              << "" << false << "今天已签到，明天可领 100 MB";
        QTest::newRow("no plan") << rewards(kWeek, 1, false, false) << false << "dt-----"
                                 << "已连续签到 1 天"
                                 << "有有效套餐才能签到" << false << "";
        // The missing plan takes precedence over busy, so the label keeps giving the reason the
        // button is disabled.
        QTest::newRow("no plan, busy") << rewards(kWeek, 1, false, false) << true << "dt-----"
                                       << "已连续签到 1 天"
                                       << "有有效套餐才能签到" << false << "";
        QTest::newRow("busy") << rewards(kWeek, 1, false) << true << "dt-----"
                              << "已连续签到 1 天"
                              << "正在签到…" << false << "";
        // A single tile is first and last at once: 4 % 1 = 0 keeps it open on day 1, and it must
        // also pass the big prize check.
        QTest::newRow("one-day cycle") << rewards({80}, 4, false) << false << "t"
                                       << "已连续签到 4 天"
                                       << "签到领 80 MB" << true << "";
    }
    void checkinCard()
    {
        QFETCH(RewardsInfo, info);
        QFETCH(bool, busy);
        const CheckinCardView view = checkinCardView(info, busy);
        // A failed check leaves the function, so a hidden card stops here, before first() and
        // last() below are called on a list that may be empty.
        QVERIFY(view.shown);
        // QTEST compares with the named column of the current row, so these columns need no
        // QFETCH.
        QTEST(strip(view), "tiles");
        QTEST(view.streakText, "streakText");
        QTEST(view.buttonLabel, "button");
        QTEST(view.buttonEnabled, "enabled");
        QTEST(view.bannerText, "banner");
        QCOMPARE(view.todayDone, info.todayDone);
        QVERIFY(view.tiles.last().bigPrize);
        QCOMPARE(view.tiles.first().dayLabel(), QStringLiteral("第1天"));
        QCOMPARE(view.tiles.first().amountText(), QString::number(info.rewardsMb.first()) + "M");
    }

    // A cycle longer than a week draws the week that holds today (or, once
    // checked in, the day just done); the amounts stay those of the cycle.
    void longCycleShowsOneWeek_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("streak");
        QTest::addColumn<bool>("todayDone");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QString>("tiles");
        QTest::newRow("first week") << 100000 << 2 << false << 1 << "ddt----";
        // Nine days done make day 10 today. It falls in the week of days 8 to 14, so two done
        // tiles come before it.
        QTest::newRow("second week") << 100000 << 9 << false << 8 << "ddt----";
        // Day 14 was just done, so its own week stays on view instead of moving on to day 15.
        QTest::newRow("done on a week's last day") << 100000 << 14 << true << 8 << "ddddddd";
        // Today is day 9. A week from day 8 would run past day 10, so the window is pulled back to
        // days 4 to 10 and still fills seven tiles.
        QTest::newRow("last, short week") << 10 << 8 << false << 4 << "dddddt-";
        // A streak of 25 counts as the end of the 10-day cycle, which leaves its last seven days
        // all done.
        QTest::newRow("cycle ended, done") << 10 << 25 << true << 4 << "ddddddd";
        QTest::newRow("cycle starts again") << 10 << 10 << false << 1 << "t------";
    }
    void longCycleShowsOneWeek()
    {
        QFETCH(int, days);
        QFETCH(int, streak);
        QFETCH(bool, todayDone);
        QFETCH(int, firstDay);
        QList<qint64> cycle(days);
        // Distinct amounts show which day a tile was taken from: day 8 must carry 10 + 8 - 1 = 17.
        for (int i = 0; i < days; ++i) cycle[i] = 10 + i;
        const CheckinCardView view = checkinCardView(rewards(cycle, streak, todayDone), false);
        QCOMPARE(view.tiles.size(), 7);
        QCOMPARE(view.tiles.first().day, firstDay);
        QCOMPARE(view.tiles.first().megabytes, 10 + firstDay - 1);
        QTEST(strip(view), "tiles");
        // The prize belongs to the last day of the cycle, not to the last tile drawn: true for
        // days 4 to 10 of 10, false for days 1 to 7 of 10.
        QCOMPARE(view.tiles.last().bigPrize, view.tiles.last().day == days);
    }

    void checkinCardHiddenWithoutDays_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("todayDone");
        QTest::newRow("open") << true << false;
        QTest::newRow("done") << true << true;
        QTest::newRow("check-in off") << false << false;
    }
    void checkinCardHiddenWithoutDays()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, todayDone);
        // Each row leaves one cause for hiding: either check-in is on with no days, or it is off
        // with a full week.
        RewardsInfo info = rewards(enabled ? QList<qint64>{} : kWeek, 3, todayDone);
        info.checkinEnabled = enabled;
        const CheckinCardView view = checkinCardView(info, false);
        QVERIFY(!view.shown);
        QVERIFY(view.tiles.isEmpty());
        QVERIFY(!checkinCardView(std::nullopt, false).shown);
    }

    void dayTileLooks()
    {
        // A streak of 2 with today open gives one card with each look: tiles 0 and 1 done, 2
        // today, 3 to 5 still to come, 6 the prize.
        const CheckinCardView view = checkinCardView(rewards(kWeek, 2, false), false);
        const CheckinDayTile& done = view.tiles[0];
        QCOMPARE(done.amountColor(), QColor::fromRgba(0xFF6FF0D8));
        // The colours are ARGB and fromRgba keeps the alpha; 0x1A is 26 of 255, about a tenth
        // opaque.
        QCOMPARE(done.fillColor(), QColor::fromRgba(0x1A34E1C4));
        QCOMPARE(done.markText(), QString());
        const CheckinDayTile& today = view.tiles[2];
        QCOMPARE(today.markText(), QStringLiteral("今天"));
        QCOMPARE(today.borderColor(), QColor::fromRgba(0xFF4C8DFF));
        QCOMPARE(today.borderWidth(), 1.5);
        const CheckinDayTile& prize = view.tiles[6];
        QCOMPARE(prize.markText(), QStringLiteral("大奖"));
        QCOMPARE(prize.amountColor(), QColor::fromRgba(0xFFFFC857));
        QCOMPARE(prize.borderColor(), QColor::fromRgba(0x59FFC857));
        QCOMPARE(view.tiles[3].fillColor(), QColor::fromRgba(0xFF0B1020));
        QCOMPARE(view.tiles[3].borderWidth(), 1.0);
    }

    void milestones_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QList<InviteMilestone>>("milestones");
        QTest::addColumn<qint64>("earned");
        QTest::addColumn<qint64>("next");  // -1: none
        QTest::addColumn<double>("progress");

        // Each pair is the invite count to reach and the bonus days for it.
        const QList<InviteMilestone> twoSteps{{10, 30}, {30, 90}};
        QTest::newRow("3 of 10") << qint64(3) << twoSteps << qint64(3) << qint64(10) << 0.3;
        // 12 invites plus the 30 days of the first milestone make 42. Progress runs from zero, not
        // from the milestone before: 12 / 30 = 0.4.
        QTest::newRow("12 of 30") << qint64(12) << twoSteps << qint64(42) << qint64(30) << 0.4;
        // Reaching a count exactly is enough: 30 + 30 + 90 = 150.
        QTest::newRow("all reached") << qint64(30) << twoSteps << qint64(150) << qint64(-1) << 0.0;
        // The next milestone is the first unreached one in list order, so 30 comes before the
        // nearer 10.
        QTest::newRow("out of order") << qint64(5) << QList<InviteMilestone>{{30, 90}, {10, 30}}
                                      << qint64(5) << qint64(30) << 5.0 / 30.0;
        QTest::newRow("out of order, one reached")
            << qint64(12) << QList<InviteMilestone>{{30, 90}, {10, 30}} << qint64(42) << qint64(30)
            << 0.4;
        QTest::newRow("one third")
            << qint64(1) << QList<InviteMilestone>{{3, 5}} << qint64(1) << qint64(3) << 1.0 / 3.0;
        // A target of zero or less yields full progress, which avoids dividing by zero here and a
        // ratio of 2.25 in the row below.
        QTest::newRow("zero count milestone")
            << qint64(-2) << QList<InviteMilestone>{{0, 5}} << qint64(-2) << qint64(0) << 1.0;
        QTest::newRow("negative count milestone")
            << qint64(-9) << QList<InviteMilestone>{{-4, 5}} << qint64(-9) << qint64(-4) << 1.0;
        // -3 / 10 would be negative, so progress stops at 0.
        QTest::newRow("negative invited")
            << qint64(-3) << QList<InviteMilestone>{{10, 5}} << qint64(-3) << qint64(10) << 0.0;
        QTest::newRow("none") << qint64(4) << QList<InviteMilestone>{} << qint64(4) << qint64(-1)
                              << 0.0;
    }
    void milestones()
    {
        QFETCH(qint64, count);
        QFETCH(QList<InviteMilestone>, milestones);
        QFETCH(qint64, next);
        QFETCH(double, progress);
        const InviteInfo info = invite(count, milestones);
        QTEST(computeEarnedInviteDays(info), "earned");
        const auto milestone = findNextMilestone(info);
        QCOMPARE(milestone ? milestone->count : -1, next);
        // Against an expected 0.0, qFuzzyCompare accepts nothing but an exact zero, so the clamped
        // row must not leave a tiny remainder.
        if (milestone)
            QVERIFY(qFuzzyCompare(milestoneProgress(count, *milestone), progress));
    }

    void rules()
    {
        // With no days per invite and no milestones, just the two fixed lines remain. They are
        // reused below as the tail of the full list.
        InviteInfo bare = invite(0, {}, 0);
        const QStringList fixed = inviteRules(bare);
        QCOMPARE(fixed.size(), 2);
        QCOMPARE(fixed[0],
                 QStringLiteral("奖励自动发到你的账号，在首页套餐卡片里可以看到到期时间。"));

        // The milestones are deliberately not sorted: their lines must keep the given order, 10
        // before 5.
        InviteInfo full = invite(0, {{10, 30}, {5, 7}}, 3);
        full.inviteeDays = 2;
        full.commissionRate = 20;
        QCOMPARE(inviteRules(full),
                 (QStringList{QStringLiteral("好友用你的邀请码注册成功，你立即获得 3 天会员时长。"),
                              QStringLiteral("好友通过邀请注册，也能获得 2 天会员试用。"),
                              QStringLiteral("累计邀请满 10 人，额外再送 30 天。"),
                              QStringLiteral("累计邀请满 5 人，额外再送 7 天。"),
                              QStringLiteral("好友之后每次付费，你还能获得 20% 返佣。"), fixed[0],
                              fixed[1]}));
    }

    void shareAddressesEncodeTheCode()
    {
        InviteInfo info = invite(0, {});
        QCOMPARE(buildInviteLink(info, {}),
                 QStringLiteral("https://example.com/app/?code=K7Q2M9XA"));
        QCOMPARE(buildInviteLink(info, QStringLiteral("ios")),
                 QStringLiteral("https://example.com/app/?code=K7Q2M9XA#ios"));
        // Left unencoded, & would start another parameter and # would cut the code off as the
        // fragment. The # before pc is the real separator and stays as it is.
        info.code = QStringLiteral("A B&x=1#y");
        QCOMPARE(buildInviteLink(info, QStringLiteral("pc")),
                 QStringLiteral("https://example.com/app/?code=A%20B%26x%3D1%23y#pc"));
        // An empty code still leaves the code= key in the address, and the rows are still built.
        info.code.clear();
        const QList<ShareAddress> rows = shareAddresses(info);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[1].address, QStringLiteral("https://example.com/app/?code=#android"));
        QCOMPARE(rows[0].title, QStringLiteral("推广到官网"));
        QVERIFY(rows[2].divider);
        QVERIFY(!rows[3].divider);
    }

    void shareText()
    {
        InviteInfo info = invite(0, {});
        QCOMPARE(buildInviteShareText(info),
                 QStringLiteral("我在用「Tovira」，一键连接、速度很快。\n"
                                "下载地址：https://example.com/app/?code=K7Q2M9XA\n"
                                "注册时填我的邀请码：K7Q2M9XA"));
        // A trial for the friend changes the end of the first line; with the default above, that
        // line ends without mentioning one.
        info.inviteeDays = 3;
        QVERIFY(buildInviteShareText(info).startsWith(
            QStringLiteral("我在用「Tovira」，一键连接、速度很快，注册就送 3 天会员。\n")));
    }

    void invitedFriends()
    {
        QCOMPARE(formatShortDate(std::nullopt), QStringLiteral("--"));
        // The time of day is dropped, and month and day are padded to two digits.
        QCOMPARE(formatShortDate(QDateTime(QDate(2025, 3, 7), QTime(23, 5))),
                 QStringLiteral("2025-03-07"));
        QCOMPARE(inviteeInitial(QString()), QStringLiteral("?"));
        QCOMPARE(inviteeInitial(QStringLiteral("ch***@gmail.com")), QStringLiteral("C"));
        QCOMPARE(invitedFriendsEmptyText(0),
                 QStringLiteral("还没有邀请好友，分享你的邀请码试试吧"));
        QCOMPARE(invitedFriendsEmptyText(4), QStringLiteral("已经邀请了 4 位好友"));
    }
};

// Starts a QCoreApplication, so no display is needed; QColor works without a GUI application. The
// moc include that follows is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRewardsViews)
#include "tst_rewardsviews.moc"
