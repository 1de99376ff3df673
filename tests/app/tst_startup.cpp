/*
 * Checks the decisions taken at start-up: the page a route and the stored sign-in lead to, the
 * demo sign-in, the effects a page has on shared state, the language, and the dark theme's values.
 * Expected pages are put together by small builders that set just the fields differing from a
 * default StartPage, and are then compared whole with what startPageForRoute returns. The route
 * and locale tables call functions by value, while applyStartRouteEffects and loadAppLanguage
 * change process-wide state, so in their tests the order of calls counts.
 */
#include "app/AnimationTime.h"
#include "app/AppState.h"
#include "app/StartRoutes.h"
#include "app/Startup.h"
#include "app/Theme.h"
#include "app/base/BuildConfig.h"
#include "app/base/DemoMode.h"
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "engine/DemoEngine.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace tovira;
using namespace std::chrono_literals;

// Lets a StartPage travel as a column of a test table. The macro has to stand outside every
// namespace, hence the full type name.
Q_DECLARE_METATYPE(tovira::StartPage)

namespace {

// Fields not set here keep the defaults of StartPage, so a row that expects this page also expects
// no delay, unlock or slow animation beyond those defaults.
StartPage shell(MainTab::Tab tab, bool connect = false)
{
    StartPage page;
    page.kind = StartPageKind::MainShell;
    page.shell.startTab = tab;
    page.shell.connectOnStart = connect;
    return page;
}

// Builds on the Nodes shell. A node of nullopt means that the unlock starts without naming one, as
// /upgrade expects.
StartPage unlock(std::optional<QString> node, bool freeUser)
{
    auto page = shell(MainTab::Nodes);
    page.shell.unlockOnStart = true;
    page.shell.unlockNodeName = node;
    page.setsFreeDemoUser = freeUser;
    return page;
}

// Sets no kind: the expectation rests on a default StartPage being the sign-in page.
StartPage signIn(bool reg = false)
{
    StartPage page;
    page.openInRegister = reg;
    return page;
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void startRouteTable_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<StartPage>("expected");

        StartPage speed;
        speed.kind = StartPageKind::SpeedTest;
        auto speedRun = speed;
        speedRun.autoRun = true;
        // The one route with a start delay: it opens Home, connects on start, waits 30 seconds and
        // slows the animations.
        auto siteAnim = shell(MainTab::Home, true);
        siteAnim.slowAnimations = true;
        siteAnim.shell.startDelay = 30s;
        auto nodesFree = shell(MainTab::Nodes);
        nodesFree.setsFreeDemoUser = true;
        // Differs from /plans in the tab chosen inside the page, 1 instead of the default.
        auto dedicated = shell(MainTab::Plans);
        dedicated.plansTab = 1;
        StartPage settings;
        settings.kind = StartPageKind::Settings;

        // The table wins over the stored sign-in either way.
        QTest::newRow("/login") << "/login" << true << signIn();
        QTest::newRow("/register") << "/register" << true << signIn(true);
        // From here to /desktop-nodes the rows are signed out and still expect their page: a known
        // route does not ask for a stored sign-in.
        QTest::newRow("/speed") << "/speed" << false << speed;
        QTest::newRow("/speedrun") << "/speedrun" << false << speedRun;
        QTest::newRow("/home") << "/home" << false << shell(MainTab::Home);
        QTest::newRow("/connected") << "/connected" << false << shell(MainTab::Home, true);
        QTest::newRow("/nodes") << "/nodes" << false << shell(MainTab::Nodes);
        QTest::newRow("/site-anim") << "/site-anim" << false << siteAnim;
        QTest::newRow("/upgrade") << "/upgrade" << false << unlock(std::nullopt, false);
        // Unlike plain /upgrade, this route and the next name the node to unlock and make the demo
        // user a free one.
        QTest::newRow("/upgrade-free")
            << "/upgrade-free" << false << unlock(QStringLiteral("美国 01"), true);
        QTest::newRow("/upgrade-dx")
            << "/upgrade-dx" << false << unlock(QStringLiteral("独享 日本 东京 CN2"), true);
        QTest::newRow("/nodes-free") << "/nodes-free" << false << nodesFree;
        QTest::newRow("/plans") << "/plans" << false << shell(MainTab::Plans);
        QTest::newRow("/invite") << "/invite" << false << shell(MainTab::Rewards);
        QTest::newRow("/dedicated") << "/dedicated" << false << dedicated;
        QTest::newRow("/me") << "/me" << false << shell(MainTab::Me);
        QTest::newRow("/settings") << "/settings" << false << settings;
        // The three desktop routes expect the same pages as /home, /connected and /nodes.
        QTest::newRow("/desktop") << "/desktop" << false << shell(MainTab::Home);
        QTest::newRow("/desktop-on") << "/desktop-on" << false << shell(MainTab::Home, true);
        QTest::newRow("/desktop-nodes") << "/desktop-nodes" << false << shell(MainTab::Nodes);
        // A route missing from the table falls back to the sign-in state, Home or the sign-in
        // page; the root route does the same.
        QTest::newRow("unknown, signed in") << "/nowhere" << true << shell(MainTab::Home);
        QTest::newRow("unknown, signed out") << "/nowhere" << false << signIn();
        QTest::newRow("root, signed out") << "/" << false << signIn();
        // Signed in on purpose: a match that ignored case would give the Nodes tab, while the
        // fallback gives Home, so the two can be told apart.
        QTest::newRow("case matters") << "/NODES" << true << shell(MainTab::Home);
    }
    void startRouteTable()
    {
        QFETCH(QString, route);
        QFETCH(bool, signedIn);
        QFETCH(StartPage, expected);
        QCOMPARE(startPageForRoute(route, signedIn), expected);
    }

