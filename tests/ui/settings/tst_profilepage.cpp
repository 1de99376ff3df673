// The profile page's account card, membership line, quota tiles and sign-out,
// without a window.
#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "panel/PanelClient.h"
#include "support/AppStateSeed.h"
#include "support/TestSupport.h"
#include "ui/kit/ToastCenter.h"
#include "ui/settings/ProfilePageModel.h"
#include "ui/settings/ProfileView.h"
#include "ui/shell/ShellRoutes.h"

#include "ConfigNode.h"

#include <QtTest>

using namespace tovira;
using test::ScriptedEngine;

// Makes the optional subscription known to Qt's meta-type system, so that a data table can hold a
// whole subscription, or none, in a column and QFETCH can read it back. The macro specialises a
// global template and therefore stands outside any namespace.
Q_DECLARE_METATYPE(std::optional<tovira::SubscriptionInfo>)

namespace {

// A fixed noon that init() gives to the shared clock, so expected texts such as "30 天" don't
// depend on the day of the run.
const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0));
// The LL on the first factor keeps the arithmetic in 64 bits; 100 * kGB would not fit into a
// 32-bit int.
constexpr qint64 kGB = 1024LL * 1024 * 1024;

// Builds a subscription with a plan from the figures a row wants to vary. An empty expiresAt
// stands for a plan without an end and empty devices for no device limit; the fixed e-mail address
// is what accountCard() later expects as title and as the avatar letter "A".
SubscriptionInfo plan(const QString& name, std::optional<QDateTime> expiresAt, qint64 limit,
                      qint64 used, std::optional<qint64> devices = 3)
{
    SubscriptionInfo subscription;
    subscription.hasPlan = true;
    subscription.planName = name;
    subscription.expiresAt = expiresAt;
    subscription.transferEnable = limit;
    subscription.usedBytes = used;
    subscription.deviceLimit = devices;
    subscription.email = QStringLiteral("alice@example.org");
    return subscription;
}

// Flattens the tiles into one string per tile, so a row can state its expectation as a plain list.
// Value "60" with unit "GB" becomes "60 GB", while a tile without a unit, such as "--", gets no
// trailing blank.
QStringList tileTexts(const QList<ProfileStatTile>& tiles)
{
    QStringList texts;
    for (const ProfileStatTile& tile : tiles)
        texts.append(tile.unit.isEmpty() ? tile.value : tile.value + QLatin1Char(' ') + tile.unit);
    return texts;
}

}  // namespace

// Checks the profile page's free functions against data tables, then drives ProfilePageModel over
// an AppState whose engine is scripted. The sign-out tests fix the order of the steps: the token
// goes first, and the engine is stopped after that. A token that can't be removed therefore leaves
// the user fully signed in, while an engine that fails to stop no longer keeps the user in.
// Settings store, clock, language and routes are shared by the whole process, so init() sets up a
// known start and tests that depend on the route show the main shell themselves.
class TestProfilePage : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempSettings> m_settings;

