// The stored settings of the application state: restoring them (defaults for
// missing or mistyped values), the setters with their store writes and the
// protocol filter's choice of a node. The engine is a real XrayEngine that is
// never connected here; its start-up clean-up runs the stand-in commands.
#include "app/AppState.h"
#include "app/base/SettingsStore.h"
#include "engine/CoreConfig.h"
#include "engine/FakeCommands.h"
#include "engine/SystemProxy.h"
#include "engine/XrayEngine.h"
#include "panel/PanelAddresses.h"
#include "support/AppStateSeed.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using tovira::test::await;

namespace {

// The values expected of a state after loading; the defaults are those for an empty settings file,
// so a row may say just Restored(). The "every key" row fills the fields by position, so a new
// field needs a value there in the same place.
struct Restored {
    QStringList favorites;
    bool autoConnect = false;
    // Unset means that the key is missing or not text; a stored number, as in the row with wrong
    // types, also leaves it unset.
    std::optional<QString> selectedNode;
    std::optional<QString> homeCode;
    RouteMode routeMode = RouteMode::smart;
    QString protocol = QStringLiteral("auto");
    bool autoReconnect = true;
    std::optional<QString> coupon;
    QString backupPanel;
    bool adBlock = false;
    bool malwareBlock = false;
};

NodeInfo node(const QString& name, const QString& security = {})
{
    const QString link =
        security.isEmpty()
            ? QStringLiteral("trojan://pw@127.0.0.1:443#%1").arg(name)
            : QStringLiteral("vless://id@127.0.0.1:443?security=%1#%2").arg(security, name);
    return {name, link};
}

// Whether the task ends with a runtime error (waiting for a task that throws
// would not end).
QCoro::Task<bool> failsWithRuntimeError(QCoro::Task<> task)
{
    bool failed = false;
    try {
        // Awaiting inside the try rethrows here what the task threw; other exception types are not
        // turned into a result.
        co_await std::move(task);
    } catch (const std::runtime_error&) {
        failed = true;
    }
    co_return failed;
}

}  // namespace

// Lets the data tables carry Restored in a column; the macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Restored)

class TestStoredSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempSettings> m_settings;
    // Has to exist before a state is loaded, since the engine's clean-up runs commands.
    std::unique_ptr<FakeCommands> m_commands;

    // Each state gets an engine of its own, so two states in one test share only the store and the
    // process-wide values that init() resets.
    static std::unique_ptr<AppState> newState()
    {
        return std::make_unique<AppState>(std::make_unique<XrayEngine>(platformSystemProxy()));
    }
    // Loads the settings and waits for the exit-IP lookup that loading starts
    // (it notifies when done), so no request outlives the test.
    static void load(AppState& state)
    {
        // Watching starts before loading, so an early notification would be counted too.
        QSignalSpy notified(&state, &AppState::changed);
        await(state.loadSettings());
        QCOMPARE(notified.size(), 0);  // loading itself does not notify
        // Once this has passed, a spy created after load() starts without the loading's own
        // notification pending.
        QTRY_COMPARE(notified.size(), 1);
    }
    // Replaces the whole file without going through the store, so keys left out of the values are
    // absent afterwards.
    void writeSettingsFile(const QJsonObject& values)
    {
        QFile file(m_settings->settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(values).toJson());
    }
    // A file that cannot be opened reads as an empty object, so a check that a key is absent also
    // holds when nothing was ever written.
    QJsonObject settingsFile() const
    {
        QFile file(m_settings->settingsFile());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    // A second store over the same file, as the next start of the program has.
    void reopenStore()
    {
        // The credential store is a new one as well, so only what reached the file carries over.
        SettingsStore::setInstance(std::make_unique<SettingsStore>(
            m_settings->settingsFile(), std::make_unique<MemoryCredentialStore>()));
    }
    // Route mode and both blocking switches are held twice, in the state and in process-wide
    // values; both copies are compared, as a load has to set them together. The backup panel is
    // checked only through its process-wide address.
    static void compareRestored(const AppState& state, const Restored& expected)
    {
        QCOMPARE(state.favoriteNames(), expected.favorites);
        QCOMPARE(state.autoConnect(), expected.autoConnect);
        QCOMPARE(state.selectedNodeName(), expected.selectedNode);
        QCOMPARE(state.homeCode(), expected.homeCode);
        QCOMPARE(state.routeMode(), expected.routeMode);
        QCOMPARE(engineRouteMode(), expected.routeMode);
        QCOMPARE(state.protocolFilter(), expected.protocol);
        QCOMPARE(state.autoReconnect(), expected.autoReconnect);
        QCOMPARE(state.couponCode(), expected.coupon);
        QCOMPARE(backupPanelAddress(), expected.backupPanel);
        QCOMPARE(state.adBlock(), expected.adBlock);
        QCOMPARE(coreAdBlock(), expected.adBlock);
        QCOMPARE(state.malwareBlock(), expected.malwareBlock);
        QCOMPARE(coreMalwareBlock(), expected.malwareBlock);
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<test::TempSettings>();
        m_commands = std::make_unique<FakeCommands>();
        // These values outlive any single state. Without the reset, the "every key" row would
        // leave global routing and blocking switched on for the rows and tests after it.
        setEngineRouteMode(RouteMode::smart);
        setCoreAdBlock(false);
        setCoreMalwareBlock(false);
        setBackupPanelAddress(QString());
    }
    void cleanup()
    {
        // The reverse of the order in init(). The states are locals of the tests and are gone by
        // now.
        m_commands.reset();
        m_settings.reset();
    }

    void loadRestoresEveryKey_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<Restored>("expected");

        QTest::newRow("nothing stored") << QJsonObject() << Restored();
        // The repeated "b" is dropped and the first occurrence keeps its place: b, a, b becomes b,
        // a. Every other value differs from its default, so a key that was not read shows up.
        QTest::newRow("every key") << QJsonObject{{"favorites", QJsonArray{"b", "a", "b"}},
                                                  {"auto_connect", true},
                                                  {"selected_node", "a"},
                                                  {"home_code", "CN"},
                                                  {"route_mode", "global"},
                                                  {"protocol", "reality"},
                                                  {"auto_reconnect", false},
                                                  {"coupon", "SPRING"},
                                                  {"backup_panel", "https://backup.example"},
                                                  {"ad_block", true},
                                                  {"malware_block", true}}
                                   << Restored{{"b", "a"},
                                               true,
                                               "a",
                                               "CN",
                                               RouteMode::global,
                                               "reality",
                                               false,
                                               "SPRING",
                                               "https://backup.example",
                                               true,
                                               true};
        // Nothing is converted: auto_reconnect 0 stays at the default true instead of becoming
        // false, and malware_block 1 stays false.
        QTest::newRow("wrong types read as defaults")
            << QJsonObject{{"favorites", "a"},      {"auto_connect", "true"},
                           {"selected_node", 3},    {"home_code", true},
                           {"route_mode", 1},       {"protocol", QJsonArray{"cdn"}},
                           {"auto_reconnect", 0},   {"coupon", QJsonValue::Null},
                           {"backup_panel", false}, {"ad_block", "yes"},
                           {"malware_block", 1}}
            << Restored();
        // Mode names are matched by exact case, so GLOBAL counts as unknown and gives smart.
        QTest::newRow("route mode in capitals")
            << QJsonObject{{"route_mode", "GLOBAL"}} << Restored();
        // One bad entry discards the whole list: the result is empty, not just "a".
        QTest::newRow("favourites with a non-text entry")
            << QJsonObject{{"favorites", QJsonArray{"a", 1}}} << Restored();
    }
    void loadRestoresEveryKey()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(Restored, expected);
        writeSettingsFile(stored);
        const auto state = newState();
        load(*state);
        QVERIFY(state->settingsLoaded());
        compareRestored(*state, expected);
    }

    // The limit belongs to the AppState object: a second state in the same process does load
    // again, as settingsSurviveARestart() relies on.
    void loadRunsOncePerProcess()
    {
        const auto state = newState();
        load(*state);
        // Taking the calls also clears the record, so the check at the end sees only what the
        // second load runs.
        const auto cleanUpCalls = m_commands->takeCalls();
        QVERIFY(!cleanUpCalls.isEmpty());  // the engine's start-up clean-up asked

        writeSettingsFile({{"auto_connect", true}, {"route_mode", "global"}});
        // With a fresh store over the changed file, old values cannot come from contents the first
        // store had already read.
        reopenStore();
        // Awaited directly, because load() would also insist on another notification.
        await(state->loadSettings());
        QVERIFY(!state->autoConnect());
        QCOMPARE(state->routeMode(), RouteMode::smart);
        QVERIFY(m_commands->takeCalls().isEmpty());
    }

    void settingsSurviveARestart()
    {
        {
            const auto state = newState();
            load(*state);
            // An empty result means that the change went through; otherwise it holds a value.
            QCOMPARE(await(state->setRouteMode(RouteMode::global)), std::nullopt);
            await(state->setProtocolPreference(QStringLiteral("cdn")));
            await(state->setAutoConnect(true));
            await(state->setAutoReconnect(false));
            // An unset argument leaves that switch as it is: ad blocking stays off, malware
            // blocking goes on.
            QCOMPARE(await(state->setFilterSettings(std::nullopt, true)), std::nullopt);
        }
        // The setters changed these process-wide values too. Back at their defaults, they can
        // match the expectations below only if the second load sets them from the file.
        setEngineRouteMode(RouteMode::smart);
        setCoreMalwareBlock(false);
        reopenStore();

        const auto state = newState();
        load(*state);
        Restored expected;
        expected.routeMode = RouteMode::global;
        expected.protocol = QStringLiteral("cdn");
        expected.autoConnect = true;
        expected.autoReconnect = false;
        expected.malwareBlock = true;
        compareRestored(*state, expected);
        QCOMPARE(settingsFile().value("route_mode"), QStringLiteral("global"));
        // Both blocking keys are stored, also the one that did not change.
        QCOMPARE(settingsFile().value("ad_block"), false);
    }

    void anUnchangedRouteModeStoresNothing()
    {
        // No settings are written beforehand, so the mode loads as smart and a route_mode key in
        // the file could come only from the setter.
        const auto state = newState();
        load(*state);
        QSignalSpy notified(state.get(), &AppState::changed);
        QCOMPARE(await(state->setRouteMode(RouteMode::smart)), std::nullopt);
        QVERIFY(!settingsFile().contains("route_mode"));
        QCOMPARE(notified.size(), 0);
    }

    void aFailedWriteFailsTheSetter_data()
    {
        // The number picks both the case in the switch and the entry of the changed array, so all
        // three must keep the same order.
        QTest::addColumn<int>("setter");
        QTest::newRow("route mode") << 0;
        QTest::newRow("protocol") << 1;
        QTest::newRow("auto connect") << 2;
        QTest::newRow("blocking") << 3;
    }
    void aFailedWriteFailsTheSetter()
    {
        QFETCH(int, setter);
        const auto state = newState();
        // Loading happens while the store still works; only the setter meets the broken one.
        load(*state);
        // The store's file lies under a plain file: no write can succeed.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SettingsStore::setInstance(
            std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("file/settings.json")),
                                            std::make_unique<MemoryCredentialStore>()));

        // The coroutine reads its captures through this closure, so the closure is a named local
        // that outlives the task.
        const auto run = [&]() -> QCoro::Task<> {
            switch (setter) {
                case 0:
                    co_await state->setRouteMode(RouteMode::global);
                    break;
                case 1:
                    co_await state->setProtocolPreference(QStringLiteral("cdn"));
                    break;
                case 2:
                    co_await state->setAutoConnect(true);
                    break;
                default:
                    co_await state->setFilterSettings(true, std::nullopt);
            }
        };
        QVERIFY(await(failsWithRuntimeError(run())));
        // The field and its mirror changed before the write.
        const bool changed[] = {state->routeMode() == RouteMode::global,
                                state->protocolFilter() == QLatin1String("cdn"),
                                state->autoConnect(), state->adBlock() && coreAdBlock()};
        // Only the entry of the setter under test counts; for blocking (3) both the state and the
        // core's switch must be on.
        QVERIFY(changed[setter]);

        // Only waited-for writes fail their setter.
        await(state->setAutoReconnect(false));
        // The same broken store is in place, yet the setter ends normally and the field has
        // changed.
        QVERIFY(!state->autoReconnect());
    }

    void aProtocolFilterKeepsTheSelectionInsideIt_data()
    {
        QTest::addColumn<QList<NodeInfo>>("nodes");
        // One entry per node, in the order of the nodes column; -1 stands for a failed probe.
        QTest::addColumn<QList<int>>("latencies");  // -2: never probed
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("selectedAfter");

        const QList<NodeInfo> mixed{node("plain"), node("r1", "reality"), node("r2", "reality"),
                                    node("r3", "reality")};
        // "plain" is fastest with 10 but does not match; among the matching 300, 120 and 200, r2
        // wins with 120.
        QTest::newRow("fastest matching node") << mixed << QList<int>{10, 300, 120, 200} << "plain"
                                               << "reality"
                                               << "r2";
        // r1 has no entry and r2 has -1, so r3 is taken with 250, the only measured match.
        QTest::newRow("unprobed and failed nodes are passed over")
            << mixed << QList<int>{10, -2, -1, 250} << "plain"
            << "reality"
            << "r3";
        QTest::newRow("a failed first node is never replaced")
            << mixed << QList<int>{10, -1, 100, 50} << "plain"
            << "reality"
            << "r1";
        QTest::newRow("nothing probed keeps the first")
            << mixed << QList<int>{-2, -2, -2, -2} << "plain"
            << "reality"
            << "r1";
        // r2 would be faster with 5, but a selection that passes the filter is left alone.
        QTest::newRow("the selection already matches")
            << mixed << QList<int>{10, 300, 5, 200} << "r1"
            << "reality"
            << "r1";
        // The selection is neither cleared nor moved, while the filter itself is still set and
        // stored.
        QTest::newRow("no node matches the filter")
            << mixed << QList<int>{10, 300, 5, 200} << "plain"
            << "cdn"
            << "plain";
    }
    void aProtocolFilterKeepsTheSelectionInsideIt()
    {
        QFETCH(QList<NodeInfo>, nodes);
        QFETCH(QList<int>, latencies);
        QFETCH(QString, selected);
        QFETCH(QString, filter);
        QFETCH(QString, selectedAfter);
        const auto state = newState();
        load(*state);
        // Seeding goes past the setters, so selected_node is not in the file before the filter is
        // applied.
        test::seed(*state).nodeList = nodes;
        test::seed(*state).selectedNodeName = selected;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            // An unprobed node gets no entry at all, which is different from an entry of -1.
            if (latencies[i] != -2)
                test::seed(*state).latencies.insert(nodes[i].name, latencies[i]);
        }

        await(state->setProtocolPreference(filter));
        QCOMPARE(state->protocolFilter(), filter);
        QCOMPARE(settingsFile().value("protocol"), filter);
        QCOMPARE(state->selectedNodeName(), selectedAfter);
        // The selection is stored only when the filter moves it: plain to r2 writes the key, r1
        // staying r1 does not.
        QCOMPARE(settingsFile().contains("selected_node"), selectedAfter != selected);
    }

    void favoritesAreReadAsStored_data()
    {
        // The optional keeps a missing list apart from a stored empty one; a loaded state shows an
        // empty list for both.
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<std::optional<QStringList>>("favorites");
        QTest::newRow("absent") << QJsonObject() << std::optional<QStringList>();
        QTest::newRow("empty list")
            << QJsonObject{{"favorites", QJsonArray()}} << std::optional(QStringList());
        QTest::newRow("in order") << QJsonObject{{"favorites", QJsonArray{"b", "a"}}}
                                  << std::optional(QStringList{"b", "a"});
    }
    void favoritesAreReadAsStored()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(std::optional<QStringList>, favorites);
        writeSettingsFile(stored);
        // Read straight from the store, so this test needs neither a state nor an engine.
        QCOMPARE(AppState::readFavorites(SettingsStore::instance()), favorites);
    }
};

QTEST_GUILESS_MAIN(TestStoredSettings)
#include "tst_storedsettings.moc"