    // No route at all must end in the same two pages as an unknown one.
    void withoutRouteTheSignInDecides()
    {
        QCOMPARE(startPageForRoute(std::nullopt, true), shell(MainTab::Home));
        QCOMPARE(startPageForRoute(std::nullopt, false), signIn());
    }

    // The host's route name: "/" without `--route`, which signs nobody in.
    void hostRouteAndDemoSignIn()
    {
        QCOMPARE(hostRouteName(std::nullopt), QStringLiteral("/"));
        // The query is cut off, so /home?home=MY is looked up as /home.
        QCOMPARE(hostRouteName(QStringLiteral("/home?home=MY")), QStringLiteral("/home"));
        // The root and both sign-in pages must not sign the demo user in, or the sign-in page
        // could not be shown. The route is passed as the message, so a failure names it.
        for (const char* route : {"/", "/login", "/register"})
            QVERIFY2(!demoSignInFor(QString::fromLatin1(route)), route);
        // A route need not be in the table to sign in: /anything does so too.
        for (const char* route : {"/home", "/upgrade", "/speed", "/anything"})
            QVERIFY2(demoSignInFor(QString::fromLatin1(route)), route);
        // Joins the two steps: no route becomes the root one, which is not in the table, so the
        // stored sign-in decides.
        QCOMPARE(startPageForRoute(hostRouteName(std::nullopt), false), signIn());
        QCOMPARE(startPageForRoute(hostRouteName(std::nullopt), true), shell(MainTab::Home));
    }

    void startRouteEffects()
    {
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", build::placeholderPanelAddress().toUtf8());
        applyStartRouteEffects(startPageForRoute(QStringLiteral("/dedicated"), true));
        QCOMPARE(AppState::instance().plansTab(), 1);
        // Has to be checked before /upgrade-free is applied, which turns the free user on.
        QVERIFY(!freeDemoUser());
        applyStartRouteEffects(startPageForRoute(QStringLiteral("/upgrade-free"), true));
        QVERIFY(freeDemoUser());
        applyStartRouteEffects(startPageForRoute(QStringLiteral("/site-anim"), true));
        // Both scales are expected to be 15, so that animations and the demo's time stay in step.
        // They are process-wide and nothing here sets them back.
        QCOMPARE(globalAnimationTimeFactor(), 15.0);
        QCOMPARE(demoTimeScale(), 15);
        QVERIFY(AppState::instance().siteAnimation());
    }

