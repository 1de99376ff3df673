/*
 * Checks what the speed test shows the user: number and age formats, gauge scales, usage ratings,
 * progress, and the texts of the page and card models. Pure functions get snapshots built with
 * copySpeedTestSnapshot, so they need no network; the text tests store such snapshots in the
 * engine behind a model and read the model back. Three tests run a real engine against
 * FakeSpeedTestService, found through TOVIRA_TEST_SPEEDTEST_BASE, and end the run midway. The card
 * tests share sharedSpeedTestEngine(), which outlives a single test, so its state has to go back
 * to idle between them.
 */
#include "FakeSpeedTestService.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"

#include "app/AppState.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "speedtest/SpeedCardLogic.h"
#include "speedtest/SpeedFormat.h"
#include "speedtest/SpeedTestCardModel.h"
#include "speedtest/SpeedTestEngine.h"
#include "speedtest/SpeedTestPageModel.h"

#include <QTest>

#include <memory>

using namespace tovira;
using tovira::test::FakeSpeedTestService;
using tovira::test::ScriptedEngine;

namespace {

// A finished test with the given results. A std::nullopt goes into the change as it is, which is
// how the rows without latency or without any result are built.
SpeedTestSnapshot result(std::optional<double> down, std::optional<double> up,
                         std::optional<double> ping, std::optional<double> jitter)
{
    SpeedTestChange change{.phase = SpeedPhase::done};
    change.downloadMbps = down;
    change.uploadMbps = up;
    change.pingMs = ping;
    change.jitterMs = jitter;
    return copySpeedTestSnapshot(SpeedTestSnapshot::start(), change);
}

// Flattens the ratings to one string such as "4K 视频 2, 视频通话 2, 游戏 2", so that a single comparison
// covers the names, the levels, their order and their number.
QString ratingsText(const SpeedTestSnapshot& s)
{
    QStringList parts;
    for (const UsageRating& r : buildUsageRatings(s))
        parts.append(r.usage + QLatin1Char(' ') + QString::number(r.level));
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot it is named after, which then runs once for each row.
class TestSpeedTestViews : public QObject {
    Q_OBJECT

private slots:
    // The column names and types must match the QFETCH calls in numberFormats(), which look the
    // values up by name at run time.
    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("64.2") << 64.2 << QStringLiteral("64.2");
        QTest::newRow("186.4") << 186.4 << QStringLiteral("186");
        QTest::newRow("100.0") << 100.0 << QStringLiteral("100");
        QTest::newRow("99.94") << 99.94 << QStringLiteral("99.9");
        // Rounded first: 99.96 is 100.0 and therefore a whole number.
        QTest::newRow("99.96") << 99.96 << QStringLiteral("100");
        QTest::newRow("100.4") << 100.4 << QStringLiteral("100");
        // 100.5 is exact in binary, so this row pins the tie: it goes up to 101, where rounding
        // half to even would give 100.
        QTest::newRow("100.5") << 100.5 << QStringLiteral("101");
        QTest::newRow("0") << 0.0 << QStringLiteral("0.0");
        // Gaining a digit is not enough to lose the decimal: 9.96 rounds to 10.0, still below 100,
        // and keeps its one place.
        QTest::newRow("9.96") << 9.96 << QStringLiteral("10.0");
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatSpeedNumber(value), text);
        // formatMbps takes and returns an optional; with a value it must agree with
        // formatSpeedNumber, and noneStaysNone() covers the other case.
        QCOMPARE(formatMbps(value).value(), text);
    }
    void noneStaysNone() { QVERIFY(!formatMbps(std::nullopt)); }

