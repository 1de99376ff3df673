// What the home controls and the result sheets show for a state.
#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "engine/SystemProxy.h"
#include "support/AppStateSeed.h"
#include "support/ScriptedEngine.h"
#include "support/TestSupport.h"
#include "ui/home/HomeViewModel.h"
#include "ui/home/SessionSheetModel.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using namespace std::chrono_literals;
using tovira::test::ScriptedEngine;

// Lets AppLang be a column type in the test data of nodeCountryInTheLanguage. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(tovira::AppLang)

namespace {

// Builds a node whose link differs from others just in its security parameter. That parameter
// decides the node's transport, so "reality" and "tls" count as two different protocols in the
// tests below.
NodeInfo node(const QString& name, const QString& security)
{
    return {name, QStringLiteral("vless://00000000-0000-0000-0000-000000000001@127.0.0.1:443"
                                 "?security=%1&type=tcp#x")
                      .arg(security)};
}

// A desktop whose settings store stopped taking writes (its bus went away)
// while the setting was still ours.
class ProxyStoreGone : public SystemProxy {
public:
    // Claims the setting as ours, so that a clean-up has something to undo.
    QCoro::Task<bool> isOwn() override { co_return true; }
    // While true, writes fail. The test switches it off to let a later clean-up succeed.
    bool gone = true;

protected:
    QString desktop() const override { return QStringLiteral("test"); }
    QStringList keptKeys() const override { return {QStringLiteral("mode")}; }
    QList<Entry> ownValues() const override { return {{QStringLiteral("mode"), "on"}}; }
    Entry offValue() const override { return {QStringLiteral("mode"), "off"}; }
    // Reports the same "on" that ownValues() lists, whatever was written before: this store keeps
    // nothing.
    QCoro::Task<Read> readValue(QString) override
    {
        co_return Read{true, QStringLiteral("on"), {}};
    }
    QCoro::Task<ErrorText> writeValue(QString, Value) override
    {
        // An empty result means the write succeeded; a text is the error.
        co_return gone ? ErrorText(QStringLiteral("the store is gone")) : std::nullopt;
    }
};

}  // namespace

class TestHomeViewModel : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempSettings> m_settings;
    // Borrowed from the AppState, which owns the engine; valid between init() and cleanup().
    ScriptedEngine* m_engine = nullptr;
    std::unique_ptr<AppState> m_state;

    AppState& state() { return *m_state; }