    void languageFromLocaleCodes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("country");
        QTest::addColumn<AppLang>("expected");
        QTest::newRow("zh Hant") << "zh"
                                 << "Hant"
                                 << "" << AppLang::hant;
        // The script decides before the country does, and its lower-case spelling is accepted.
        QTest::newRow("zh hans wins over TW") << "zh"
                                              << "hans"
                                              << "TW" << AppLang::hans;
        // With no script given, the country decides: HK and MO lead to hant, SG to hans.
        QTest::newRow("zh-HK no script") << "zh"
                                         << ""
                                         << "HK" << AppLang::hant;
        QTest::newRow("zh-mo lower case") << "zh"
                                          << ""
                                          << "mo" << AppLang::hant;
        QTest::newRow("zh-SG") << "zh"
                               << ""
                               << "SG" << AppLang::hans;
        // Chinese without script or country ends in hans.
        QTest::newRow("zh alone") << "zh"
                                  << ""
                                  << "" << AppLang::hans;
        // Languages other than Chinese get English, whatever their country.
        QTest::newRow("ja-JP") << "ja"
                               << ""
                               << "JP" << AppLang::en;
        // Script and country count for zh alone: Hant and TW do not turn English into hant.
        QTest::newRow("en Hant") << "en"
                                 << "Hant"
                                 << "TW" << AppLang::en;
    }
    void languageFromLocaleCodes()
    {
        QFETCH(QString, language);
        QFETCH(QString, script);
        QFETCH(QString, country);
        QFETCH(AppLang, expected);
        QCOMPARE(languageFromLocale(language, script, country), expected);
    }

    // Goes through the QLocale overload. A QLocale carries a script of its own for these names,
    // where the country rows above leave it empty.
    void languageFromQtLocales()
    {
        QCOMPARE(languageFromLocale(QLocale(QStringLiteral("zh_HK"))), AppLang::hant);
        QCOMPARE(languageFromLocale(QLocale(QStringLiteral("zh_TW"))), AppLang::hant);
        QCOMPARE(languageFromLocale(QLocale(QStringLiteral("zh_CN"))), AppLang::hans);
        QCOMPARE(languageFromLocale(QLocale(QStringLiteral("zh_SG"))), AppLang::hans);
        QCOMPARE(languageFromLocale(QLocale(QStringLiteral("ja_JP"))), AppLang::en);
    }

    void storedLanguageWinsOverLocale_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<AppLang>("expected");
        QTest::newRow("hant over English locale") << "hant" << AppLang::hant;
        QTest::newRow("en") << "en" << AppLang::en;
        // Stored names are matched by exact case, unlike the script codes above: HANT is not hant,
        // so the en_US locale gives en.
        QTest::newRow("unknown name falls back to locale") << "HANT" << AppLang::en;
    }
    void storedLanguageWinsOverLocale()
    {
        QFETCH(QString, stored);
        QFETCH(AppLang, expected);
        test::TempSettings settings;
        QVERIFY(SettingsStore::instance().setText(QStringLiteral("app_lang"), stored));
        // No row expects hans, so a loadAppLanguage that changed nothing would fail in each of
        // them.
        setAppLanguage(AppLang::hans);
        // The locale alone would give en, so the hant row is where the stored value and the locale
        // disagree.
        loadAppLanguage(QLocale(QStringLiteral("en_US")));
        QCOMPARE(currentLanguage(), expected);
    }

    void darkThemeColours()
    {
        const auto theme = buildDarkTheme();
        // rgba() puts alpha in the top byte, so a leading FF means fully opaque.
        QCOMPARE(theme.primary.rgba(), 0xFF4C8DFFu);
        QCOMPARE(theme.onPrimary.rgba(), 0xFF06121Fu);
        QCOMPARE(theme.secondary.rgba(), 0xFF34E1C4u);
        QCOMPARE(theme.onSecondary.rgba(), 0xFF000000u);
        QCOMPARE(theme.error.rgba(), 0xFFFF8A65u);
        QCOMPARE(theme.onError.rgba(), 0xFF000000u);
        QCOMPARE(theme.surface.rgba(), 0xFF141B2Eu);
        QCOMPARE(theme.onSurface.rgba(), 0xFFEEF2FFu);
        QCOMPARE(theme.background.rgba(), 0xFF0B1020u);
        QCOMPARE(theme.text.rgba(), 0xFFEEF2FFu);
        QCOMPARE(theme.inputFill.rgba(), 0xFF141B2Eu);
        // The one translucent colour in the list: white with alpha 18 of 255, about 7 percent.
        // qRgba takes alpha last, so this equals 0x12FFFFFF.
        QCOMPARE(theme.inputBorder.rgba(), qRgba(255, 255, 255, 18));
        QCOMPARE(theme.inputFocusBorder.rgba(), 0xFF4C8DFFu);
        QCOMPARE(theme.inputHint.rgba(), 0xFF94A0BDu);
        // Same value as secondary; likewise the knob when on repeats onPrimary, and the input's
        // focus border repeats primary. A change to one of a pair has to be made in both
        // expectations.
        QCOMPARE(theme.switchTrackOn.rgba(), 0xFF34E1C4u);
        QCOMPARE(theme.switchTrackOff.rgba(), 0xFF1B2440u);
        QCOMPARE(theme.switchKnobOn.rgba(), 0xFF06121Fu);
        QCOMPARE(theme.switchKnobOff.rgba(), 0xFF94A0BDu);
        QCOMPARE(theme.sheetBackground.rgba(), 0xFF141B2Eu);
        QCOMPARE(theme.sheetHandle.rgba(), 0xFF5A6785u);
        QCOMPARE(theme.toastBackground.rgba(), 0xFF1B2440u);
        QCOMPARE(theme.toastText.rgba(), 0xFFEEF2FFu);
        QCOMPARE(theme.inputRadius, 14.0);
        QCOMPARE(theme.inputFocusBorderWidth, 1.5);
        QCOMPARE(theme.toastFontSize, 14.0);
    }
};

// Colours and routes are plain values here, so no display or GUI application is needed.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