private slots:
    void init()
    {
        m_settings = std::make_unique<test::TempSettings>();
        // The expected texts are in this language, and accountCard() switches to another one.
        setAppLanguage(AppLang::hans);
        Clock::instance().setNow([] { return kNow; });
    }
    void cleanup()
    {
        // Takes the fixed time out of the shared clock again.
        Clock::instance().setNow({});
        setAppLanguage(AppLang::hans);
    }

    void quotaTiles_data()
    {
        QTest::addColumn<std::optional<SubscriptionInfo>>("subscription");
        QTest::addColumn<QStringList>("tiles");
        const auto in30Days = kNow.addDays(30);
        // With an empty optional the tiles still exist and show placeholders, so the page has
        // three tiles before any data arrives.
        QTest::newRow("nothing loaded")
            << std::optional<SubscriptionInfo>() << QStringList{"--", "∞", "不限"};
        // 100 GB less 40 GB used leaves 60 GB, and the expiry lies exactly 30 days after kNow.
        QTest::newRow("traffic left") << std::optional(plan("标准", in30Days, 100 * kGB, 40 * kGB))
                                      << QStringList{"60 GB", "30 天", "3 台"};
        // 10 GB less 12 GB would be -2 GB; the tile stops at "0 B" and shows no negative figure.
        QTest::newRow("used above the limit")
            << std::optional(plan("标准", in30Days, 10 * kGB, 12 * kGB))
            << QStringList{"0 B", "30 天", "3 台"};
        // A limit of exactly 0 counts as unknown and gives "--", even though a used figure is
        // present.
        QTest::newRow("no traffic figure") << std::optional(plan("标准", in30Days, 0, 12 * kGB))
                                           << QStringList{"--", "30 天", "3 台"};
        // Unlike 0, a limit of -1 is taken as a figure, so the remainder is negative and ends at
        // "0 B".
        QTest::newRow("negative limit") << std::optional(plan("标准", in30Days, -1, 12 * kGB))
                                        << QStringList{"0 B", "30 天", "3 台"};
        // Two days past the end gives 0 days, not -2, and the traffic left is still shown.
        QTest::newRow("expired") << std::optional(plan("标准", kNow.addDays(-2), 10 * kGB, 0))
                                 << QStringList{"10 GB", "0 天", "3 台"};
        QTest::newRow("no expiry, no device limit")
            << std::optional(plan("标准", std::nullopt, 10 * kGB, 0, std::nullopt))
            << QStringList{"10 GB", "∞", "不限"};
    }
    void quotaTiles()
    {
        QFETCH(std::optional<SubscriptionInfo>, subscription);
        QFETCH(QStringList, tiles);
        // The slot has the same name as the function under test and hides it inside the class,
        // hence the qualified call.
        const auto made = tovira::quotaTiles(subscription, kNow);
        QCOMPARE(tileTexts(made), tiles);
        QCOMPARE(made.at(0).caption, QStringLiteral("剩余流量"));
        QCOMPARE(made.at(1).caption, QStringLiteral("剩余时间"));
        QCOMPARE(made.at(2).caption, QStringLiteral("设备上限"));
    }

    void membershipLine_data()
    {
        QTest::addColumn<std::optional<SubscriptionInfo>>("subscription");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing loaded") << std::optional<SubscriptionInfo>() << "未开通会员";
        SubscriptionInfo none = plan("标准", std::nullopt, 0, 0);
        // The name stays set, so the row shows that hasPlan decides and a leftover plan name
        // doesn't count.
        none.hasPlan = false;
        QTest::newRow("no plan") << std::optional(none) << "未开通会员";
        // Differs from the next row in the plan name alone, so the name is what selects the daily
        // reset text over "长期有效".
        QTest::newRow("free trial")
            << std::optional(plan("免费体验", std::nullopt, kGB, 0)) << "免费体验 · 每天 0 点重置";
        QTest::newRow("no expiry")
            << std::optional(plan("标准", std::nullopt, kGB, 0)) << "标准 · 长期有效";
        QTest::newRow("expired") << std::optional(plan("标准", kNow.addDays(-1), kGB, 0))
                                 << "标准 · 已到期";
        // The expiry carries a time, 9:00, but the line shows the date alone.
        QTest::newRow("expiry date")
            << std::optional(plan("标准", QDateTime(QDate(2026, 4, 5), QTime(9, 0)), kGB, 0))
            << "标准 · 2026-04-05 到期";
        SubscriptionInfo unnamed = plan("", std::nullopt, kGB, 0);
        // plan() stored an empty string; the reset makes the name truly absent, which is the case
        // that falls back to "会员".
        unnamed.planName.reset();
        QTest::newRow("no plan name") << std::optional(unnamed) << "会员 · 长期有效";
    }
    void membershipLine()
    {
        QFETCH(std::optional<SubscriptionInfo>, subscription);
        QFETCH(QString, text);
        // No time is passed here, unlike in quotaTiles(), and no tier either: without a tier the
        // icon is the crown in all rows.
        const MembershipLine line = tovira::membershipLine(subscription, std::nullopt);
        QCOMPARE(line.text, text);
        QCOMPARE(line.icon, QStringLiteral("crown"));
    }

    void membershipLineTakesTheTierStyle()
    {
        // A tier of level 0 replaces the crown with its own icon and colour. The colour is written
        // as alpha, red, green, blue, so the leading FF means opaque.
        PlanTier tier;
        tier.level = 0;
        const auto line =
            tovira::membershipLine(plan("精简", std::nullopt, kGB, 0), std::optional(tier));
        QCOMPARE(line.icon, QStringLiteral("wave"));
        QCOMPARE(line.color, QColor::fromRgba(0xFF7FB0FF));
    }

    void accountCard()
    {
        QCOMPARE(avatarLetter(QString()), QStringLiteral("?"));
        QCOMPARE(avatarLetter(QStringLiteral("bob@example.org")), QStringLiteral("B"));
        QCOMPARE(accountTitle(QString()), QStringLiteral("未获取到账号"));
        // The state is declared before the model that refers to it, so it is destroyed after the
        // model.
        AppState state(std::make_unique<ScriptedEngine>());
        ProfilePageModel model(state);
        QCOMPARE(model.avatarLetter(), QStringLiteral("?"));
        QSignalSpy changed(&model, &ProfilePageModel::changed);
        // Writing the field and then notifying amounts to a single changed(), after which the
        // model's getters read the new subscription.
        test::seed(state).subscription = plan("标准", std::nullopt, kGB, 0);
        test::notify(state);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.avatarLetter(), QStringLiteral("A"));
        QCOMPARE(model.accountTitle(), QStringLiteral("alice@example.org"));
        // The version is spelled out, so this line has to follow whenever the model's version text
        // changes.
        QCOMPARE(model.versionText(), QStringLiteral("v1.5.5"));
        setAppLanguage(AppLang::en);
        // A language change also makes the model emit: one signal from notify() plus this one
        // makes 2.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model.membershipText(), localizeNodeText(QStringLiteral("标准")) + " · No expiry");
        model.openPlansTab();
        QCOMPARE(state.mainTab(), MainTab::Plans);
    }

    void signOutDisconnectsRemovesTheTokenAndLeavesNoWayBack()
    {
        auto engine = std::make_unique<ScriptedEngine>();
        // The state takes over the engine in the next line and leaves the unique_ptr empty, so the
        // reference must be taken first.
        ScriptedEngine& core = *engine;
        AppState state(std::move(engine));
        test::seed(state).nodeList = {test::configNode()};
        // Reads the list seeded just above; first() needs a list that isn't empty.
        test::seed(state).selectedNodeName = state.nodeList().first().name;
        test::seed(state).subscription = plan("标准", std::nullopt, kGB, 0);
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
        test::await(core.connect(state.nodeList().first().link));
        ShellRoutes::instance().showMainShell(MainTab::Me);

        ProfilePageModel model(state);
        test::await(model.confirmSignOut());
        QCOMPARE(core.disconnects, 1);
        QCOMPARE(core.status().state(), QStringLiteral("DISCONNECTED"));
        // Both copies of the token must be gone, the one the client holds and the one in the
        // secret store; a stored one left behind could be read again later.
        QVERIFY(!panelClient().authToken());
        QVERIFY(
            !test::await(SettingsStore::instance().secrets().read(QStringLiteral("auth_data"))));
        QCOMPARE(ShellRoutes::instance().page(), QStringLiteral("signIn"));
        QCOMPARE(ShellRoutes::instance().signInMode(), QStringLiteral("login"));
        QVERIFY(!state.subscription());
        QCOMPARE(model.avatarLetter(), QStringLiteral("?"));
    }

    void signOutWhoseTokenStaysIsReported()
    {
        auto secrets = std::make_unique<MemoryCredentialStore>();
        // The store goes to SettingsStore below; this reference is how the test makes it fail
        // afterwards and looks at its contents.
        MemoryCredentialStore& store = *secrets;
        SettingsStore::setInstance(
            std::make_unique<SettingsStore>(m_settings->settingsFile(), std::move(secrets)));
        test::await(panelClient().setAuthToken(QStringLiteral("token-2")));
        // Set after the token has been written, since that write has to succeed. From here on
        // removing the token fails.
        store.failWrites = true;
        ShellRoutes::instance().showMainShell(MainTab::Me);

        auto engine = std::make_unique<ScriptedEngine>();
        ScriptedEngine& core = *engine;
        AppState state(std::move(engine));
        test::seed(state).subscription = plan("标准", std::nullopt, kGB, 0);
        test::await(core.connect(test::configNode().link));
        ProfilePageModel model(state);
        test::await(model.confirmSignOut());
        QCOMPARE(ShellRoutes::instance().page(), QStringLiteral("mainShell"));
        QCOMPARE(ToastCenter::instance().text(), QStringLiteral("退出登录失败，请稍后重试"));
        QVERIFY(!model.signingOut());
        // Still wholly signed in: connected, with the account and the token.
        QCOMPARE(core.disconnects, 0);
        // The failed removal came before any attempt to stop the engine, so the connection made
        // above is untouched.
        QCOMPARE(core.status().state(), QStringLiteral("CONNECTED"));
        QVERIFY(state.subscription());
        QCOMPARE(panelClient().authToken(), std::optional<QString>(QStringLiteral("token-2")));
        QCOMPARE(store.values.value(QStringLiteral("auth_data")), QStringLiteral("token-2"));
    }

    // Any failure ends the busy state; once the token has gone the user is
    // out, also when stopping the engine failed.
    void signOutWhoseEngineFailsStillEnds()
    {
        auto engine = std::make_unique<ScriptedEngine>();
        // Has to be set before the move, because the pointer is empty afterwards.
        engine->disconnectThrows = true;
        AppState state(std::move(engine));
        test::seed(state).subscription = plan("标准", std::nullopt, kGB, 0);
        test::await(panelClient().setAuthToken(QStringLiteral("token-3")));
        ShellRoutes::instance().showMainShell(MainTab::Me);

        ProfilePageModel model(state);
        test::await(model.confirmSignOut());
        QVERIFY(!model.signingOut());
        // The disconnect throws, yet token, subscription and page are those of a signed-out user.
        QVERIFY(!panelClient().authToken());
        QVERIFY(!state.subscription());
        QCOMPARE(ShellRoutes::instance().page(), QStringLiteral("signIn"));
    }

    void pageClosedDuringSignOut()
    {
        auto engine = std::make_unique<ScriptedEngine>();
        ScriptedEngine& core = *engine;
        core.holdDisconnects = true;  // a core that takes its time to stop
        AppState state(std::move(engine));
        ShellRoutes::instance().showMainShell(MainTab::Me);
        // Held by pointer, so that it can be destroyed while its sign-out is still waiting.
        auto model = std::make_unique<ProfilePageModel>(state);
        auto signOut = model->confirmSignOut();
        // Makes sure that the coroutine has reached the held disconnect; destroying the model
        // earlier would test another moment.
        QTRY_COMPARE(core.disconnects, 1);
        model.reset();
        // Lets the coroutine resume with its model already gone. It must run to its end without
        // using the model, and it leaves the route as it was.
        core.release();
        test::await(std::move(signOut));
        QCOMPARE(ShellRoutes::instance().page(), QStringLiteral("mainShell"));
    }
};

// Supplies main() and runs the slots in their order of declaration. The moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestProfilePage)
#include "tst_profilepage.moc"
