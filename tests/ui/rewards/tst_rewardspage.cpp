// The rewards page in a real window against the fake panel: taps on the
// check-in and transfer controls reach the panel exactly as often as they
// should, and a page closed during its request goes quietly.
#include "FakePanel.h"
#include "FakeRewards.h"
#include "app/Translator.h"
#include "app/base/Localisation.h"
#include "panel/PanelClient.h"
#include "panel/PanelEndpoints.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "support/ToastRecorder.h"
#include "ui/kit/ToastCenter.h"
#include "ui/rewards/RewardsPageState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace tovira;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::FakeRewardsBook;

namespace {

QString path(QLatin1String endpoint)
{
    return FakePanel::apiPath(endpoint);
}

// The items of the visual tree made from the QML type of that name.
int instancesOf(QQuickItem* item, const char* type)
{
    int count = QByteArray(item->metaObject()->className()).startsWith(type) ? 1 : 0;
    for (QQuickItem* child : item->childItems()) count += instancesOf(child, type);
    return count;
}

const QUrl kPage(QStringLiteral("qrc:/qt/qml/Tovira/ui/rewards/RewardsPage.qml"));

}  // namespace

class TestRewardsPage : public QObject {
    Q_OBJECT

    test::TempSettings m_settings;
    FakePanel m_panel;
    std::unique_ptr<FakeRewardsBook> m_book;
    std::unique_ptr<test::QmlWindow> m_view;
    test::ToastRecorder m_toasts;

    // Loads the page and waits for its first load.
    void openPage(QSize size = {820, 900})
    {
        m_view = std::make_unique<test::QmlWindow>(size);
        QVERIFY2(m_view->loadFile(kPage), qPrintable(m_view->errors()));
        QTRY_VERIFY(m_view->item(QStringLiteral("inviteCode")) &&
                    m_view->item(QStringLiteral("inviteCode"))->isVisible());
    }

    // Scrolls the page's list until the item stands in view (the layout may
    // still grow while cards settle, so it scrolls again until it holds).
    QQuickItem* shown(const QString& objectName)
    {
        QQuickItem* item = m_view->item(objectName);
        auto* list = m_view->item(QStringLiteral("rewardsList"));
        if (!item || !list)
            return nullptr;
        auto* content = list->property("contentItem").value<QQuickItem*>();
        const auto scrollIntoView = [&] {
            const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
            // Within the list's bounds: a press would pull it back otherwise.
            const qreal end = list->property("contentHeight").toReal() - list->height();
            list->setProperty("contentY", std::clamp(y - 100, 0.0, std::max(0.0, end)));
            const qreal top = item->mapToItem(list, QPointF(0, 0)).y();
            return top >= 0 && top + item->height() <= list->height();
        };
        // Cards fade and rise into place and the list grows as sections
        // arrive, which can push the item out again: scroll until it holds.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (test::waitFor(scrollIntoView) && m_view->waitUntilClickable(item, 1000) &&
                scrollIntoView())
                return item;
        }
        return nullptr;
    }

    void clickShown(const QString& objectName)
    {
        QQuickItem* item = shown(objectName);
        QVERIFY2(item, qPrintable(objectName));
        m_view->click(item);
    }

    int requests(QLatin1String endpoint) const { return m_panel.requestCount(path(endpoint)); }

