#include "app/AppState.h"
#include "engine/DemoEngine.h"
#include "support/TestSupport.h"
#include "ui/kit/AppApi.h"
#include "ui/kit/KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

using namespace tovira;

namespace {

using Row = KeyedListModel::Row;

// "a1 b1 c2": keys a, b, c with the one value after the letter.
QList<Row> rowsOf(const QString& spec)
{
    QList<Row> rows;
    for (const QString& word : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        rows.append({word.left(1), {word.mid(1), word.left(1).toUpper()}});
    return rows;
}

// Replays the model's change signals on a plain list of keys, so a test sees
// that what the model reported leads exactly to what it holds.
class Mirror {
public:
    explicit Mirror(KeyedListModel& model) : m_model(model)
    {
        for (const Row& row : model.rows()) m_keys.append(row.key);
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) {
                             for (int i = first; i <= last; ++i)
                                 m_keys.insert(i, m_model.rows().at(i).key);
                             ++inserts;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) {
                             m_keys.remove(first, last - first + 1);
                             ++removals;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                             m_keys.move(first, to > first ? to - 1 : to);
                             ++moves;
                         });
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged, &model,
            [this](const QModelIndex& top, const QModelIndex&, const QList<int>& roles) {
                changedKeys.append(m_model.rows().at(top.row()).key);
                changedRoles.append(roles);
            });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { ++resets; });
    }

    QStringList keys() const { return m_keys; }

    int inserts = 0;
    int removals = 0;
    int moves = 0;
    int resets = 0;
    QStringList changedKeys;
    QList<QList<int>> changedRoles;

private:
    KeyedListModel& m_model;
    QStringList m_keys;
};

// A QML object over an AppApi of `state`, which it reaches as the singleton
// Api of the module `uri` (one module per test: a registration stays).
std::unique_ptr<QObject> makeProbe(QQmlEngine& engine, AppState& state, const char* uri,
                                   const char* body)
{
    qmlRegisterSingletonInstance(uri, 1, 0, "Api", new AppApi(state));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport " + QByteArray(uri) + '\n' + body,
                      QUrl(QStringLiteral("qrc:/%1.qml").arg(QLatin1String(uri))));
    std::unique_ptr<QObject> probe(component.create());
    if (!probe)
        qWarning().noquote() << component.errorString();
    return probe;
}

}  // namespace

class TestKitBridge : public QObject {
    Q_OBJECT

    test::TempSettings m_settings;
    std::unique_ptr<AppState> m_state;

private slots:
    void initTestCase() { test::installQmlWarningTrap(); }

    void init() { m_state = std::make_unique<AppState>(std::make_unique<DemoEngine>()); }

    void cleanup()
    {
        m_state.reset();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void keyedModelReportsOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("moves");
        QTest::addColumn<QStringList>("changed");
        QTest::newRow("same") << "a1 b1 c1"
                              << "a1 b1 c1" << 0 << 0 << 0 << QStringList{};
        QTest::newRow("one field") << "a1 b1 c1"
                                   << "a1 b2 c1" << 0 << 0 << 0 << QStringList{"b"};
        QTest::newRow("append") << "a1 b1"
                                << "a1 b1 c1" << 1 << 0 << 0 << QStringList{};
        QTest::newRow("prepend") << "b1 c1"
                                 << "a1 b1 c1" << 1 << 0 << 0 << QStringList{};
        QTest::newRow("remove run") << "a1 b1 c1 d1"
                                    << "a1 d1" << 0 << 1 << 0 << QStringList{};
        QTest::newRow("remove apart") << "a1 b1 c1 d1"
                                      << "b1 d1" << 0 << 2 << 0 << QStringList{};
        QTest::newRow("move up") << "a1 b1 c1"
                                 << "c1 a1 b1" << 0 << 0 << 1 << QStringList{};
        QTest::newRow("reverse") << "a1 b1 c1"
                                 << "c1 b1 a1" << 0 << 0 << 2 << QStringList{};
        QTest::newRow("move and change") << "a1 b1 c1"
                                         << "c2 a1 b1" << 0 << 0 << 1 << QStringList{"c"};
        QTest::newRow("all new") << "a1 b1"
                                 << "c1 d1" << 2 << 1 << 0 << QStringList{};
        QTest::newRow("to empty") << "a1 b1"
                                  << "" << 0 << 1 << 0 << QStringList{};
        QTest::newRow("from empty") << ""
                                    << "a1 b1" << 2 << 0 << 0 << QStringList{};
        QTest::newRow("duplicate key") << "a1"
                                       << "a1 b1 a2" << 1 << 0 << 0 << QStringList{};
    }

    void keyedModelReportsOnlyWhatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        KeyedListModel model({"value", "upper"});
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));
        Mirror mirror(model);
        model.setRows(rowsOf(after));

        QStringList expectedKeys;
        for (const Row& row : rowsOf(after)) {
            if (!expectedKeys.contains(row.key))
                expectedKeys.append(row.key);
        }
        QStringList modelKeys;
        for (const Row& row : model.rows()) modelKeys.append(row.key);
        QCOMPARE(modelKeys, expectedKeys);
        QCOMPARE(mirror.keys(), expectedKeys);
        QCOMPARE(mirror.resets, 0);
        QTEST(mirror.inserts, "inserts");
        QTEST(mirror.removals, "removals");
        QTEST(mirror.moves, "moves");
        QTEST(mirror.changedKeys, "changed");
        // Only the role whose value differs is named.
        for (const auto& roles : mirror.changedRoles) QCOMPARE(roles, QList<int>{Qt::UserRole});
    }

    void keyedModelServesRolesByName()
    {
        KeyedListModel model({"value", "upper"});
        model.setRows(rowsOf("a1 b7"));
        QCOMPARE(model.roleNames().value(Qt::UserRole + 1), QByteArray("upper"));
        QCOMPARE(model.indexOfKey(QStringLiteral("b")), 1);
        QCOMPARE(model.indexOfKey(QStringLiteral("z")), -1);
        QCOMPARE(model.valueAt(1, QStringLiteral("value")).toString(), QStringLiteral("7"));
        QCOMPARE(model.data(model.index(0), Qt::UserRole + 1).toString(), QStringLiteral("A"));
        QVERIFY(!model.valueAt(5, QStringLiteral("value")).isValid());
    }

    void recordsFollowTheState()
    {
        AppApi api(*m_state);
        QVERIFY(!api.subscription().valid);
        QVERIFY(!api.selectedNode().valid);
        QVERIFY(!api.sessionRecord().valid);

        SubscriptionInfo info;
        info.planName = QStringLiteral("标准会员");
        info.hasPlan = true;
        info.transferEnable = 100;
        info.usedBytes = 40;
        info.expiresAt = QDateTime::currentDateTime().addDays(3);
        m_state->subscription = info;
        m_state->nodeList = {{QStringLiteral("🇯🇵 日本 01"), QStringLiteral("vless://x")}};
        m_state->selectedNodeName = QStringLiteral("🇯🇵 日本 01");
        m_state->currentIp =
            IpLocation(QStringLiteral("203.0.113.9"), QStringLiteral("日本"), QStringLiteral("JP"));
        QSignalSpy changed(&api, &AppApi::changed);
        m_state->notify();
        QCOMPARE(changed.count(), 1);

        const SubscriptionRecord subscription = api.subscription();
        QVERIFY(subscription.valid && subscription.usable && !subscription.expired);
        QCOMPARE(subscription.planName, QStringLiteral("标准会员"));
        QCOMPARE(subscription.deviceLimit, -1.0);
        const NodeRecord node = api.selectedNode();
        QVERIFY(node.valid);
        QCOMPARE(node.displayName, QStringLiteral("日本 01"));
        QCOMPARE(node.countryCode, QStringLiteral("JP"));
        QVERIFY(api.hasCurrentIp() && !api.hasHomeIp());
        QCOMPARE(api.currentIp().countryCode(), QStringLiteral("JP"));
        QCOMPARE(api.latencyOf(QStringLiteral("🇯🇵 日本 01")), -2);

        QSignalSpy session(&api, &AppApi::sessionRecordChanged);
        m_state->setSessionRecord(
            SessionRecord::make({.live = true, .nodeName = QStringLiteral("日本 01")}));
        QCOMPARE(session.count(), 1);
        QVERIFY(api.sessionRecord().live);
        QCOMPARE(api.sessionRecord().averageLatency, -1);
    }

    void qmlReadsRecordsAndAwaitsOperations()
    {
        m_state->nodeList = {{QStringLiteral("香港 01"), QStringLiteral("vless://a")},
                             {QStringLiteral("日本 02"), QStringLiteral("vless://b")}};
        QQmlEngine engine;
        const std::unique_ptr<QObject> probe = makeProbe(engine, *m_state, "BridgeTest", R"(
            QtObject {
                property string favoriteAnswer: "pending"
                property string unknownAnswer: "pending"
                property int favorites: Api.favoriteNames.length
                property string region: Api.countryOf("日本 02").region
                property bool hasSubscription: Api.subscription.valid
                function run() {
                    Api.toggleFavorite("日本 02").then(answer => favoriteAnswer = answer)
                    Api.selectNode("没有这个").then(answer => unknownAnswer = answer)
                }
            })");
        QVERIFY(probe);
        QCOMPARE(probe->property("region").toString(), QStringLiteral("亚洲"));
        QCOMPARE(probe->property("hasSubscription").toBool(), false);
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "run"));
        QTRY_COMPARE(probe->property("favoriteAnswer").toString(), QString());
        QCOMPARE(m_state->favoriteNames, QStringList{QStringLiteral("日本 02")});
        QCOMPARE(probe->property("favorites").toInt(), 1);
        QTRY_COMPARE(probe->property("unknownAnswer").toString(), QStringLiteral("找不到该节点"));
        QCOMPARE(m_state->selectedNodeName, std::nullopt);
    }

    // A setting that cannot be stored answers in the user's words, never with
    // the store's own text naming the key.
    void aFailedStoreAnswersAUserText()
    {
        // A folder where the file belongs: every write of a setting fails.
        QFile::remove(m_settings.settingsFile());
        QVERIFY(QDir().mkpath(m_settings.settingsFile()));
        QQmlEngine engine;
        const std::unique_ptr<QObject> probe = makeProbe(engine, *m_state, "BridgeStoreTest", R"(
            QtObject {
                property var answers: []
                function run() {
                    Api.setAdBlock(true).then(answer => answers = answers.concat([answer]))
                    Api.setAutoConnect(true).then(answer => answers = answers.concat([answer]))
                }
            })");
        QVERIFY(probe);
        QVERIFY(QMetaObject::invokeMethod(probe.get(), "run"));
        QTRY_COMPARE(probe->property("answers").toStringList().size(), 2);
        const QStringList answers = probe->property("answers").toStringList();
        QCOMPARE(answers, QStringList(2, QStringLiteral("操作失败，请稍后重试")));
        QVERIFY(QDir(m_settings.settingsFile()).removeRecursively());
    }
};

QTEST_MAIN(TestKitBridge)
#include "tst_kit_bridge.moc"