private slots:
    // Runs before each test and data row. The language is set here and not once for the class, so
    // a test that changes it, or stops early after doing so, cannot affect the next one.
    void init()
    {
        setAppLanguage(AppLang::hans);
        m_settings = std::make_unique<test::TempSettings>();
        auto engine = std::make_unique<ScriptedEngine>();
        m_engine = engine.get();
        m_state = std::make_unique<AppState>(std::move(engine));
    }

    // The state goes first, while its temporary settings still exist.
    void cleanup() { m_state.reset(); }

    // Walks one model through idle, connecting and connected. The model takes the status from the
    // engine, so no test::notify is needed. While connecting the power control is disabled, so a
    // second press cannot start anything.
    void statusTexts()
    {
        HomeViewModel model(state());
        QCOMPARE(model.statusTitle(), QStringLiteral("连接未受保护"));
        QCOMPARE(model.powerLabel(), QStringLiteral("连接"));
        QCOMPARE(model.powerLook(), QStringLiteral("idle"));
        QCOMPARE(model.statusColor(), QColor(0xFFFF8A65));
        QVERIFY(model.powerEnabled());

        m_engine->publish(ConnectionStatus::connecting());
        QCOMPARE(model.statusTitle(), QStringLiteral("正在建立安全连接…"));
        QCOMPARE(model.powerLabel(), QStringLiteral("正在连接…"));
        QVERIFY(!model.powerEnabled());
        QCOMPARE(model.statusColor(), QColor(0xFF4C8DFF));

        m_engine->publish(ConnectionStatus::connected(3, 10, 20));
        QCOMPARE(model.statusTitle(), QStringLiteral("已受保护"));
        QCOMPARE(model.powerLabel(), QStringLiteral("断开连接"));
        QCOMPARE(model.powerLook(), QStringLiteral("connected"));
        QCOMPARE(model.statusTextColor(), QColor(0xFF6FF0D8));
        QCOMPARE(model.elapsed(), QStringLiteral("00:00:03"));
    }

    // After a failed account load the connect control still reads "连接": the
    // retry is the notice card's, the press answers as while loading.
    void connectControlAfterAFailedLoad()
    {
        HomeViewModel model(state());
        test::seed(state()).loadError = QStringLiteral("网络连接失败，请检查网络后重试");
        test::notify(state());
        QCOMPARE(model.powerLabel(), QStringLiteral("连接"));
        QVERIFY(model.showNotice());
        // A retry in progress leaves the label as it is: the control shows neither the error nor
        // the loading.
        test::seed(state()).accountLoading = true;
        test::notify(state());
        QCOMPARE(model.powerLabel(), QStringLiteral("连接"));
    }

    void statisticsTickMovesOnlyTheElapsedText()
    {
        // Published before the model exists, so the step to connected, which changes far more than
        // the time, is not counted by the spies.
        m_engine->publish(ConnectionStatus::connected(1, 10, 20));
        HomeViewModel model(state());
        QSignalSpy changed(&model, &HomeViewModel::changed);
        QSignalSpy elapsed(&model, &HomeViewModel::elapsedChanged);
        // The rates change as well as the second, but changed() stays silent: emitted each second,
        // it would make everything bound to it be read again.
        m_engine->publish(ConnectionStatus::connected(2, 30, 40));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(elapsed.size(), 1);
    }

    // A page that is not shown holds its values, so nothing on it redraws;
    // shown again, it takes the newest status at once.
    void aHiddenPageHoldsItsValuesUntilShown()
    {
        m_engine->publish(ConnectionStatus::connected(1, 10, 20));
        HomeViewModel model(state());
        model.setLive(false);
        QSignalSpy changed(&model, &HomeViewModel::changed);
        QSignalSpy elapsed(&model, &HomeViewModel::elapsedChanged);
        QSignalSpy status(&model, &HomeViewModel::statusChanged);
        m_engine->publish(ConnectionStatus::connected(2, 30, 40));
        m_engine->publish(ConnectionStatus::connected(3, 50, 60));
        // A whole disconnect and reconnect passes while the page is hidden. The held status must
        // not show any of it, neither the gap nor the new session.
        m_engine->disconnect();
        m_engine->publish(ConnectionStatus::connected(4, 70, 80));
        QCOMPARE(changed.size() + elapsed.size() + status.size(), 0);
        QCOMPARE(model.elapsed(), QStringLiteral("00:00:01"));
        QCOMPARE(model.status().upRate(), std::optional<qint64>(10));

        // Four missed statuses collapse into one signal of each kind, and the values jump from the
        // first second straight to the fourth.
        model.setLive(true);
        QCOMPARE(elapsed.size(), 1);
        QCOMPARE(status.size(), 1);
        QCOMPARE(model.elapsed(), QStringLiteral("00:00:04"));
        QCOMPARE(model.status().upRate(), std::optional<qint64>(70));
        QVERIFY(model.connected());
    }

    // Without an address the line shows a waiting text and there is no banner, since nothing is
    // known yet about where the user is.
    void ipLineAndBanner()
    {
        HomeViewModel model(state());
        QCOMPARE(model.ipLine(), QStringLiteral("正在获取 IP…"));
        QVERIFY(!model.showBanner());
        // The country code is given in lower case and still has to count as mainland.
        test::seed(state()).currentIp =
            IpLocation(QStringLiteral("1.2.3.4"), QStringLiteral("中国"), QStringLiteral("cn"));
        test::notify(state());
        QCOMPARE(model.ipLine(), QStringLiteral(" 中国 · 1.2.3.4"));
        QVERIFY(model.showBanner());
        QVERIFY(model.bannerMainland());
        // The address is unchanged, so it is the connection alone that takes the banner away.
        m_engine->publish(ConnectionStatus::connected(1, 0, 0));
        QVERIFY(!model.showBanner());
    }

    void userCountryFollowsConnection()
    {
        test::seed(state()).currentIp =
            IpLocation(QStringLiteral("1.2.3.4"), QStringLiteral("日本"), QStringLiteral("JP"));
        HomeViewModel model(state());
        QCOMPARE(model.userCode(), QStringLiteral("JP"));
        m_engine->publish(ConnectionStatus::connected(1, 0, 0));
        QCOMPARE(model.userCode(), QString());  // the exit IP is the node's, not the user's
        // The home code is stored apart from the current address, so it can name the user's
        // country while connected.
        test::seed(state()).homeCode = QStringLiteral("DE");
        test::notify(state());
        QCOMPARE(model.userCode(), QStringLiteral("DE"));
    }

    // The arrival pill and the globe name the node's country in the
    // interface's language.
    void nodeCountryInTheLanguage_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("name");
        QTest::newRow("hans") << AppLang::hans << QStringLiteral("日本");
        QTest::newRow("hant") << AppLang::hant << QStringLiteral("日本");
        QTest::newRow("en") << AppLang::en << QStringLiteral("Japan");
    }
    // The node's name is Chinese in all rows; what the model returns is the country in the chosen
    // language.
    void nodeCountryInTheLanguage()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, name);
        setAppLanguage(lang);
        test::seed(state()).nodeList.append(
            node(QStringLiteral("日本 东京 01"), QStringLiteral("tls")));
        test::seed(state()).selectedNodeName = QStringLiteral("日本 东京 01");
        HomeViewModel model(state());
        // The text is kept and the language restored before comparing, because a failing QCOMPARE
        // leaves the function at once.
        const QString shown = model.nodeName();
        setAppLanguage(AppLang::hans);
        QCOMPARE(shown, name);
    }

    // With a single transport there is nothing to choose, so the row appears just when the nodes
    // offer at least two.
    void protocolRowNeedsTwoTransports()
    {
        test::seed(state()).nodeList = {node(QStringLiteral("日本 01"), QStringLiteral("reality")),
                                        node(QStringLiteral("日本 02"), QStringLiteral("reality"))};
        HomeViewModel model(state());
        QVERIFY(!model.showProtocolRow());
        test::seed(state()).nodeList.append(node(QStringLiteral("日本 03"), QStringLiteral("tls")));
        // A filter that matches none of the options is shown as it stands.
        test::seed(state()).protocolFilter = QStringLiteral("odd");
        test::notify(state());
        QVERIFY(model.showProtocolRow());
        QCOMPARE(model.protocolText(), QStringLiteral("odd"));

        // The first option covers all three nodes, the second the two "reality" ones, and the
        // third, "cdn", the one with "tls".
        const auto options = protocolOptions(state());
        QCOMPARE(options.size(), 3);
        QCOMPARE(options[0].key, QStringLiteral("auto"));
        QCOMPARE(options[0].nodeCount, 3);
        QCOMPARE(options[1].nodeCount, 2);
        QCOMPARE(options[2].key, QStringLiteral("cdn"));
        QVERIFY(options[2].badgeGrey);
        // The badge's grey must not hang on its translated text, so it is checked again in another
        // language.
        setAppLanguage(AppLang::en);
        QVERIFY(protocolOptions(state())[2].badgeGrey);
        QVERIFY(!protocolOptions(state())[0].badgeGrey);
    }

    // The protocol options come from every node's link; a statistics tick or
    // a change elsewhere in the state must not parse the links again.
    void linksAreParsedOnlyWhenTheNodesChange()
    {
        // Odd numbers get "reality" and even ones "tls", 20 nodes of each, so the protocol row has
        // its two transports.
        for (int i = 0; i < 40; ++i)
            test::seed(state()).nodeList.append(
                node(QStringLiteral("日本 %1").arg(i),
                     i % 2 ? QStringLiteral("reality") : QStringLiteral("tls")));
        HomeViewModel model(state());
        m_engine->publish(ConnectionStatus::connected(1, 10, 20));
        // Read after the model was built and the first status arrived, so the parsing that filled
        // the options is already behind it.
        const quint64 before = transportParseCount();
        // Ten statistics ticks, then a latency and a notification. None of them touches the node
        // list, so the count has to stand still.
        for (int second = 2; second < 12; ++second)
            m_engine->publish(ConnectionStatus::connected(second, 10, 20));
        test::seed(state()).latencies.insert(QStringLiteral("日本 1"), 80);
        test::notify(state());
        QCOMPARE(transportParseCount(), before);
        QVERIFY(model.showProtocolRow());

        test::seed(state()).nodeList.append(node(QStringLiteral("日本 40"), QStringLiteral("tls")));
        test::notify(state());
        QCOMPARE(model.protocolOptionList().size(), 3);
        // The 20 earlier "tls" nodes and the new one.
        QCOMPARE(protocolOptions(state())[2].nodeCount, 21);
        // The new list is read once, not once per reader.
        QVERIFY(transportParseCount() - before <= 41);
    }

    void noticeOnlyWithoutSubscription()
    {
        test::seed(state()).loadError = QStringLiteral("网络错误");
        HomeViewModel model(state());
        QVERIFY(model.showNotice());
        // Even an empty subscription counts as an account that has loaded, so the notice goes
        // although the error text is still set.
        test::seed(state()).subscription = SubscriptionInfo{};
        test::notify(state());
        QVERIFY(!model.showNotice());
    }

    // The sheet is opened with one record but follows the copy in the state, so traffic figures
    // that arrive after the session ended still reach it.
    void endedSessionFollowsTheCorrectedCopy()
    {
        SessionRecord::Fields fields;
        fields.nodeName = QStringLiteral("🇭🇰 香港 01");
        fields.duration = 61s;
        fields.downBytes = 500;
        const auto ended = SessionRecord::make(fields);
        state().setSessionRecord(ended);
        SessionSheetModel sheet(state(), ended);
        QCOMPARE(sheet.durationText(), QStringLiteral("1|分|1|秒"));
        QCOMPARE(sheet.downText(), QStringLiteral("0|KB"));
        QCOMPARE(sheet.recordNode(), QStringLiteral("香港 01"));
        // No latency was put into the record, so the sheet must say there is none and not show an
        // average of 0.
        QVERIFY(!sheet.hasAverageLatency());
        QSignalSpy changed(&sheet, &SessionSheetModel::changed);
        // Corrects the download from 500 bytes to 1500000, which is 1.43 binary megabytes. One
        // replacement gives one signal.
        state().setSessionRecord(copyWithTraffic(ended, 1500000, 0));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(sheet.downText(), QStringLiteral("1.4|MB"));
    }

    void warningFollowsTheUnproxiedAddress_data()
    {
        QTest::addColumn<QString>("homeCode");
        QTest::addColumn<bool>("mainland");
        QTest::newRow("mainland") << "cn" << true;
        QTest::newRow("elsewhere") << "JP" << false;
    }
    // The current address is in mainland China in both rows, so a sheet that judged by it would
    // fail the second row. The home address has to decide.
    void warningFollowsTheUnproxiedAddress()
    {
        QFETCH(QString, homeCode);
        QFETCH(bool, mainland);
        test::seed(state()).homeIp = IpLocation(QStringLiteral("1.2.3.4"), QString(), homeCode);
        test::seed(state()).currentIp =
            IpLocation(QStringLiteral("5.6.7.8"), QString(), QStringLiteral("CN"));
        SessionSheetModel sheet(state(), SessionRecord::make({}));
        QCOMPARE(sheet.mainland(), mainland);
        QVERIFY(sheet.warningText().startsWith(mainland ? QStringLiteral("需要")
                                                        : QStringLiteral("您处于")));
    }

    // A stop that could not put the system proxy back: the ended session's
    // sheet says so and how to restore it, until a later clean-up has.
    void warningTellsOfAProxyNotRestored()
    {
        // The sheet is not handed this store, so the outcome of the clean-up reaches it through
        // something shared by the process, not through the state.
        ProxyStoreGone store;
        SessionSheetModel sheet(state(), SessionRecord::make({}));
        QVERIFY(!sheet.proxyNotRestored());
        QSignalSpy changed(&sheet, &SessionSheetModel::changed);
        // The await helper runs the coroutine to its end. A value here is the error text of the
        // failed write.
        QVERIFY(test::await(store.clear()).has_value());
        QCOMPARE(changed.size(), 1);
        QVERIFY(sheet.proxyNotRestored());
        QVERIFY(sheet.warningText().startsWith(QStringLiteral("系统代理未能恢复")));
        // The same clean-up, now with a working store, withdraws the warning and brings the usual
        // text back.
        store.gone = false;
        QCOMPARE(test::await(store.clear()), std::nullopt);
        QVERIFY(!sheet.proxyNotRestored());
        QVERIFY(!sheet.warningText().startsWith(QStringLiteral("系统代理未能恢复")));
    }

    // Shows the sheet for a running session, where the details come from the state and the engine
    // and not from the record.
    void connectedDetails()
    {
        test::seed(state()).nodeList = {node(QStringLiteral("香港 01"), QStringLiteral("reality"))};
        test::seed(state()).selectedNodeName = QStringLiteral("香港 01");
        m_engine->publish(ConnectionStatus::connected(5, 0, 0));
        SessionRecord::Fields fields;
        fields.live = true;
        SessionSheetModel sheet(state(), SessionRecord::make(fields));
        QCOMPARE(sheet.nodeTitle(), QStringLiteral("香港 01"));
        // A missing home address gives a dash, while a missing current address gives a waiting
        // text.
        QCOMPARE(sheet.homeAddress(), QStringLiteral("—"));
        QCOMPARE(sheet.currentAddress(), QStringLiteral("正在获取…"));
        // The country is worked out from the node's name, as no address has been seeded.
        QCOMPARE(sheet.country(), QStringLiteral("香港"));
        QCOMPARE(sheet.protocol(), QStringLiteral("Reality"));
        QCOMPARE(sheet.routeModeText(), QStringLiteral("智能模式"));
        QVERIFY(!sheet.hasLatency());
        QCOMPARE(sheet.elapsed(), QStringLiteral("00:00:05"));
        // The sheet is already open; the notification alone must make the new latency appear.
        test::seed(state()).latencies.insert(QStringLiteral("香港 01"), 90);
        test::notify(state());
        QVERIFY(sheet.hasLatency());
    }
};

// A core application is enough here, since the colours checked above are plain values that need no
// display.
QTEST_GUILESS_MAIN(TestHomeViewModel)
#include "tst_homeviewmodel.moc"
