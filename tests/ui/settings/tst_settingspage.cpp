// The settings page's switches, route mode, backup panel address, language and
// manual update check, without a window.
#include "FakeUpdateManifests.h"
#include "ServiceTestSupport.h"
#include "app/AppState.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "engine/CoreConfig.h"
#include "panel/PanelClient.h"
#include "panel/UpdateCheck.h"
#include "support/AppStateSeed.h"
#include "support/ToastRecorder.h"
#include "ui/kit/ToastCenter.h"
#include "ui/settings/BackupPanelAddress.h"
#include "ui/settings/SettingsPageModel.h"

#include "SettingsFixture.h"

#include <QtTest>

using namespace tovira;
using test::FakeManifest;
using test::FakePanel;
using test::ScriptedEngine;

// Lets the kind of manifest be a column in the table of manualUpdateCheck().
Q_DECLARE_METATYPE(tovira::test::FakeManifest)

namespace {

// The rule looked for in the configuration handed to the engine; finding it there shows that ad
// blocking reached the core and not just the settings.
const QByteArray kAdRule = "geosite:category-ads-all";

}  // namespace

// Drives SettingsPageModel directly and checks what a setting touches: the stored value, the value
// in use, the engine and the toast. A fresh SettingsFixture for each test supplies the fake panel,
// the state and the scripted engine. Tests of a live connection call connectToConfigNode() first,
// so that the engine's counters start at zero and a reconnect shows up as one disconnect and one
// connect. Update offers go to a presenter that records them in m_shown where a dialog would open.
class TestSettingsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SettingsFixture> m_fixture;
    // Borrowed from m_fixture, as is m_engine, which the state owns. Both pointers are valid from
    // init() until cleanup() resets the fixture.
    AppState* m_state = nullptr;
    ScriptedEngine* m_engine = nullptr;
    // The offers that reached the presenter in the current test, in order.
    QList<UpdateOffer> m_shown;