    void gaugeScale_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("fraction");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("negative") << -3.0 << 0.0;
        // Half of the 0.125 reached at 1, so the scale is linear below 1. Further up equal steps
        // of the dial cover ever wider ranges: 50 to 100 takes 0.125, and so does 100 to 250.
        QTest::newRow("0.5") << 0.5 << 0.0625;
        QTest::newRow("1") << 1.0 << 0.125;
        QTest::newRow("7.5") << 7.5 << 0.3125;
        QTest::newRow("50") << 50.0 << 0.5;
        QTest::newRow("100") << 100.0 << 0.625;
        QTest::newRow("250") << 250.0 << 0.75;
        QTest::newRow("1000") << 1000.0 << 1.0;
        // Past the end of the scale the fraction stays at 1.0, as negative speeds stay at 0.0.
        QTest::newRow("1500") << 1500.0 << 1.0;
    }
    void gaugeScale()
    {
        QFETCH(double, value);
        QFETCH(double, fraction);
        QCOMPARE(gaugeFraction(value), fraction);
    }
    void miniScale()
    {
        // The mini gauge ends at 500 and not at 1000. The middle values fit log(1 + v) / log(501):
        // for 100 that is 4.615 / 6.217 = 0.742, for 10 it is 2.398 / 6.217 = 0.386, hence the
        // tolerance of 0.001.
        QCOMPARE(miniGaugeFraction(0), 0.0);
        QCOMPARE(miniGaugeFraction(500), 1.0);
        QCOMPARE(miniGaugeFraction(2000), 1.0);
        QVERIFY(qAbs(miniGaugeFraction(100) - 0.742) < 0.001);
        QVERIFY(qAbs(miniGaugeFraction(10) - 0.386) < 0.001);
    }

    void ratings_data()
    {
        QTest::addColumn<SpeedTestSnapshot>("snapshot");
        QTest::addColumn<QString>("ratings");
        // The name of the first usage follows the download speed: 30 reads 4K, 5 and 8 read HD,
        // 2.9 reads plain video. Within HD the level still moves, 1 at 5 and 2 at 8.
        QTest::newRow("all smooth")
            << result(30, 5, 40, 5) << QStringLiteral("4K 视频 2, 视频通话 2, 游戏 2");
        QTest::newRow("mixed") << result(5, 0.5, 200, 50)
                               << QStringLiteral("高清视频 1, 视频通话 0, 游戏 0");
        QTest::newRow("slow video")
            << result(2.9, 1, 100, 20) << QStringLiteral("视频 0, 视频通话 1, 游戏 1");
        // Games are stricter about latency than calls: the same 150 ms and 14 ms of jitter leave
        // the call at 2 and hold the game at 1.
        QTest::newRow("hd") << result(8, 3, 150, 14)
                            << QStringLiteral("高清视频 2, 视频通话 2, 游戏 1");
        // Without latency results: 999 ms and 99 ms of jitter.
        QTest::newRow("no latency") << result(30, 10, std::nullopt, std::nullopt)
                                    << QStringLiteral("4K 视频 2, 视频通话 1, 游戏 0");
        // A missing download rates like a slow one, so the list keeps its three entries instead of
        // getting shorter.
        QTest::newRow("nothing") << result(std::nullopt, std::nullopt, std::nullopt, std::nullopt)
                                 << QStringLiteral("视频 0, 视频通话 0, 游戏 0");
    }
    void ratings()
    {
        QFETCH(SpeedTestSnapshot, snapshot);
        QFETCH(QString, ratings);
        QCOMPARE(ratingsText(snapshot), ratings);
    }

    void testAge_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        // Ages are cut down to whole units, not rounded: 61 s is 1 minute, and 119 minutes are
        // still 1 hour. Under a minute there is no number at all.
        QTest::newRow("30 s") << qint64(30) << QStringLiteral("刚刚");
        QTest::newRow("59 min") << qint64(59 * 60) << QStringLiteral("59 分钟前");
        QTest::newRow("60 min") << qint64(60 * 60) << QStringLiteral("1 小时前");
        QTest::newRow("119 min") << qint64(119 * 60) << QStringLiteral("1 小时前");
        QTest::newRow("1 min") << qint64(61) << QStringLiteral("1 分钟前");
    }
    void testAge()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // One reading of the clock serves both arguments, so the difference is exactly secondsAgo
        // however slowly the test runs.
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(formatTestAge(now.addSecs(-secondsAgo), now), text);
        QCOMPARE(formatTestAge(std::nullopt, now), QStringLiteral("刚刚"));
    }

    void progress()
    {
        auto at = [](SpeedPhase phase, double progress) {
            return copySpeedTestSnapshot(SpeedTestSnapshot::start(),
                                         {.phase = phase, .progress = progress});
        };
        // The phases share one bar: ping ends at 0.10, download at 0.65 and upload at 1.0. The
        // metadata request already shows 0.02, so the bar is not empty once a test has begun.
        QCOMPARE(overallSpeedProgress(at(SpeedPhase::meta, 0)), 0.02);
        QCOMPARE(overallSpeedProgress(at(SpeedPhase::ping, 1)), 0.10);
        QCOMPARE(overallSpeedProgress(at(SpeedPhase::download, 1)), 0.65);
        QCOMPARE(overallSpeedProgress(at(SpeedPhase::upload, 1)), 1.0);
        const auto download = at(SpeedPhase::download, 0.4);
        // Segments 0, 1 and 2 stand for ping, download and upload. During download the first is
        // full, the second follows the phase's own progress and the third waits at 0.
        QCOMPARE(phaseSegmentProgress(download, 0), 1.0);
        QCOMPARE(phaseSegmentProgress(download, 1), 0.4);
        QCOMPARE(phaseSegmentProgress(download, 2), 0.0);
        QCOMPARE(phaseSegmentProgress(at(SpeedPhase::done, 1), 2), 1.0);
        // An error empties the segments even though progress is 1, and the metadata phase belongs
        // to none of them.
        QCOMPARE(phaseSegmentProgress(at(SpeedPhase::error, 1), 0), 0.0);
        QCOMPARE(phaseSegmentProgress(at(SpeedPhase::meta, 1), 0), 0.0);
    }

    void pageTexts()
    {
        ScriptedEngine* status = nullptr;
        // The unique_ptr owns the engine; status is a borrowed pointer kept to publish through, so
        // it must not be used once the state has gone.
        AppState state(std::unique_ptr<ConnectionEngine>(status = new ScriptedEngine));
        SpeedTestPageModel page;
        page.setAppState(&state);
        QCOMPARE(page.vpnText(), QStringLiteral("未开启 VPN · 测的是本地网络"));
        QCOMPARE(page.serverText(), QStringLiteral("Cloudflare 就近机房"));
        QCOMPARE(page.clientAddress(), QString());
        QCOMPARE(page.caption(), QString());
        QVERIFY(!page.pingText().isValid());
        QCOMPARE(page.jitterText(), QStringLiteral("抖动 --"));
        status->publish(ConnectionStatus::connected(1, 0, 0));
        QVERIFY(page.vpnConnected());
        // Connected without a selected node: nothing after the prefix.
        QCOMPARE(page.vpnText(), QStringLiteral("经由 VPN · "));

        page.engine().storeSnapshot(copySpeedTestSnapshot(
            SpeedTestSnapshot::start(), {.phase = SpeedPhase::done,
                                         .pingMs = 38.4,
                                         .jitterMs = 3.62,
                                         .downloadMbps = 186.4,
                                         .uploadMbps = 64.2,
                                         .serverLabel = QStringLiteral("Singapore · SIN"),
                                         .clientAddress = QStringLiteral("203.0.113.7")}));
        // Latency is shown in whole milliseconds, 38.4 as 38, while jitter keeps one decimal, 3.62
        // as 3.6.
        QCOMPARE(page.pingText().toString(), QStringLiteral("38"));
        QCOMPARE(page.jitterText(), QStringLiteral("抖动 3.6 ms"));
        QCOMPARE(page.downloadText().toString(), QStringLiteral("186"));
        QCOMPARE(page.uploadText().toString(), QStringLiteral("64.2"));
        QCOMPARE(page.serverText(), QStringLiteral("Cloudflare · Singapore · SIN"));
        QCOMPARE(page.clientAddress(), QStringLiteral("203.0.113.7"));
        QCOMPARE(page.caption(), QStringLiteral("测速完成"));
        // Once done, the number ignores the value passed in and shows the download result, while
        // the needle's target goes back to 0.
        QCOMPARE(page.gaugeNumber(0), QStringLiteral("186"));
        QCOMPARE(page.gaugeTarget(), 0.0);
        QCOMPARE(page.unit(), QStringLiteral("Mbps"));

        page.engine().storeSnapshot(copySpeedTestSnapshot(
            SpeedTestSnapshot::start(), {.phase = SpeedPhase::download, .currentMbps = 42.0}));
        QCOMPARE(page.gaugeTarget(), 42.0);
        // While a transfer runs, the number comes from the argument and not from the snapshot's
        // 42.0: 41.96 rounds to 42.0, and 123.4 gives 123.
        QCOMPARE(page.gaugeNumber(41.96), QStringLiteral("42.0"));
        QCOMPARE(page.gaugeNumber(123.4), QStringLiteral("123"));
        // Rounded as the cards round it: 99.96 is a whole 100.
        QCOMPARE(page.gaugeNumber(99.96), QStringLiteral("100"));
        page.engine().storeSnapshot(
            copySpeedTestSnapshot(SpeedTestSnapshot::start(), {.phase = SpeedPhase::ping}));
        QCOMPARE(page.gaugeNumber(0), QStringLiteral("··"));
        QCOMPARE(page.unit(), QStringLiteral("ms"));
        page.engine().storeSnapshot(
            copySpeedTestSnapshot(SpeedTestSnapshot::start(), {.phase = SpeedPhase::done}));
        // Done without a download result: there is nothing to show, and the passed 0 must not
        // appear as a measured speed.
        QCOMPARE(page.gaugeNumber(0), QStringLiteral("--"));
    }

    void pageResetsWhenTheRouteChanges()
    {
        FakeSpeedTestService service;
        QVERIFY(service.listen());
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", service.baseAddress().toUtf8());
        ScriptedEngine* status = nullptr;
        AppState state(std::unique_ptr<ConnectionEngine>(status = new ScriptedEngine));
        SpeedTestPageModel page;
        page.setAppState(&state);
        page.startPageSpeedTest();
        // QTRY_COMPARE keeps the event loop running while it waits; the engine needs that to get
        // from phase to phase.
        QTRY_COMPARE(page.snapshot().phase(), SpeedPhase::download);
        // A second start while one runs is ignored.
        const SpeedTestSnapshot running = page.snapshot();
        page.startPageSpeedTest();
        QVERIFY(page.snapshot().phase() == SpeedPhase::download);
        status->publish(ConnectionStatus::connecting());
        QCOMPARE(page.snapshot().phase(), SpeedPhase::download);  // not connected before or after
        status->publish(ConnectionStatus::connected(0, 0, 0));
        // The change to connected resets the page at once, since a result begun on the other route
        // would mix two networks. No waiting is needed here, unlike for the closing of the
        // connections.
        QCOMPARE(page.snapshot().phase(), SpeedPhase::idle);
        QTRY_COMPARE(service.openConnections(), 0);
        // Gives a late answer of the abandoned run time to arrive; if it were still taken, the
        // phase would leave idle again.
        QTest::qWait(300);
        QCOMPARE(page.snapshot().phase(), SpeedPhase::idle);
        qunsetenv("TOVIRA_TEST_SPEEDTEST_BASE");
    }

    void cardTilesAndStatus()
    {
        AppState state(std::unique_ptr<ConnectionEngine>(new ScriptedEngine));
        SpeedTestCardModel card;
        card.setAppState(&state);
        // In a window the QML engine makes this call after setting the properties; a card built in
        // C++ has to be told.
        card.componentComplete();
        SpeedTestEngine& engine = sharedSpeedTestEngine();
        // The engine is shared with the other card tests, so the start state is set here and not
        // assumed.
        engine.storeSnapshot(SpeedTestSnapshot::idle());
        QCOMPARE(card.actionLabel(), QStringLiteral("开始测速"));
        QVERIFY(!card.actionSecondary());
        QCOMPARE(card.subtitle(), QStringLiteral("未连接 · 测的是你本地的网络"));
        QCOMPARE(card.statusText(), QStringLiteral("测一次约 10 秒，按网速会用掉几十 MB 流量"));
        QCOMPARE(card.gaugeCaption(), QStringLiteral("Mbps"));

        engine.storeSnapshot(
            copySpeedTestSnapshot(SpeedTestSnapshot::start(), {.phase = SpeedPhase::ping}));
        QCOMPARE(card.downloadTile().text, QStringLiteral("等待"));
        QCOMPARE(card.uploadTile().text, QStringLiteral("等待"));
        QCOMPARE(card.pingTile().text, QStringLiteral("等待"));
        QCOMPARE(card.jitterTile().text, QStringLiteral("等待"));
        QCOMPARE(card.actionLabel(), QStringLiteral("停止"));
        QCOMPARE(card.statusText(), QStringLiteral("正在测速，请稍候…"));
        QCOMPARE(card.gaugeCaption(), QStringLiteral("测延迟中"));
        QVERIFY(!card.gaugeValue().isValid());

        // Built on the snapshot before it, so fields not named here carry over; the later steps
        // rely on that for the ping and the download samples.
        engine.storeSnapshot(copySpeedTestSnapshot(engine.snapshot(),
                                                   {.phase = SpeedPhase::download,
                                                    .pingMs = 40.4,
                                                    .jitterMs = 2.0,
                                                    .currentMbps = 99.96,
                                                    .downloadSamples = QList<double>{50, 99.96}}));
        // The tile shows the running speed rounded for reading, 99.96 as 100, whereas gaugeValue()
        // passes the exact 99.96 on.
        QCOMPARE(card.downloadTile().text, QStringLiteral("100"));
        QVERIFY(card.downloadTile().hasValue);
        QCOMPARE(card.uploadTile().text, QStringLiteral("等待"));
        QCOMPARE(card.pingTile().text, QStringLiteral("40"));
        QCOMPARE(card.gaugeValue().toDouble(), 99.96);
        QVERIFY(card.chartVisible());
        QCOMPARE(card.downloadCount(), 2);
        // The download has made no progress yet, so the bar stands where the ping phase ended.
        QCOMPARE(card.overallProgress(), 0.10);

        engine.storeSnapshot(
            copySpeedTestSnapshot(engine.snapshot(), {.phase = SpeedPhase::done,
                                                      .downloadMbps = 30.0,
                                                      .uploadMbps = 0.0,
                                                      .currentMbps = 0.0,
                                                      .uploadSamples = QList<double>{1, 2}}));
        // A value of 0 after done reads "--".
        QCOMPARE(card.uploadTile().text, QStringLiteral("--"));
        QVERIFY(!card.uploadTile().hasValue);
        QCOMPARE(card.actionLabel(), QStringLiteral("重测"));
        QCOMPARE(card.actionIcon(), QStringLiteral("refresh"));
        // Two download samples kept from the step before plus the two upload samples.
        QCOMPARE(card.chartSamples().size(), 4);
        QCOMPARE(card.ratings().size(), 3);
        QCOMPARE(card.statusText(), QStringLiteral("刚刚测速 · 换节点后可以重测对比"));
        // The language is global to the process. The text is fetched and the language put back
        // before the comparison, because a failing QCOMPARE returns at once and would leave
        // English to the tests that follow.
        setAppLanguage(AppLang::en);
        const QString english = card.statusText();
        setAppLanguage(AppLang::hans);
        QCOMPARE(english,
                 QStringLiteral("Tested just now · retest after switching nodes to compare"));

        engine.storeSnapshot(
            copySpeedTestSnapshot(engine.snapshot(), {.phase = SpeedPhase::error}));
        QCOMPARE(card.statusText(), QStringLiteral("测速失败，请稍后重试"));
        QVERIFY(card.statusIsError());
        engine.storeSnapshot(SpeedTestSnapshot::idle());
    }

    void connectingResetsTheCard()
    {
        FakeSpeedTestService service;
        QVERIFY(service.listen());
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", service.baseAddress().toUtf8());
        AppState state(std::unique_ptr<ConnectionEngine>(new ScriptedEngine));
        SpeedTestCardModel card;
        card.setAppState(&state);
        card.componentComplete();
        card.triggerAction();
        QTRY_COMPARE(card.snapshot().phase(), SpeedPhase::download);
        QCOMPARE(card.actionLabel(), QStringLiteral("停止"));
        // Called on the card directly, with the AppState untouched, so the reset is shown to hang
        // on the card's own property.
        card.setConnected(true);
        QCOMPARE(card.snapshot().phase(), SpeedPhase::idle);
        QCOMPARE(card.statusText(), QStringLiteral("测一次约 10 秒，按网速会用掉几十 MB 流量"));
        QTRY_COMPARE(service.openConnections(), 0);
        qunsetenv("TOVIRA_TEST_SPEEDTEST_BASE");
    }

    void cardEndingMidTestLeavesTheEngineIdle()
    {
        FakeSpeedTestService service;
        QVERIFY(service.listen());
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", service.baseAddress().toUtf8());
        AppState state(std::unique_ptr<ConnectionEngine>(new ScriptedEngine));
        // Held by pointer so that the card can be destroyed in the middle of a test while the
        // shared engine lives on.
        auto card = std::make_unique<SpeedTestCardModel>();
        card->setAppState(&state);
        card->componentComplete();
        card->startCardSpeedTest();
        QTRY_COMPARE(sharedSpeedTestEngine().snapshot().phase(), SpeedPhase::download);
        card.reset();
        // The card's destruction has to stop the run: nobody would be left to do it, and the next
        // card would come up showing a test it never started.
        QCOMPARE(sharedSpeedTestEngine().snapshot().phase(), SpeedPhase::idle);
        // The card of the other layout starts from an idle card.
        SpeedTestCardModel other;
        other.setAppState(&state);
        QCOMPARE(other.actionLabel(), QStringLiteral("开始测速"));
        QTRY_COMPARE(service.openConnections(), 0);
        QTest::qWait(300);
        QCOMPARE(sharedSpeedTestEngine().snapshot().phase(), SpeedPhase::idle);
        qunsetenv("TOVIRA_TEST_SPEEDTEST_BASE");
    }
};

// Creates the application object whose event loop the waits above run on. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file; without it the class has no
// meta-object to link.
QTEST_MAIN(TestSpeedTestViews)
#include "tst_speedtestviews.moc"