private slots:
    void initTestCase()
    {
        setAppLanguage(AppLang::hans);
        QVERIFY(m_panel.listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel.baseAddress().toUtf8());
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
    }

    void init()
    {
        m_panel.setDefaultAnswers();
        m_book = std::make_unique<FakeRewardsBook>(m_panel);
        m_panel.clearRequests();
        m_toasts.clear();
    }

    void cleanup()
    {
        m_view.reset();
        ToastCenter::instance().hide();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    // In the narrowest window, in English, the commission's title and its
    // rate share their line without running into each other.
    void commissionTitleAndRateApartInANarrowWindow()
    {
        installAppTranslator();
        setAppLanguage(AppLang::en);
        auto restore = qScopeGuard([] { setAppLanguage(AppLang::hans); });
        openPage({360, 900});
        QQuickItem* title = shown(QStringLiteral("commissionTitle"));
        QQuickItem* rate = m_view->item(QStringLiteral("commissionRate"));
        QVERIFY(title && rate);
        QCOMPARE(title->property("text").toString(), QStringLiteral("My commission"));
        QVERIFY(!rate->property("text").toString().isEmpty());
        const QRectF titleBox =
            title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        // The rate is aligned right: its ink ends at the item's right edge.
        const QRectF rateBox = rate->mapRectToScene(QRectF(0, 0, rate->width(), rate->height()));
        const qreal ink = rate->property("contentWidth").toReal();
        const QRectF rateInk(rateBox.right() - ink, rateBox.top(), ink, rateBox.height());
        QVERIFY2(!titleBox.intersects(rateInk), qPrintable(rate->property("text").toString()));
        QVERIFY(!title->property("truncated").toBool());
        QVERIFY(!rate->property("truncated").toBool());
    }

    // A check-in cycle of 100,000 days and 20,000 invited friends: the page
    // makes a week of tiles and the friends' rows in sight, and goes on
    // answering input.
    void hugeListsMakeOnlyWhatIsShown()
    {
        QJsonArray days;
        for (int i = 0; i < 100'000; ++i) days.append(10);
        m_book->rewards().rewardsMb = days;
        QJsonArray invitees;
        for (int i = 0; i < 20'000; ++i)
            invitees.append(QJsonObject{{QStringLiteral("email"), QStringLiteral("f%1@x").arg(i)},
                                        {QStringLiteral("created_at"), 1700000000}});
        m_panel.setAnswer(
            path(endpoint::toviraInvite),
            FakeAnswer::data(QJsonObject{{QStringLiteral("code"), QStringLiteral("K7Q2")},
                                         {QStringLiteral("count"), 20'000},
                                         {QStringLiteral("invitees"), invitees}}));
        openPage();
        QQuickItem* content = m_view->window()->contentItem();
        QTRY_COMPARE(instancesOf(content, "CheckinDayTile"), 7);
        QTRY_VERIFY(instancesOf(content, "InvitedFriendRow") > 0);
        QVERIFY(instancesOf(content, "InvitedFriendRow") < 40);
        clickShown(QStringLiteral("checkinButton"));
        QTRY_VERIFY(m_toasts.texts().contains(QStringLiteral("签到成功，流量 +10 MB 已到账")));
        // The reload after the check-in ends here, not in the next test.
        auto* state = m_view->root()->findChild<RewardsPageState*>();
        QVERIFY(state);
        QTRY_COMPARE(requests(endpoint::rewards), 2);
        QTRY_VERIFY(!state->loading());
    }

    void doubleTapChecksInOnce()
    {
        openPage();
        QQuickItem* button = shown(QStringLiteral("checkinButton"));
        QVERIFY(button);
        QTRY_VERIFY(button->isEnabled());
        m_view->click(button);
        m_view->click(button);
        QTRY_VERIFY(m_view->item(QStringLiteral("checkinDoneBanner"))->isVisible());
        QTRY_COMPARE(requests(endpoint::rewards), 2);
        QTest::qWait(100);
        QCOMPARE(requests(endpoint::checkIn), 1);
        QVERIFY(m_toasts.texts().contains(QStringLiteral("签到成功，流量 +100 MB 已到账")));
    }

    void transferWithoutBalanceOnlyToasts()
    {
        m_book->rewards().balance = 0;
        openPage();
        QQuickItem* button = shown(QStringLiteral("transferButton"));
        QVERIFY(button);
        m_view->click(button);
        QTRY_COMPARE(m_toasts.texts(), QStringList{QStringLiteral("暂时没有可转的佣金")});
        QTest::qWait(100);
        QVERIFY(!m_view->item(QStringLiteral("transferConfirm")));
        QCOMPARE(requests(endpoint::transfer), 0);
    }

    void transferSendsTheWholeBalanceAfterConfirming()
    {
        openPage();
        clickShown(QStringLiteral("transferButton"));
        QTRY_VERIFY(m_view->item(QStringLiteral("transferOk")));
        QQuickItem* ok = m_view->item(QStringLiteral("transferOk"));
        QTRY_VERIFY(ok->isVisible() && ok->window());
        QVERIFY(m_view->waitUntilClickable(ok));  // the popup's entrance
        m_view->click(ok);
        QTRY_COMPARE(requests(endpoint::transfer), 1);
        QCOMPARE(
            m_panel.requests(path(endpoint::transfer))[0].field(QStringLiteral("transfer_amount")),
            QStringLiteral("1250"));
        QTRY_VERIFY(m_toasts.texts().contains(QStringLiteral("已转入余额")));
        QTRY_VERIFY(!m_view->item(QStringLiteral("transferConfirm")));
    }

    void cancelledTransferSendsNothing()
    {
        openPage();
        clickShown(QStringLiteral("transferButton"));
        QTRY_VERIFY(m_view->item(QStringLiteral("transferCancel")));
        QVERIFY(m_view->waitUntilClickable(m_view->item(QStringLiteral("transferCancel"))));
        m_view->click(m_view->item(QStringLiteral("transferCancel")));
        QTRY_VERIFY(!m_view->item(QStringLiteral("transferConfirm")));
        QTest::qWait(100);
        QCOMPARE(requests(endpoint::transfer), 0);
    }

    void copiesGoToTheClipboardWithTheirToasts()
    {
        openPage();
        clickShown(QStringLiteral("copyInviteCode"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("K7Q2M9XA"));
        QTRY_VERIFY(m_toasts.texts().contains(QStringLiteral("邀请码已复制")));
        clickShown(QStringLiteral("shareInvite"));
        QTRY_VERIFY(QGuiApplication::clipboard()->text().endsWith(
            QStringLiteral("注册时填我的邀请码：K7Q2M9XA")));
        clickShown(QStringLiteral("copyShareAddress1"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                     m_panel.baseAddress() + QStringLiteral("/i/K7Q2M9XA?code=K7Q2M9XA#android"));
        QTRY_VERIFY(m_toasts.texts().contains(QStringLiteral("安卓版下载 地址已复制")));
    }

    // The invitations fail alone: check-in and redeem stand, the invitation's
    // place shows the program's text (never the framework's) and its own
    // "重试", which loads the invitations alone.
    void failedInvitationRetriesInItsPlace()
    {
        m_panel.setAnswer(path(endpoint::toviraInvite),
                          FakePanel::frameworkError(
                              404, QStringLiteral("The route api/v1/tovira/invite could not be "
                                                  "found.")));
        m_panel.setAnswer(path(endpoint::inviteFetch),
                          FakePanel::frameworkError(
                              405, QStringLiteral("The GET method is not supported for route "
                                                  "api/v1/user/invite/fetch.")));
        m_view = std::make_unique<test::QmlWindow>(QSize(820, 900));
        QVERIFY2(m_view->loadFile(kPage), qPrintable(m_view->errors()));
        QTRY_VERIFY(shown(QStringLiteral("inviteFailureRetry")));
        QCOMPARE(m_view->item(QStringLiteral("inviteFailureText"))->property("text").toString(),
                 QStringLiteral("服务器出错（405）"));
        QVERIFY(shown(QStringLiteral("checkinButton")));
        QVERIFY(shown(QStringLiteral("redeemHeader")));
        QVERIFY(!m_view->item(QStringLiteral("inviteCode"))->isVisible());

        m_panel.setDefaultAnswers();
        m_book = std::make_unique<FakeRewardsBook>(m_panel);
        m_panel.clearRequests();
        clickShown(QStringLiteral("inviteFailureRetry"));
        QTRY_VERIFY(m_view->item(QStringLiteral("inviteCode"))->isVisible());
        QVERIFY(!m_view->item(QStringLiteral("inviteFailure"))->isVisible());
        QCOMPARE(requests(endpoint::toviraInvite), 1);
        QCOMPARE(requests(endpoint::rewards), 0);
    }

    // The panel by itself: invitations through its GET route, no check-in
    // card and no failure in its place.
    void plainPanelShowsTheInvitations()
    {
        m_panel.useStandardPanel(false);
        openPage();
        QCOMPARE(requests(endpoint::inviteSave), 2);
        auto* state = m_view->root()->findChild<RewardsPageState*>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QVERIFY(!m_view->item(QStringLiteral("checkinFailure"))->isVisible());
        QVERIFY(shown(QStringLiteral("copyInviteCode")));
        QVERIFY(m_toasts.texts().isEmpty());
    }

    void pageClosedDuringACheckIn()
    {
        m_panel.setAnswer(path(endpoint::checkIn),
                          FakeAnswer::data(QJsonObject{{"mb", 100}}).after(300));
        openPage();
        QQuickItem* button = shown(QStringLiteral("checkinButton"));
        QTRY_VERIFY(button->isEnabled());
        m_view->click(button);
        QTRY_COMPARE(requests(endpoint::checkIn), 1);
        QSignalSpy answered(&m_panel, &FakePanel::answered);
        m_view.reset();
        QVERIFY(answered.wait(test::kHangMs));
        QTest::qWait(100);
        QVERIFY(m_toasts.texts().isEmpty());
        QCOMPARE(requests(endpoint::rewards), 1);
    }
};

QTEST_MAIN(TestRewardsPage)
#include "tst_rewardspage.moc"
