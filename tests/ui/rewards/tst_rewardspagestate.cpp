// The rewards page's state against the fake panel over real sockets: loading
// (and overlapping loads), the tab listener, check-in, transfer and redeem, and
// a page that goes away while its request runs.
#include "FakePanel.h"
#include "FakeRewards.h"
#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "panel/PanelClient.h"
#include "panel/PanelEndpoints.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "support/ToastRecorder.h"
#include "ui/rewards/RewardsPageState.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::FakeRewardsBook;
using tovira::test::ScriptedEngine;

namespace {

// Answers, request counts and the argument of the answered signal are all matched by this full
// path, so a test names an endpoint through here and not by its bare constant.
QString path(QLatin1String endpoint)
{
    return FakePanel::apiPath(endpoint);
}

}  // namespace

// Lets an answer be a column of the data tables below, which hold their cells as QVariant. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tovira::test::FakeAnswer)

class TestRewardsPageState : public QObject {
    Q_OBJECT

    FakePanel m_panel;
    // The data behind the panel's answers. Making a book puts its answers on the panel, and a
    // later edit through rewards() shows in the next load, so a test can change the panel's
    // figures between two loads.
    std::unique_ptr<FakeRewardsBook> m_book;
    std::unique_ptr<test::TempSettings> m_settings;
    // Pages are built on a reference to this state, so it has to outlive them. Each test keeps its
    // page in a local variable, which is gone before cleanup() runs, even when a check returns
    // early.
    std::unique_ptr<AppState> m_state;
    test::ToastRecorder m_toasts;