private slots:
    void init()
    {
        // A small time scale shortens the waits that go through Clock; tests with a deliberately
        // slow answer set it back to 1.0.
        m_fixture = std::make_unique<test::SettingsFixture>(0.01);
        m_state = m_fixture->state.get();
        m_engine = m_fixture->engine;
        // QtTest uses one object for all slots, so offers from the previous test would still be
        // here.
        m_shown.clear();
        // Records the offer and finishes at once, like a dialog closed immediately, so a check
        // that awaits the presenter doesn't hang.
        setUpdateOfferPresenter([this](UpdateOffer offer) -> QCoro::Task<> {
            m_shown.append(offer);
            co_return;
        });
    }
    void cleanup()
    {
        // The presenter captures this object, so it is removed from the process-wide hook before
        // the fixture goes.
        setUpdateOfferPresenter({});
        m_fixture.reset();
    }

    // Each row pairs typed text with the address it becomes. Since the empty string is a valid
    // result, a refusal needs its own marker, the word "refused".
    void backupAddressNormalisation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // "refused": nothing stored
        // Empty input is accepted and stays empty: that is how the address is cleared.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("no scheme, blanks") << "  panel.example.org  "
                                           << "https://panel.example.org";
        QTest::newRow("http kept") << "http://panel.example.org"
                                   << "http://panel.example.org";
        // A path survives normalisation, and so does a port in the mixed-case row below.
        QTest::newRow("https kept") << "https://p.example.org/base"
                                    << "https://p.example.org/base";
        // The scheme is lowered to "http" but not upgraded to https.
        QTest::newRow("upper-case scheme") << "HTTP://x.example"
                                           << "http://x.example";
        QTest::newRow("mixed-case https") << "HttpS://x.example:8443"
                                          << "https://x.example:8443";
        QTest::newRow("http without ://") << "httpfoo"
                                          << "refused";
        QTest::newRow("http: only") << "http:panel.example.org"
                                    << "refused";
        QTest::newRow("other scheme") << "ftp://panel.example.org"
                                      << "refused";
        QTest::newRow("javascript") << "javascript://alert(1)"
                                    << "refused";
        QTest::newRow("no host") << "https://"
                                 << "refused";
        // User information, a query and a fragment are each refused, even where scheme and host
        // are fine.
        QTest::newRow("user name") << "https://me@panel.example.org"
                                   << "refused";
        QTest::newRow("query") << "https://panel.example.org/?a=1"
                               << "refused";
        QTest::newRow("fragment") << "https://panel.example.org/#x"
                                  << "refused";
        // Trimming reaches the ends only; a blank in the middle makes the address unusable.
        QTest::newRow("blank inside") << "panel example.org"
                                      << "refused";
    }
    void backupAddressNormalisation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // An empty optional means refused, while an optional holding an empty string means
        // cleared. The two must not be mixed up.
        const auto normalised = normaliseBackupPanelAddress(typed);
        // On failure the message shows the address that was accepted by mistake.
        if (stored == QLatin1String("refused"))
            QVERIFY2(!normalised, qPrintable(normalised.value_or(QString())));
        else
            QCOMPARE(normalised, std::optional<QString>(stored));
    }

    void backupAddressLabel()
    {
        QCOMPARE(backupPanelAddressLabel(QString()), QStringLiteral("未设置"));
        // The label drops the scheme, whether http or https, and keeps the path.
        QCOMPARE(backupPanelAddressLabel(QStringLiteral("http://a.example")),
                 QStringLiteral("a.example"));
        QCOMPARE(backupPanelAddressLabel(QStringLiteral("https://a.example/p")),
                 QStringLiteral("a.example/p"));
    }

    void savingTheBackupAddress()
    {
        SettingsPageModel model(*m_state);
        QSignalSpy changed(&model, &SettingsPageModel::changed);
        // The blanks at both ends show that saving goes through the normalisation: the value in
        // use and the stored value both come out as a full https address.
        QVERIFY(model.saveBackupPanel(QStringLiteral(" backup.example.org ")));
        QCOMPARE(backupPanelAddress(), QStringLiteral("https://backup.example.org"));
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("backup_panel")),
                 std::optional<QString>(QStringLiteral("https://backup.example.org")));
        QCOMPARE(model.backupAddressText(), QStringLiteral("backup.example.org"));
        QCOMPARE(changed.count(), 1);

        // A refused text returns false and leaves the earlier address in use.
        QVERIFY(!model.saveBackupPanel(QStringLiteral("httpfoo")));
        QCOMPARE(backupPanelAddress(), QStringLiteral("https://backup.example.org"));

        QVERIFY(model.saveBackupPanel(QString()));  // "清除"
        // Clearing stores an empty string and doesn't remove the key, so the optional has a value.
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("backup_panel")),
                 std::optional<QString>(QString()));
        QCOMPARE(model.backupAddressText(), QStringLiteral("未设置"));
    }

    void backupAddressThatCannotBeStoredIsReported()
    {
        SettingsPageModel model(*m_state);
        // From here on the store finds its file unreadable, and the save below doesn't get the new
        // address into it.
        SettingsStore::instance().setFileReader([](const QString&) {
            return JsonFileContent{JsonFileContent::Kind::Unreadable, {}};
        });
        // True here means that the address was accepted, not that it was stored; the failed write
        // is reported by the toast alone.
        QVERIFY(model.saveBackupPanel(QStringLiteral("backup.example.org")));
        // The checked file reader is put back before the last check reads the store.
        SettingsStore::instance().setFileReader(readJsonObjectFileChecked);
        QCOMPARE(test::shownToast(), QStringLiteral("设置保存失败，请重试"));
        // The address is in use for this run although it wasn't stored.
        QCOMPARE(backupPanelAddress(), QStringLiteral("https://backup.example.org"));
        QVERIFY(SettingsStore::instance().text(QStringLiteral("backup_panel")) !=
                std::optional<QString>(QStringLiteral("https://backup.example.org")));
    }

    void backupAddressTakesOverWhenTheFirstPanelFails()
    {
        // Moves the first panel to a local port where nothing is meant to listen. init() has
        // already set up the fixture's own panel, so this has to happen inside the test.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS",
                QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(test::closedPort()));
        FakePanel backup;
        QVERIFY(backup.listen());
        SettingsPageModel model(*m_state);
        QVERIFY(model.saveBackupPanel(backup.baseAddress()));
        const QJsonValue data =
            test::await(panelClient().panelGet(QStringLiteral("/guest/comm/config")));
        QVERIFY(data.isObject());
        // The backup was asked once, and after its answer it is the current base for panel
        // requests.
        QCOMPARE(backup.requestCount(FakePanel::apiPath(QStringLiteral("/guest/comm/config"))), 1);
        QCOMPARE(currentPanelBase(), backup.baseAddress());
    }

    void blockingSwitchWhileDisconnectedStoresQuietly()
    {
        SettingsPageModel model(*m_state);
        // The first argument is ad blocking and the second malware blocking; nullopt leaves that
        // switch as it is.
        const auto toast = test::await(model.toggleFilterSetting(true, std::nullopt));
        // Without a connection there is nothing to reconnect, so the change is stored with no
        // toast and no disconnect.
        QVERIFY(!toast);
        QVERIFY(model.adBlock());
        QVERIFY(coreAdBlock());
        QCOMPARE(SettingsStore::instance().flag(QStringLiteral("ad_block")), std::optional(true));
        QCOMPARE(m_engine->disconnects, 0);
        QVERIFY(test::shownToast().isEmpty());
    }

    void blockingSwitchWhileConnectedReconnectsOnceWithTheRule()
    {
        // Connects before the switch is touched and clears the engine's records, so the counts
        // below belong to the reconnect.
        test::connectToConfigNode(*m_state, *m_engine);
        QVERIFY(!m_engine->configs.contains(kAdRule));
        SettingsPageModel model(*m_state);
        const auto toast = test::await(model.toggleFilterSetting(true, std::nullopt));
        QCOMPARE(toast, std::optional<QString>(QStringLiteral("已重新连接，设置已生效")));
        // The text is both returned and shown; the two must agree.
        QCOMPARE(test::shownToast(), *toast);
        QCOMPARE(m_engine->disconnects, 1);
        QCOMPARE(m_engine->connects.size(), 1);
        QVERIFY(m_engine->configs.first().contains(kAdRule));
        // Malware blocking wasn't passed, yet its flag is stored too, with its unchanged value
        // false.
        QCOMPARE(SettingsStore::instance().flag(QStringLiteral("malware_block")),
                 std::optional(false));
    }

    void failedReconnectShowsItsError()
    {
        test::connectToConfigNode(*m_state, *m_engine);
        // Set after the first connect, which has to succeed, so that it is the reconnect that
        // fails.
        m_engine->connectError = QStringLiteral("连接失败：core");
        SettingsPageModel model(*m_state);
        const auto toast = test::await(model.toggleFilterSetting(std::nullopt, true));
        QCOMPARE(toast, std::optional<QString>(QStringLiteral("连接失败：core")));
        // The switch stays on although the reconnect failed: the setting isn't rolled back.
        QVERIFY(model.malwareBlock());
    }

    void routeModeSwitchesToTheOtherMode()
    {
        SettingsPageModel model(*m_state);
        QCOMPARE(model.routeModeText(), QStringLiteral("智能模式"));
        test::connectToConfigNode(*m_state, *m_engine);
        // Needs no choice from a list; the call switches to whichever mode isn't active and, while
        // connected, reconnects.
        auto toast = test::await(model.pickRouteModeFromSettings());
        QCOMPARE(toast, std::optional<QString>(QStringLiteral("已切换到全局模式")));
        QCOMPARE(m_state->routeMode(), RouteMode::global);
        QCOMPARE(model.routeModeText(), QStringLiteral("全局模式"));
        QCOMPARE(m_engine->disconnects, 1);
        QCOMPARE(m_engine->connects.size(), 1);
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("route_mode")),
                 std::optional<QString>(QStringLiteral("global")));
        toast = test::await(model.pickRouteModeFromSettings());
        QCOMPARE(toast, std::optional<QString>(QStringLiteral("已切换到智能模式")));
        // The counter isn't cleared between the two switches, so the second one brings it from 1
        // to 2.
        QCOMPARE(m_engine->disconnects, 2);
    }

    void automaticConnectAndReconnect()
    {
        SettingsPageModel model(*m_state);
        model.setAutoConnect(true);
        model.setAutoReconnect(false);
        QVERIFY(model.autoConnect());
        QVERIFY(!model.autoReconnect());
        QCOMPARE(SettingsStore::instance().flag(QStringLiteral("auto_connect")),
                 std::optional(true));
        // Switching off stores an explicit false, which differs from a key that was never written.
        QCOMPARE(SettingsStore::instance().flag(QStringLiteral("auto_reconnect")),
                 std::optional(false));
    }

    void protocolRowOnlyWithTwoTransports()
    {
        SettingsPageModel model(*m_state);
        // Two nodes, but both use security=tls, so there is no choice to offer and the row stays
        // hidden.
        test::seed(*m_state).nodeList = {test::configNode(QStringLiteral("a")),
                                         test::configNode(QStringLiteral("b"))};
        QVERIFY(!model.showProtocolRow());
        // The third node differs by security=reality, which makes two kinds and brings the row up.
        // Its link is never connected to here.
        test::seed(*m_state).nodeList.append(
            {QStringLiteral("c"),
             QStringLiteral("vless://id@192.0.2.1:443?type=tcp&security=reality&sni=a#c")});
        QVERIFY(model.showProtocolRow());
        QCOMPARE(model.protocolText(), QStringLiteral("智能选择"));
        test::seed(*m_state).protocolFilter = QStringLiteral("reality");
        QCOMPARE(model.protocolText(), QStringLiteral("Reality"));
        // No node in the list is of this kind: the label follows the filter itself, and this one
        // appears as it is written.
        test::seed(*m_state).protocolFilter = QStringLiteral("xhttp");
        QCOMPARE(model.protocolText(), QStringLiteral("xhttp"));
    }

    void language()
    {
        SettingsPageModel model(*m_state);
        QCOMPARE(model.languageTitle(), QStringLiteral("语言 / Language"));
        QCOMPARE(model.languageText(), QStringLiteral("简体中文"));
        QSignalSpy changed(&model, &SettingsPageModel::changed);
        // Choosing the language already in use does nothing: no signal, and no key written to the
        // store.
        model.chooseLanguage(QStringLiteral("hans"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!SettingsStore::instance().text(QStringLiteral("app_lang")));

        model.chooseLanguage(QStringLiteral("en"));
        QCOMPARE(currentLanguage(), AppLang::en);
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("app_lang")),
                 std::optional<QString>(QStringLiteral("en")));
        // One change() signal for one real switch, counted from a spy that the earlier choice left
        // at 0.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.languageTitle(), QStringLiteral("Language / 语言"));
        QCOMPARE(model.languageText(), QStringLiteral("English"));
        QCOMPARE(model.routeModeText(), QStringLiteral("Smart mode"));
        QCOMPARE(model.aboutTitle(), QStringLiteral("About Tovira"));

        model.chooseLanguage(QStringLiteral("hant"));
        QCOMPARE(model.languageTitle(), QStringLiteral("語言 / Language"));
        QCOMPARE(model.languageText(), QStringLiteral("繁體中文"));
        // An unknown code is ignored and the language chosen before it stays.
        model.chooseLanguage(QStringLiteral("klingon"));
        QCOMPARE(currentLanguage(), AppLang::hant);
    }

    // Three answers that amount to failures give the same toast as a current build, while a newer
    // build gives no toast and one offer, since the offer itself is the reply.
    void manualUpdateCheck_data()
    {
        QTest::addColumn<FakeManifest>("manifest");
        QTest::addColumn<QString>("toast");  // empty: none
        QTest::addColumn<int>("offers");
        QTest::addColumn<bool>("forced");
        QTest::newRow("current build") << FakeManifest::current << "已经是最新版本" << 0 << false;
        QTest::newRow("newer build") << FakeManifest::newer << "" << 1 << false;
        QTest::newRow("forced") << FakeManifest::forced << "" << 1 << true;
        QTest::newRow("server error")
            << FakeManifest::serverError << "已经是最新版本" << 0 << false;
        QTest::newRow("dropped connection")
            << FakeManifest::dropped << "已经是最新版本" << 0 << false;
        QTest::newRow("not JSON") << FakeManifest::notJson << "已经是最新版本" << 0 << false;
    }
    void manualUpdateCheck()
    {
        QFETCH(FakeManifest, manifest);
        QFETCH(QString, toast);
        QFETCH(int, offers);
        QFETCH(bool, forced);
        FakePanel& panel = m_fixture->panel.panel;
        // The answer has to be in place before the check starts.
        test::serveManifest(panel, manifest);
        SettingsPageModel model(*m_state);
        const auto shown = test::await(model.checkUpdateFromSettings());
        // The model returns no text when there is no toast; value_or turns that into the empty
        // string used in the table.
        QCOMPARE(shown.value_or(QString()), toast);
        QCOMPARE(test::shownToast(), toast);
        // One fetch; the HTTP client itself may resend a GET whose connection dropped.
        const int requests = panel.requestCount(test::kFakeManifestPath);
        QVERIFY2(requests == 1 || (manifest == FakeManifest::dropped && requests == 2),
                 qPrintable(QString::number(requests)));
        QCOMPARE(m_shown.size(), offers);
        // first() needs an entry, so the offer is looked at only in rows that expect one.
        if (offers > 0) {
            QCOMPARE(m_shown.first().forced, forced);
            QCOMPARE(m_shown.first().downloadUrl,
                     panel.baseAddress() + QStringLiteral("/download/setup.exe"));
        }
        QVERIFY(!updateCheckBusy());
        // Holds in the failure rows too: a failed check also records its time.
        QVERIFY(lastUpdateCheckAt());
        QVERIFY(!model.checkingUpdate());
    }

    void malformedManifestIsAFailure()
    {
        // Here "build" is a string instead of a number, and further down it is missing altogether.
        // Both count as a failed check and bring no offer.
        m_fixture->panel.panel.setAnswer(test::kFakeManifestPath,
                                         test::FakeAnswer::json(QJsonObject{{"build", "200012"}}));
        SettingsPageModel model(*m_state);
        QCOMPARE(test::await(model.checkUpdateFromSettings()),
                 std::optional<QString>(QStringLiteral("已经是最新版本")));
        m_fixture->panel.panel.setAnswer(test::kFakeManifestPath,
                                         test::FakeAnswer::json(QJsonObject{}));
        // The second check in the same test also shows that the first failure left nothing marked
        // as running.
        QCOMPARE(test::await(model.checkUpdateFromSettings()),
                 std::optional<QString>(QStringLiteral("已经是最新版本")));
    }

    void manualCheckWhileAnotherRunsShowsNothing()
    {
        Clock::instance().setTimeScale(1.0);  // the manifest's time-out in full
        test::serveManifest(m_fixture->panel.panel, FakeManifest::current);
        // Replaces the answer set just above by a delayed one with a newer build, which leaves
        // time for a second check to start.
        m_fixture->panel.panel.setAnswer(
            test::kFakeManifestPath,
            test::fakeManifestAnswer(m_fixture->panel.panel, FakeManifest::newer).after(200));
        // The task runs up to its first wait at once, so the busy flag is already set in the next
        // line.
        auto running = checkForUpdate();
        QVERIFY(updateCheckBusy());
        SettingsPageModel model(*m_state);
        // The second check gives way without a toast or a request of its own.
        QVERIFY(!test::await(model.checkUpdateFromSettings()));
        test::await(std::move(running));
        QCOMPARE(m_fixture->panel.panel.requestCount(test::kFakeManifestPath), 1);
        // The single offer comes from the check that was already running.
        QCOMPARE(m_shown.size(), 1);
    }

    void pageClosedDuringTheCheck()
    {
        // At the small scale of init() the check's time-out could pass before the delayed answer
        // arrives.
        Clock::instance().setTimeScale(1.0);
        m_fixture->panel.panel.setAnswer(
            test::kFakeManifestPath,
            test::fakeManifestAnswer(m_fixture->panel.panel, FakeManifest::newer).after(100));
        auto model = std::make_unique<SettingsPageModel>(*m_state);
        auto check = model->checkUpdateFromSettings();
        // Destroys the model while its check waits for the answer; the coroutine must then finish
        // without it.
        model.reset();
        QVERIFY(!test::await(std::move(check)));
        // The manifest offers a newer build, but with its page closed the check presents nothing,
        // and the shared busy flag is still cleared.
        QCOMPARE(m_shown.size(), 0);
        QVERIFY(!updateCheckBusy());
    }
};

// Supplies main(); the moc include after it brings in the code for the Q_OBJECT class above.
QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