    // A started page with its first load done.
    std::unique_ptr<RewardsPageState> loadedPage()
    {
        auto page = std::make_unique<RewardsPageState>(*m_state);
        page->start();
        // The QVERIFY macros return without a value and so cannot stand in a function that returns
        // a page. A load that hangs is therefore a warning here, and the caller's own checks fail
        // afterwards.
        if (!QTest::qWaitFor([&] { return !page->loading(); }, test::kHangMs))
            qWarning("the first load did not end");
        return page;
    }

private slots:
    void initTestCase()
    {
        // The expected texts below are in simplified Chinese. This runs once for the whole class,
        // so a test that switches the language has to switch it back.
        setAppLanguage(AppLang::hans);
        QVERIFY(m_panel.listen());
        // The address is known once the panel listens, and the variable has to be set before
        // init() first uses panelClient().
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel.baseAddress().toUtf8());
    }

    void init()
    {
        m_settings = std::make_unique<test::TempSettings>();
        // The defaults undo what an earlier test set or failed on purpose. The book comes after
        // them so that its own answers stand, and clearing the requests lets the tests compare
        // absolute counts from zero.
        m_panel.setDefaultAnswers();
        m_book = std::make_unique<FakeRewardsBook>(m_panel);
        m_panel.clearRequests();
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
        // A new state for each test, so the tab, the coupon and the listeners of one test do not
        // reach the next. It takes ownership of the scripted engine.
        m_state = std::make_unique<AppState>(std::make_unique<ScriptedEngine>());
        m_toasts.clear();
    }

    void cleanup()
    {
        m_state.reset();
        m_book.reset();
    }

    void firstLoadShowsEverySection()
    {
        auto page = std::make_unique<RewardsPageState>(*m_state);
        QVERIFY(!page->hasInvite());
        page->start();
        // The flag is up as soon as start() returns, without a turn of the event loop. Waiting for
        // it to drop is therefore a sound way to wait for the load, here and in loadedPage().
        QVERIFY(page->loading());
        QTRY_VERIFY(!page->loading());
        QVERIFY(page->hasInvite());
        QVERIFY(page->hasRewards());
        // The whole list is compared, so the order of the sections counts as well as their
        // presence.
        QCOMPARE(page->sections(),
                 (QStringList{"summary", "checkin", "shortcuts", "inviteHeader", "inviteCode",
                              "inviteStats", "commission", "redeemHeader", "redeem", "shareHeader",
                              "shareAddresses", "friendsHeader", "friends"}));
        QCOMPARE(page->monthText(), QStringLiteral("600 MB"));
        // The panel counts in hundredths: this balance is 1250 there, the amount the transfer test
        // below finds in its request.
        QCOMPARE(page->balanceText(), QStringLiteral("¥12.50"));
        QCOMPARE(page->checkin().buttonLabel, QStringLiteral("签到领 100 MB"));
        QCOMPARE(page->dayTiles()->count(), 7);
        QCOMPARE(page->commissionRateText(), QStringLiteral("好友每次付款，你得 20%"));
        QCOMPARE(page->inviteSubtitle(), QStringLiteral("每邀请 1 人送 3 天"));
        QCOMPARE(page->inviteCodeText(), QStringLiteral("K7Q2M9XA"));
        QCOMPARE(page->invitedCountText(), QStringLiteral("2 人"));
        // Two friends at three days each, from the subtitle and the count above, make six days.
        QCOMPARE(page->earnedDaysText(), QStringLiteral("6 天"));
        QCOMPARE(page->milestoneCountText(), QStringLiteral("2/5"));
        // Two of the five friends the milestone asks for: 2 / 5 = 0.4.
        QCOMPARE(page->milestoneProgress(), 0.4);
        QCOMPARE(page->shareAddresses()->count(), 4);
        QCOMPARE(page->invitees()->count(), 2);
        QCOMPARE(page->invitees()->valueAt(0, "initial").toString(), QStringLiteral("C"));
        QCOMPARE(page->friendsSubtitle(), QStringLiteral("共 2 人"));
        QCOMPARE(page->inviteRules().size(), 7);
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 1);
        QCOMPARE(m_panel.requestCount(path(endpoint::toviraInvite)), 1);
        QVERIFY(m_toasts.texts().isEmpty());
    }

    void emptyCheckinCycleHidesOnlyTheCheckinCard()
    {
        // Set before the page loads, since the page sees the book through the panel's answers. The
        // rewards answer itself still succeeds, so hasRewards() holds and the summary stays. It is
        // the lack of days that takes the card away.
        m_book->rewards().rewardsMb = {};
        auto page = loadedPage();
        QVERIFY(page->hasRewards());
        QVERIFY(!page->checkin().shown);
        QCOMPARE(page->dayTiles()->count(), 0);
        QVERIFY(page->sections().contains("summary"));
        QVERIFY(!page->sections().contains("checkin"));
        // With the check-in card gone the shortcuts move up from place 2 to place 1, right behind
        // the summary.
        QCOMPARE(page->sections().indexOf("shortcuts"), 1);
    }

    void unorderedMilestonesFromThePanel()
    {
        // Five invited friends, with milestones that do not come in rising order. The page has to
        // find the one that applies by its value and not by its place in the list: here 30 friends
        // for 90 days.
        m_panel.setAnswer(path(endpoint::toviraInvite),
                          FakeRewardsBook::unorderedMilestonesInvite(5, m_panel.baseAddress()));
        auto page = loadedPage();
        QCOMPARE(page->milestoneText(), QStringLiteral("累计邀请 30 人，额外再送 90 天"));
        QCOMPARE(page->milestoneCountText(), QStringLiteral("5/30"));
        QVERIFY(qFuzzyCompare(page->milestoneProgress(), 5.0 / 30.0));
        QCOMPARE(page->earnedDaysText(), QStringLiteral("5 天"));
        // The count and the list of friends are separate parts of the answer. This one counts five
        // friends but lists none, so the empty list's text speaks of the five and does not claim
        // there are none.
        QCOMPARE(page->friendsEmptyText(), QStringLiteral("已经邀请了 5 位好友"));
        QVERIFY(!page->hasInvitees());
    }

    // The check-in data fail alone: their place shows the failure with its own
    // retry, which loads them alone, while the invitation sections stand.
    void failedRewardsLeaveTheInvitationSections()
    {
        m_panel.setAnswer(path(endpoint::rewards), FakeAnswer::fail(QStringLiteral("维护中"), 500));
        auto page = loadedPage();
        QVERIFY(page->hasInvite());
        QVERIFY(!page->hasRewards());
        QVERIFY(!page->sections().contains("summary"));
        QVERIFY(!page->sections().contains("checkin"));
        // The commission is built from the rewards data too, so it goes with them although it
        // stands among the invitation sections.
        QVERIFY(!page->sections().contains("commission"));
        QCOMPARE(page->sections().first(), QStringLiteral("checkinFailure"));
        // The one failure section takes the place of both summary and check-in, which leaves the
        // shortcuts second.
        QCOMPARE(page->sections().indexOf("shortcuts"), 1);
        QVERIFY(page->sections().contains("inviteCode"));
        QVERIFY(page->sections().contains("redeem"));
        QCOMPARE(page->rewardsErrorText(), QStringLiteral("维护中"));

        // A new book puts a working rewards answer over the failing one. The requests are not
        // cleared here, so the two counted at the end are the failed load and the retry, while the
        // invitation still has its single request from the first load.
        m_book = std::make_unique<FakeRewardsBook>(m_panel);
        test::await(page->loadRewards());
        QVERIFY(page->hasRewards());
        QCOMPARE(page->sections().first(), QStringLiteral("summary"));
        QVERIFY(!page->sections().contains("checkinFailure"));
        QCOMPARE(page->rewardsErrorText(), QString());
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 2);
        QCOMPARE(m_panel.requestCount(path(endpoint::toviraInvite)), 1);
    }

    // The invitation data fail alone: check-in, commission and redeem stay, the
    // invitation's place shows its failure and its own retry.
    void failedInvitationLeavesTheOtherSections()
    {
        // When the first invitation route fails the page tries the second, so both have to fail
        // before the section does. The text shown is that of the last attempt: the 502, not the
        // dropped connection.
        m_panel.setAnswer(path(endpoint::toviraInvite), FakeAnswer::dropped());
        m_panel.setAnswer(path(endpoint::inviteFetch), FakePanel::frameworkPage(502));
        auto page = loadedPage();
        QVERIFY(!page->hasInvite());
        QVERIFY(page->hasRewards());
        // Code, statistics, share addresses and friends all come from the invitation and are
        // missing. Commission and redeem do not depend on it and keep their order.
        QCOMPARE(page->sections(),
                 (QStringList{"summary", "checkin", "shortcuts", "inviteHeader", "inviteFailure",
                              "commission", "redeemHeader", "redeem"}));
        QCOMPARE(page->inviteErrorText(), QStringLiteral("服务器出错（502）"));
        QCOMPARE(page->monthText(), QStringLiteral("600 MB"));

        m_panel.setDefaultAnswers();
        m_book = std::make_unique<FakeRewardsBook>(m_panel);
        // Cleared so that the counts below cover the retry alone: one invitation request and none
        // for the rewards.
        m_panel.clearRequests();
        test::await(page->loadInvite());
        QVERIFY(page->hasInvite());
        QVERIFY(!page->sections().contains("inviteFailure"));
        QVERIFY(page->sections().contains("friends"));
        QCOMPARE(m_panel.requestCount(path(endpoint::toviraInvite)), 1);
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 0);
        QVERIFY(m_toasts.texts().isEmpty());
    }

    // The panel's refusals stand in the page in the window's language.
    void failureTextsInTheWindowsLanguage()
    {
        m_panel.setAnswer(path(endpoint::rewards),
                          FakeAnswer::fail(QStringLiteral("签到活动未开启"), 400));
        // The 404 sends the page on to the second route, whose refusal is the one to be
        // translated.
        m_panel.setAnswer(path(endpoint::toviraInvite), FakePanel::frameworkPage(404));
        m_panel.setAnswer(path(endpoint::inviteFetch),
                          FakeAnswer::fail(QStringLiteral("请求失败，请稍后再试"), 400));
        setAppLanguage(AppLang::en);
        // A guard and not a last line, because a failing QCOMPARE returns at once and would leave
        // the later tests in the wrong language.
        const auto restore = qScopeGuard([] { setAppLanguage(AppLang::hans); });
        auto page = loadedPage();
        QCOMPARE(page->rewardsErrorText(), QStringLiteral("Check-in is not available"));
        QCOMPARE(page->inviteErrorText(), QStringLiteral("Request failed, please try again later"));
        // No load runs between the switch and the check: a failure that already stands has to
        // follow the language without asking the panel again.
        setAppLanguage(AppLang::hant);
        QCOMPARE(page->rewardsErrorText(), QStringLiteral("簽到活動未開啟"));
    }

    // The panel by itself: no check-in of the service's own (its 404 is no
    // failure to show), the invite code made through the GET route, and no
    // text of the framework anywhere.
    void plainPanelShowsInvitationsWithoutCheckin()
    {
        m_panel.useStandardPanel(false);
        auto page = loadedPage();
        QVERIFY(page->hasInvite());
        QVERIFY(!page->hasRewards());
        // An empty text together with hasRewards() being false is how the state tells "this panel
        // has no check-in" from "the check-in failed to load".
        QCOMPARE(page->rewardsErrorText(), QString());
        QCOMPARE(
            page->sections(),
            (QStringList{"shortcuts", "inviteHeader", "inviteCode", "inviteStats", "redeemHeader",
                         "redeem", "shareHeader", "shareAddresses", "friendsHeader", "friends"}));
        QCOMPARE(page->inviteCodeText(), QStringLiteral("NEW1CODE"));
        // The rate belongs to the rewards data, which this panel lacks. That is also why the
        // section list above has no commission.
        QCOMPARE(page->commissionRateText(), QString());
        QCOMPARE(m_panel.requestCount(path(endpoint::inviteSave)), 2);
        QVERIFY(m_toasts.texts().isEmpty());
    }

    // Framework error bodies, HTML or JSON without the panel's envelope, never
    // reach the page; the panel's own words do.
    void frameworkTextsAreNotShown_data()
    {
        // The column names are looked up at run time by QFETCH, so they have to match the variable
        // names in the test below.
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("404 json")
            << FakePanel::frameworkError(
                   404, QStringLiteral("The route api/v1/user/invite/fetch could not be found."))
            << QStringLiteral("服务器出错（404）");
        QTest::newRow("405 json") << FakePanel::frameworkError(
                                         405,
                                         QStringLiteral(
                                             "The GET method is not supported for route "
                                             "api/v1/user/invite/fetch. Supported methods: POST."))
                                  << QStringLiteral("服务器出错（405）");
        QTest::newRow("500 json") << FakePanel::frameworkError(500, QStringLiteral("Server Error"))
                                  << QStringLiteral("服务器出错（500）");
        QTest::newRow("404 page") << FakePanel::frameworkPage(404)
                                  << QStringLiteral("服务器出错（404）");
        QTest::newRow("500 page") << FakePanel::frameworkPage(500)
                                  << QStringLiteral("服务器出错（500）");
        // The status is the same 500 as in two rows above, yet these words are shown. What decides
        // is whether the body has the panel's envelope, not the status.
        QTest::newRow("panel's envelope") << FakeAnswer::fail(QStringLiteral("邀请功能已关闭"), 500)
                                          << QStringLiteral("邀请功能已关闭");
    }
    void frameworkTextsAreNotShown()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, text);
        // A fixed 404 on the first route leads the invitation to the second, where the row's
        // answer waits. The rewards get the same answer, so one row checks both error texts.
        m_panel.setAnswer(path(endpoint::toviraInvite), FakePanel::frameworkPage(404));
        m_panel.setAnswer(path(endpoint::inviteFetch), answer);
        m_panel.setAnswer(path(endpoint::rewards), answer);
        auto page = loadedPage();
        QCOMPARE(page->inviteErrorText(), text);
        QVERIFY(page->sections().contains("inviteFailure"));
        // A 404 of the check-in data is a panel without them, not a failure.
        const bool absent = answer.status == 404;
        // For the two 404 rows the rewards text is empty and no failure section appears, while the
        // invitation still reports its 404. For the other rows both places show the same text.
        QCOMPARE(page->rewardsErrorText(), absent ? QString() : text);
        QCOMPARE(page->sections().contains("checkinFailure"), !absent);
    }

    void failedInvitationShowsItsTextAndKeepsEarlierData()
    {
        auto page = loadedPage();
        m_panel.setAnswer(path(endpoint::toviraInvite), FakeAnswer::dropped());
        m_panel.setAnswer(path(endpoint::inviteFetch),
                          FakeAnswer::fail(QStringLiteral("服务器维护中")));
        // Changed together with the failing invitation, so the reload has one half that fails and
        // one that brings something new: 2048 MB, shown as 2 GB.
        m_book->rewards().monthMb = 2048;
        test::await(page->loadRewardsPage());
        QCOMPARE(page->inviteErrorText(), QStringLiteral("服务器维护中"));
        QVERIFY(page->hasInvite());
        QVERIFY(page->sections().contains("inviteCode"));     // the earlier answer stays
        QCOMPARE(page->monthText(), QStringLiteral("2 GB"));  // the rewards stand on their own

        m_panel.setDefaultAnswers();
        m_book = std::make_unique<FakeRewardsBook>(m_panel);
        test::await(page->loadRewardsPage());
        // Without an error this getter still returns a general text, unlike rewardsErrorText(),
        // which is empty then. Whether the invitation failed has to be read from the sections, not
        // from this text.
        QCOMPARE(page->inviteErrorText(),
                 QStringLiteral("加载失败"));  // cleared: no text of its own
        QVERIFY(m_toasts.texts().isEmpty());
    }

    // With the sections standing the failure text is not drawn: a pull to
    // refresh that fails says so in a toast, one that works says nothing.
    void failedPullToRefreshIsToasted()
    {
        auto page = loadedPage();
        // A pull that works comes first, so the single toast compared below can only stem from the
        // failing one.
        test::await(page->refreshFromPull());
        QVERIFY(m_toasts.texts().isEmpty());
        m_panel.setAnswer(path(endpoint::toviraInvite), FakeAnswer::dropped());
        m_panel.setAnswer(path(endpoint::inviteFetch),
                          FakeAnswer::fail(QStringLiteral("服务器维护中")));
        test::await(page->refreshFromPull());
        QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("服务器维护中")});
        QVERIFY(page->hasInvite());
    }

    void onlyTheLatestLoadIsApplied()
    {
        // Two loads overlap and the older one is answered last. Its answer counts one invited
        // friend and the book's counts two, so the invited count tells which of them was applied.
        auto page = std::make_unique<RewardsPageState>(*m_state);
        // The first load's invitation answer is slow and stale.
        m_panel.queueAnswer(
            path(endpoint::toviraInvite),
            FakeRewardsBook::unorderedMilestonesInvite(1, m_panel.baseAddress()).after(600));
        // Made before start(), so that it records the answers of both loads.
        QSignalSpy answered(&m_panel, &FakePanel::answered);
        page->start();
        // A queued answer serves one request, ahead of the standing one. The first load's request
        // has to reach the panel before reload(), or the second load could take the slow answer.
        QTRY_COMPARE(m_panel.requestCount(path(endpoint::toviraInvite)), 1);
        page->reload();
        // The flag follows the newest load: it drops while the first one is still waiting for its
        // 600 ms.
        QTRY_VERIFY(!page->loading());
        QCOMPARE(page->invitedCountText(), QStringLiteral("2 人"));
        // Each recorded signal is a list with the path as its one argument. Two entries for this
        // path mean that the stale answer has been sent as well.
        QTRY_VERIFY(std::count(answered.cbegin(), answered.cend(),
                               QVariantList{path(endpoint::toviraInvite)}) == 2);
        QTest::qWait(50);  // let the stale answer reach the state
        QCOMPARE(page->invitedCountText(), QStringLiteral("2 人"));
        QVERIFY(!page->loading());
    }

    void entersTheTabReloadsUnlessALoadRuns()
    {
        auto page = loadedPage();
        // Entering the tab starts the second load. The request count afterwards stays at 2 when
        // the tab is left, so only entering loads.
        m_state->setMainTab(MainTab::Rewards);
        QTRY_VERIFY(!page->loading());
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 2);
        m_state->setMainTab(MainTab::Nodes);
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 2);

        // Holds the third load open for 300 ms, long enough to leave the tab and come back while
        // it runs.
        m_panel.queueAnswer(
            path(endpoint::toviraInvite),
            FakeRewardsBook::unorderedMilestonesInvite(1, m_panel.baseAddress()).after(300));
        m_state->setMainTab(MainTab::Rewards);
        QVERIFY(page->loading());
        m_state->setMainTab(MainTab::Home);
        m_state->setMainTab(MainTab::Rewards);
        QTRY_VERIFY(!page->loading());
        // The first load, the first entry and the second entry make three. The return to the tab
        // during the running load adds none.
        QCOMPARE(m_panel.requestCount(path(endpoint::toviraInvite)), 3);
    }

    void checkInOnceThenReload()
    {
        auto page = loadedPage();
        // Taken as a base, since the check at the end is about the one further subscription
        // request that a check-in causes.
        const int subscribes = m_panel.requestCount(path(endpoint::getSubscribe));
        page->checkIn();
        QVERIFY(page->checkingIn());
        QCOMPARE(page->checkin().buttonLabel, QStringLiteral("正在签到…"));
        QVERIFY(!page->checkin().buttonEnabled);
        // checkingIn() is already true when the first call returns, so this second call is dropped
        // before it reaches the panel.
        page->checkIn();
        // The flag stays up until the reload after the check-in has ended. That is why the values
        // below are read without waiting: 600 MB plus the 100 MB reward gives 700 MB.
        QTRY_VERIFY(!page->checkingIn());
        QCOMPARE(m_panel.requestCount(path(endpoint::checkIn)), 1);
        QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("签到成功，流量 +100 MB 已到账")});
        QVERIFY(page->checkin().todayDone);
        QCOMPARE(page->checkin().bannerText, QStringLiteral("今天已签到，明天可领 100 MB"));
        QCOMPARE(page->monthText(), QStringLiteral("700 MB"));
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 2);
        // The subscription refresh is not covered by checkingIn() and may still be on its way,
        // hence the wait.
        QTRY_COMPARE(m_panel.requestCount(path(endpoint::getSubscribe)), subscribes + 1);
    }

    void refusedCheckInIsToastedWithoutReload()
    {
        auto page = loadedPage();
        m_panel.setAnswer(path(endpoint::checkIn),
                          FakeAnswer::fail(QStringLiteral("今天已经签到过了")));
        test::await(page->submitCheckIn());
        QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("今天已经签到过了")});
        QVERIFY(!page->checkingIn());
        // Still the one request of the first load: a refusal does not reload the page.
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 1);
    }

    void transferWithoutBalanceAsksNothing()
    {
        m_book->rewards().balance = 0;
        auto page = loadedPage();
        QSignalSpy asked(page.get(), &RewardsPageState::transferConfirmRequested);
        page->requestTransfer();
        QCOMPARE(asked.size(), 0);
        QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("暂时没有可转的佣金")});
        // Confirming without an open question has to do nothing, whatever the window sends. The
        // short wait after it gives a wrong request time to arrive, as there is no event to wait
        // for.
        page->confirmTransfer();
        QTest::qWait(50);
        QCOMPARE(m_panel.requestCount(path(endpoint::transfer)), 0);
    }

    void transferMovesTheWholeBalanceOnce()
    {
        auto page = loadedPage();
        QSignalSpy asked(page.get(), &RewardsPageState::transferConfirmRequested);
        page->requestTransfer();
        QCOMPARE(asked.size(), 1);
        // The question is the signal's argument. It names the balance as it stood when the
        // question was asked.
        QCOMPARE(asked[0][0].toString(),
                 QStringLiteral("把 ¥12.50 佣金转入账户余额？余额可以直接购买套餐。"));
        page->confirmTransfer();
        QVERIFY(page->transferring());
        // While a transfer runs neither a new question nor a second confirmation may send
        // anything. The single request and the single toast below prove it.
        page->requestTransfer();
        page->confirmTransfer();  // a second confirm while the first runs
        QTRY_VERIFY(!page->transferring());
        // The new balance comes with a reload that can end after transferring() drops, so it is
        // waited for.
        QTRY_COMPARE(page->balanceText(), QStringLiteral("¥0.00"));
        const auto sent = m_panel.requests(path(endpoint::transfer));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].field(QStringLiteral("transfer_amount")), QStringLiteral("1250"));
        QCOMPARE(m_toasts.texts(), QStringList{QStringLiteral("已转入余额")});
    }

    void cancelledOrRefusedTransfer()
    {
        auto page = loadedPage();
        page->requestTransfer();
        page->cancelTransfer();
        // Cancelling withdraws the open question, so a confirmation that comes late finds nothing
        // to send.
        page->confirmTransfer();
        QTest::qWait(50);
        QCOMPARE(m_panel.requestCount(path(endpoint::transfer)), 0);

        m_book->rewards().balance = 99;  // the panel's balance moved meanwhile
        // The page still holds 1250 from its load and asks as usual. The panel, down to 99,
        // refuses, and the page shows the refusal without loading again.
        page->requestTransfer();
        page->confirmTransfer();
        QTRY_COMPARE(m_toasts.texts(), QStringList{QStringLiteral("推广佣金余额不足")});
        QVERIFY(!page->transferring());
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 1);
    }

    void redeem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("couponAfter");  // the stored coupon was "OLD"
        QTest::addColumn<bool>("refreshes");

        const auto answer = [](const char* type, const char* message, const char* code) {
            return FakeAnswer::data(
                QJsonObject{{"type", type}, {"message", message}, {"code", code}});
        };
        // Blank input ends before the panel: no requests, a toast of the page's own, and the field
        // keeps its blanks. The answer in this row is not used.
        QTest::newRow("blank") << "  \t " << FakeAnswer::data(true) << 0 << "请输入兑换码"
                               << "  \t "
                               << "OLD" << false;
        // Typed with blanks around it, but sent as "GIFT1". A gift changes the traffic, so this is
        // the one row that refreshes the subscription.
        QTest::newRow("gift") << " GIFT1 " << answer("gift", "已到账：流量 +1 GB", "") << 1
                              << "已到账：流量 +1 GB"
                              << ""
                              << "OLD" << true;
        // The stored coupon is the code from the answer, "SAVE10", and not the "save10" that was
        // typed.
        QTest::newRow("coupon") << "save10" << answer("coupon", "优惠码已保存", "SAVE10") << 1
                                << "优惠码已保存"
                                << ""
                                << "SAVE10" << false;
        // An empty code in a coupon answer removes the stored "OLD", whereas the failures below
        // leave it alone.
        QTest::newRow("coupon without code")
            << "x" << answer("coupon", "优惠码已失效", "") << 1 << "优惠码已失效"
            << ""
            << "" << false;
        QTest::newRow("refused") << "NOPE" << FakeAnswer::fail("兑换码不存在") << 1
                                 << "兑换码不存在"
                                 << "NOPE"
                                 << "OLD" << false;
        // A successful envelope around a list, where an object is expected. It counts as a failure
        // with a general text, and the typed code stays for another try.
        QTest::newRow("broken answer")
            << "NOPE" << FakeAnswer::data(QJsonArray{1}) << 1 << "操作失败，请稍后重试"
            << "NOPE"
            << "OLD" << false;
    }
    void redeem()
    {
        QFETCH(QString, typed);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, couponAfter);
        QFETCH(bool, refreshes);
        test::await(m_state->setCoupon(QStringLiteral("OLD")));
        m_panel.setAnswer(path(endpoint::redeem), answer);
        auto page = loadedPage();
        const int subscribes = m_panel.requestCount(path(endpoint::getSubscribe));
        QSignalSpy finished(page.get(), &RewardsPageState::redeemFinished);
        page->setRedeemText(typed);
        page->redeem();
        // Blank input is left out because each call would toast anew, and exactly one toast is
        // expected. For the other rows the requests column of 1 shows that the second call is
        // ignored.
        if (!typed.trimmed().isEmpty())
            page->redeem();  // Enter again while the request runs
        QTRY_VERIFY(!page->redeeming());
        QTRY_COMPARE(m_toasts.texts().size(), 1);
        QTEST(m_toasts.texts().first(), "toast");
        QTEST(m_panel.requestCount(path(endpoint::redeem)), "requests");
        QTEST(page->redeemText(), "fieldAfter");
        // The signal comes once for each row whose field ends up empty, that is, when the code was
        // accepted. Refusals keep the text and do not send it.
        QCOMPARE(finished.size(), page->redeemText().isEmpty() ? 1 : 0);
        // The blank row has no request, so the list is indexed only after the count is checked.
        if (m_panel.requestCount(path(endpoint::redeem)) == 1)
            QCOMPARE(m_panel.requests(path(endpoint::redeem))[0].field("code"), typed.trimmed());
        QCOMPARE(m_state->couponCode().value_or(QString()), couponAfter);
        QCOMPARE(page->savedCouponText(),
                 couponAfter.isEmpty()
                     ? QString()
                     : QStringLiteral("已保存优惠码 %1，购买套餐时自动使用").arg(couponAfter));
        // Time for a refresh that should not happen to show itself before the exact count is
        // compared.
        QTest::qWait(50);
        QCOMPARE(m_panel.requestCount(path(endpoint::getSubscribe)),
                 subscribes + (refreshes ? 1 : 0));
    }

    void pageClosedDuringItsRequests()
    {
        {
            // The inner block sets the page's lifetime: it is destroyed at the closing brace while
            // the answers are held back.
            auto page = loadedPage();
            m_panel.setAnswer(path(endpoint::checkIn),
                              FakeAnswer::data(QJsonObject{{"mb", 100}}).after(200));
            m_panel.setAnswer(path(endpoint::redeem),
                              FakeAnswer::fail(QStringLiteral("兑换码不存在")).after(200));
            m_panel.setAnswer(path(endpoint::transfer), FakeAnswer::data(true).after(200));
            page->checkIn();
            page->setRedeemText(QStringLiteral("CODE"));
            page->redeem();
            page->requestTransfer();
            page->confirmTransfer();
            // Queued for the reload below and held like the other three, so check-in, redeem,
            // transfer and invitation are all pending together.
            m_panel.queueAnswer(path(endpoint::toviraInvite),
                                FakeAnswer::data(QJsonObject{}).after(200));
            page->reload();
            // Makes sure the transfer has really reached the panel before the page goes. Otherwise
            // the test could pass without a request in flight.
            QTRY_COMPARE(m_panel.requestCount(path(endpoint::transfer)), 1);
        }
        // Made after the page is gone, so it counts the four held answers that arrive with nobody
        // left to take them. The 200 ms delay has to outlast the steps above for all four to be
        // counted.
        QSignalSpy answered(&m_panel, &FakePanel::answered);
        QTRY_VERIFY(answered.size() >= 4);
        QTest::qWait(100);
        QVERIFY(m_toasts.texts().isEmpty());
        // The first load and the explicit reload make two. A check-in whose success was still
        // handled would add a third.
        QCOMPARE(m_panel.requestCount(path(endpoint::rewards)), 2);  // no reload after the check-in
    }
};

// No window is opened here, so a core application without the GUI is enough, unlike in the page's
// own test.
QTEST_GUILESS_MAIN(TestRewardsPageState)
#include "tst_rewardspagestate.moc"
