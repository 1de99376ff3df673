// The nodes page and the unlock sheet in a real window, on the application
// state signed in to the fake panel; connecting runs the stand-in core.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/Translator.h"
#include "app/base/Clock.h"
#include "app/base/CredentialStore.h"
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "engine/FakeCommands.h"
#include "engine/ProxyHttpOverrides.h"
#include "panel/PanelClient.h"
#include "support/AppStateSeed.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "support/ToastRecorder.h"
#include "ui/kit/KeyedListModel.h"
#include "ui/kit/ToastCenter.h"
#include "ui/nodes/NodesPageState.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtTest>

using namespace tovira;
using namespace std::chrono_literals;
using tovira::test::await;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;

namespace {

// The five names answerNodeList() turns into links, in this order, which is also the order the row
// lists are compared in. The first three sit under the region 亚洲, the other two outside it.
// kMarkup holds tags and an ampersand, so a text item that interprets markup would show something
// other than the name.
const QString kTokyo = QStringLiteral("日本 东京 01");
const QString kHongKong = QStringLiteral("香港 02");
const QString kSingapore = QStringLiteral("新加坡 03");
const QString kUs = QStringLiteral("美国 洛杉矶 04");
const QString kMarkup = QStringLiteral("<b>粗体</b> & <i>05</i>");
// Not among the links of answerNodeList(), so shownRows() must not contain it. The tests look for
// it under the lockedRow_ prefix instead of nodeRow_.
const QString kLockedJapan = QStringLiteral("日本 IPLC 02");

// The sheet and the toasts are siblings of the page, so the tests find all three in the one
// window. expandedChipsWrapInsideTheRow() gets the narrow layout by replacing the exact text
// "wide: true". If that line is spelt differently here, the replacement finds nothing and the wide
// page is loaded without an error.
const QByteArray kPage = R"(
import QtQuick
import Tovira
Item {
    NodesPage {
        objectName: "nodesPage"
        anchors.fill: parent
        wide: true
    }
    SheetView {
        anchors.fill: parent
    }
    ToastHost {}
}
)";

}  // namespace

// Runs the nodes page against one application state that lives through the whole run, while init()
// and cleanup() make and destroy a window around each test. Whatever a test changes in the state,
// the panel's answers, the language or the connection therefore reaches the tests after it, and
// the tests put such changes back themselves. Clicks go in through m_view; results are read from
// the items found by object name, from the list's model and from state().
class TestNodesPageWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // favouriteSurvivesARestart() takes the path of the settings file from here to open the same
    // file with a second store.
    std::unique_ptr<test::TempSettings> m_settings;
    std::unique_ptr<FakeCommands> m_commands;
    FakePanel m_panel;
    QTcpServer m_reachable;  // answers every probe at once
    // The items belong to this window. Replacing or resetting it leaves each QQuickItem pointer
    // taken before dangling, so tests that build another window look their items up again.
    std::unique_ptr<test::QmlWindow> m_view;

    AppState& state() { return AppState::instance(); }

    // Builds the link of one node. Only the port tells a reachable node from an unreachable one:
    // the listening server's port, or port 9 on the loopback address, which
    // firstTabShowsTheSweptList() expects to end as latency -1. The name travels as the URL
    // fragment and is percent-encoded because it holds blanks, Chinese characters and, in kMarkup,
    // tags.
    QString link(const QString& name, bool reachable = true) const
    {
        const quint16 port = reachable ? m_reachable.serverPort() : 9;
        // The name is filled in last on purpose: its escapes look like place markers to
        // QString::arg(). A blank becomes %20, for example, and an arg() call after it could
        // replace part of the name.
        return QStringLiteral("trojan://secret@127.0.0.1:%1?sni=localhost#%2")
            .arg(port)
            .arg(QString::fromUtf8(QUrl::toPercentEncoding(name)));
    }

    // Tests also use this to show that something is absent: a null result is how they see that the
    // sheet has closed or that an option was not offered.
    QQuickItem* item(const QString& name) const { return m_view->item(name); }

    // The node rows the list shows, read from the model behind it.
    QStringList shownRows() const
    {
        // A list view makes items only for the rows near its visible part, so counting items would
        // miss rows further down. The model holds them all. Region headers are rows of the same
        // model and are left out by their kind.
        auto* model = qobject_cast<KeyedListModel*>(
            item(QStringLiteral("nodeList"))->property("model").value<QObject*>());
        QStringList names;
        for (int i = 0; i < model->count(); ++i) {
            if (model->valueAt(i, QStringLiteral("kind")).toString() == QLatin1String("node"))
                names.append(model->valueAt(i, QStringLiteral("name")).toString());
        }
        return names;
    }

    // Scrolls the list to its end, where the locked nodes are.
    void scrollToEnd()
    {
        QQuickItem* list = item(QStringLiteral("nodeList"));
        // A list view estimates originY and contentHeight from the rows it has made so far.
        // Scrolling down makes more rows and can move the end, so the end is worked out anew in
        // each round. With originY 0, contentHeight 1000, bottomMargin 20 and height 600 it is
        // 420. The maximum keeps the list from being moved back up when the computed end lies
        // above the current position.
        for (int i = 0; i < 3; ++i) {
            const qreal end = list->property("originY").toReal() +
                              list->property("contentHeight").toReal() +
                              list->property("bottomMargin").toReal() - list->height();
            list->setProperty("contentY", std::max(end, list->property("contentY").toReal()));
            QTest::qWait(50);
        }
        QTRY_VERIFY(list->property("atYEnd").toBool());
    }

    void typeSearch(const QString& text)
    {
        QQuickItem* field = item(QStringLiteral("nodeSearchField"));
        QVERIFY(field);
        // The keystrokes go to whichever item has the focus, so the click and the wait for the
        // focus must come before the typing.
        m_view->click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        field->setProperty("text", QString());
        m_view->typeText(text);
    }

    void clearSearch()
    {
        QQuickItem* field = item(QStringLiteral("nodeSearchField"));
        m_view->click(field);
        // Twelve is more than any text these tests type: "netflix" needs seven. The surplus
        // keystrokes land on an empty field and change nothing. A longer search text would need a
        // higher count.
        for (int i = 0; i < 12; ++i) m_view->key(Qt::Key_Backspace);
        QTRY_COMPARE(field->property("text").toString(), QString());
    }

    // The sheet has slid fully into the window.
    void waitForSheet()
    {
        QTRY_VERIFY(item(QStringLiteral("unlockSheet")));
        // The sheet counts as in place when the lower edge of its "later" button is no deeper than
        // the window's height, with half a pixel allowed for rounding. The macro evaluates the
        // whole expression again on each try, so the button is looked up afresh and may be missing
        // at first. The clicks that follow aim at positions in the window and would miss a button
        // that is still sliding.
        QTRY_VERIFY([this] {
            QQuickItem* later = item(QStringLiteral("unlockLater"));
            return later && later->mapToScene(QPointF(0, later->height())).y() <=
                                m_view->window()->height() + 0.5;
        }());
        QTest::qWait(100);
    }

    // An empty string stands for no toast, which is how the favourites test checks that a click on
    // the star stays silent.
    QString toastText() const
    {
        QQuickItem* text = item(QStringLiteral("toastText"));
        return text ? text->property("text").toString() : QString();
    }

    // Gives the panel a subscription of five links, one per line and the whole in Base64. Only
    // kMarkup is unreachable. Tests that call setDefaultAnswers() call this straight after it and
    // before the next refresh, so that the account comes back with these five nodes.
    void answerNodeList()
    {
        const QStringList links{link(kTokyo), link(kHongKong), link(kSingapore), link(kUs),
                                link(kMarkup, false)};
        m_panel.setAnswer(FakePanel::apiPath(QStringLiteral("/client/subscribe")),
                          FakeAnswer::raw(links.join(QLatin1Char('\n')).toUtf8().toBase64(), 200,
                                          "text/plain; charset=utf-8"));
    }

private slots:
    // Prepares what all tests share, and the order matters. The home directories are redirected
    // before state() is first used here, and the reachable server listens before answerNodeList()
    // writes its port into the links, because a server that is not listening reports port 0.
    // Language, home country and sign-in are set before the settings and the account are loaded.
    void initTestCase()
    {
        ProxyHttpOverrides::install();
        Clock::instance().setTimeScale(0.2);
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("TOVIRA_XRAY_DIR",
                (qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/xray-core")).toUtf8());
        qputenv("TOVIRA_FAKE_CORE_LOG", m_home.filePath(QStringLiteral("core.log")).toUtf8());
        m_settings = std::make_unique<test::TempSettings>();
        m_commands = std::make_unique<FakeCommands>();
        QVERIFY(m_reachable.listen(QHostAddress::LocalHost));
        QVERIFY(m_panel.listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel.baseAddress().toUtf8());

        answerNodeList();
        await(panelClient().setAuthToken(QStringLiteral("token-1")));
        test::seed(state()).systemLocaleName = QStringLiteral("en_US");
        test::seed(state()).homeCode = QStringLiteral("US");
        await(state().loadSettings());
        await(state().refreshAccount());
        QVERIFY2(!state().loadError(), qPrintable(state().loadError().value_or(QString())));
        // The tests below rely on these five nodes, and several wait for the list to return to
        // five rows before they end.
        QCOMPARE(state().nodeList().size(), 5);
        QTRY_VERIFY(!state().nodeStatuses().isEmpty());
        state().setMainTab(MainTab::Nodes);
    }

    void init()
    {
        m_view = std::make_unique<test::QmlWindow>(QSize(1100, 900));
        QVERIFY2(m_view->loadData(kPage), qPrintable(m_view->errors()));
        // Opening the tab with untested nodes runs the latency sweep.
        QTRY_VERIFY(!state().latencies().isEmpty());
        // The two waits belong together. pingingAll() is also false before a sweep has started, so
        // only after the first results have been seen does this one mean that the sweep is over.
        QTRY_VERIFY(!state().pingingAll());
    }

    void cleanup()
    {
        // The window goes before the check for QML warnings, so warnings raised while the page is
        // being torn down count as well. The toast center is a separate instance that outlives the
        // window, so a toast still showing has to be hidden by hand or the next test could read
        // its text.
        m_view.reset();
        ToastCenter::instance().hide();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void cleanupTestCase()
    {
        test::seed(state()).stopRequested = true;
        await(state().connectionEngine().disconnect());
    }

    void firstTabShowsTheSweptList()
    {
        QCOMPARE(shownRows(), (QStringList{kTokyo, kHongKong, kSingapore, kUs, kMarkup}));
        // The result of the link to port 9. It is also the one timeout that makes the help item
        // below report anyTimeout.
        QCOMPARE(state().latencies().value(kMarkup), -1);
        QVERIFY(item(QStringLiteral("timeoutHelp"))->property("anyTimeout").toBool());
        // A name holding markup is shown as typed.
        QQuickItem* row = item(QStringLiteral("nodeRow_") + kMarkup);
        QQuickItem* name = nullptr;
        for (QQuickItem* child : row->findChildren<QQuickItem*>(QStringLiteral("nodeName")))
            name = child;
        QVERIFY(name);
        // QVERIFY returned when it is null; the analyzer cannot see that.
        // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
        QCOMPARE(name->property("text").toString(), kMarkup);
        // The text property reads the same whether or not the item interprets the tags, so
        // comparing it is not enough. The plain text format is what proves that the tags are drawn
        // as characters.
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(item(QStringLiteral("tierPillCaption"))->property("text").toString(),
                 QStringLiteral("标准 VIP · 可用 5/8"));
    }

    // The list opens at its top, the title and the search field in view,
    // also when the account arrives after the page was made.
    void opensAtItsTop_data()
    {
        QTest::addColumn<bool>("loadAfter");
        QTest::newRow("loaded before") << false;
        QTest::newRow("loaded after") << true;
    }
    void opensAtItsTop()
    {
        QFETCH(bool, loadAfter);
        if (loadAfter) {
            // Makes the window while the state has no nodes, lets it lay itself out for 100 ms and
            // only then brings the account back through a refresh. The list thus grows under a
            // finished page, which is when it could end up scrolled away from its top. The copied
            // list only serves to check that as many nodes returned.
            m_view.reset();
            const QList<NodeInfo> nodes = state().nodeList();
            test::seed(state()).nodeList.clear();
            test::notify(state());
            m_view = std::make_unique<test::QmlWindow>(QSize(1280, 860));
            QVERIFY2(m_view->loadData(kPage), qPrintable(m_view->errors()));
            QTest::qWait(100);
            await(state().refreshAccount());
            QCOMPARE(state().nodeList().size(), nodes.size());
            QTRY_VERIFY(!state().pingingAll());
        }
        QQuickItem* list = item(QStringLiteral("nodeList"));
        // A fixed wait, because the position may be right at first and change with a later layout
        // pass. A retrying check would stop at the first good value.
        QTest::qWait(300);
        // At rest at the top, a list with a top margin stands that margin before its origin: with
        // originY 0 and topMargin 16, contentY is -16. The origin itself need not be 0 in a list
        // view, hence the subtraction.
        QCOMPARE(list->property("contentY").toReal(),
                 list->property("originY").toReal() - list->property("topMargin").toReal());
        QQuickItem* pill = item(QStringLiteral("tierPill"));
        QQuickItem* search = item(QStringLiteral("nodeSearchField"));
        QVERIFY(pill && search);
        // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): as above
        QVERIFY(pill->mapToScene(QPointF(0, 0)).y() >= 0);
        QVERIFY(search->mapToScene(QPointF(0, 0)).y() >= pill->mapToScene(QPointF(0, 0)).y());
        QVERIFY(search->mapToScene(QPointF(0, 0)).y() < 200);
    }

    void searchByCountryAndService()
    {
        typeSearch(QStringLiteral("日本"));
        QTRY_COMPARE(shownRows(), QStringList{kTokyo});
        QVERIFY(item(QStringLiteral("lockedRow_") + kLockedJapan));
        QVERIFY(!item(QStringLiteral("lockedRow_香港 IPLC 01")));

        clearSearch();
        // None of the five names contains this word. The rows are found through the services in
        // their statuses, and the lower case typed here still matches. The count in the title
        // follows the search, so it reads 3 and not 5.
        typeSearch(QStringLiteral("netflix"));
        QTRY_COMPARE(shownRows(), (QStringList{kTokyo, kHongKong, kUs}));
        QCOMPARE(item(QStringLiteral("shownCount"))->property("text").toString(),
                 QStringLiteral("可用节点 · 3"));
        clearSearch();
        QTRY_COMPARE(shownRows().size(), 5);
    }

    // The chip number is the position that ends the object name, as in filterChip2. The column
    // "locked" tells whether the link to unlock everything is visible, which only the first
    // filter, 全部, allows. The last row expects no nodes because eachFilter() empties the
    // favourites first.
    void eachFilter_data()
    {
        QTest::addColumn<int>("chip");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("locked");
        QTest::newRow("全部") << 0 << QStringList{kTokyo, kHongKong, kSingapore, kUs, kMarkup}
                              << true;
        QTest::newRow("免费") << 1 << QStringList{kHongKong} << false;
        QTest::newRow("流媒体") << 2 << QStringList{kTokyo, kHongKong, kSingapore, kUs} << false;
        QTest::newRow("独享") << 3 << QStringList{} << false;
        QTest::newRow("收藏") << 4 << QStringList{} << false;
    }

    // Every filter shows its whole label at the size of the others, in each
    // language and in the narrow window: 14 in Chinese, no less than 12 where
    // an English word needs the room.
    void filterLabelsFitAtOneSize_data()
    {
        QTest::addColumn<int>("lang");
        QTest::newRow("hans") << int(AppLang::hans);
        QTest::newRow("hant") << int(AppLang::hant);
        QTest::newRow("en") << int(AppLang::en);
    }
    void filterLabelsFitAtOneSize()
    {
        QFETCH(int, lang);
        installAppTranslator();
        setAppLanguage(AppLang(lang));
        m_view = std::make_unique<test::QmlWindow>(QSize(420, 860));
        const bool loaded = m_view->loadData(kPage);
        // The language goes back to Chinese before the first check that can return early, so a
        // failed load cannot leave the other tests in another language.
        setAppLanguage(AppLang::hans);
        QVERIFY2(loaded, qPrintable(m_view->errors()));
        std::optional<qreal> size;
        for (int chip = 0; chip < 5; ++chip) {
            QQuickItem* label = item(QStringLiteral("filterChip") + QString::number(chip))
                                    ->findChild<QQuickItem*>(QStringLiteral("filterChipLabel"));
            QVERIFY(label);
            const QString text = label->property("text").toString();
            const qreal pixels = label->property("font").value<QFont>().pixelSize();
            // The first chip sets the size the other four are compared with. In English this lets
            // the common size be any value from 12 up, while in Chinese it must be exactly 14.
            if (!size)
                size = pixels;
            QCOMPARE(pixels, *size);
            if (AppLang(lang) == AppLang::en)
                QVERIFY(pixels >= 12);
            else
                QCOMPARE(pixels, 14.0);
            // The implicit width is the room the whole text asks for, the width is the room it was
            // given. Together with the check for truncation this shows that no label is cut short.
            QVERIFY2(label->implicitWidth() <= label->width(), qPrintable(text));
            QVERIFY2(!label->property("truncated").toBool(), qPrintable(text));
        }
    }

    // In English the dedicated filter reads as the rows' pills do.
    void englishDedicatedFilter()
    {
        installAppTranslator();
        setAppLanguage(AppLang::en);
        // A failing QVERIFY returns from the function at once. The guard restores the language on
        // that way out too.
        auto restore = qScopeGuard([] { setAppLanguage(AppLang::hans); });
        m_view = std::make_unique<test::QmlWindow>(QSize(420, 860));
        QVERIFY2(m_view->loadData(kPage), qPrintable(m_view->errors()));
        QQuickItem* label = item(QStringLiteral("filterChip3"))
                                ->findChild<QQuickItem*>(QStringLiteral("filterChipLabel"));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), QStringLiteral("Dedicated"));
    }

    // In the narrow window a row's expanded streaming chips wrap inside the
    // row: every one is seen whole, and the fold chip is there to fold them.
    void expandedChipsWrapInsideTheRow()
    {
        // The panel's later status answers keep the five services too.
        const QStringList services{QStringLiteral("Netflix"), QStringLiteral("YouTube Premium"),
                                   QStringLiteral("Disney+"), QStringLiteral("ChatGPT"),
                                   QStringLiteral("TikTok")};
        const QJsonObject tokyo{{QStringLiteral("name"), kTokyo},
                                {QStringLiteral("online"), 86},
                                {QStringLiteral("load"), 72},
                                {QStringLiteral("unlock"), QJsonArray::fromStringList(services)},
                                {QStringLiteral("free"), false},
                                {QStringLiteral("locked"), false}};
        // The statuses come from the panel's answer and not from a seeded value, since a later
        // status request would replace a seeded one.
        m_panel.setAnswer(FakePanel::apiPath(QStringLiteral("/tovira/nodes")),
                          FakeAnswer::data(QJsonArray{tokyo}));
        // Runs however the test ends. The default answers come first, then the five links again,
        // and the refresh last, so that it fetches the restored statuses and not the single one of
        // this test.
        const auto restore = qScopeGuard([this] {
            m_panel.setDefaultAnswers();
            answerNodeList();
            await(state().refreshNodeStatuses());
        });
        await(state().refreshNodeStatuses());
        QCOMPARE(state().nodeStatuses().find(kTokyo)->unlock, services);
        m_view = std::make_unique<test::QmlWindow>(QSize(420, 860));
        QVERIFY2(m_view->loadData(QByteArray(kPage).replace("wide: true", "wide: false")),
                 qPrintable(m_view->errors()));
        QQuickItem* row = item(QStringLiteral("nodeRow_") + kTokyo);
        QVERIFY(row);
        auto* chips = row->findChild<QQuickItem*>(QStringLiteral("nodeStreamingChips"));
        QVERIFY(chips);
        auto* toggle = chips->findChild<QQuickItem*>(QStringLiteral("streamingToggle"));
        QVERIFY(toggle);
        // Five services with two shown leave three folded, hence "+3". The same label must come
        // back after the second click below.
        QTRY_COMPARE(chips->property("toggleLabel").toString(), QStringLiteral("+3"));

        m_view->click(toggle);
        QTRY_COMPARE(chips->property("toggleLabel").toString(), QStringLiteral("收起"));
        // Each chip and the fold chip lie inside the row and inside the chips'
        // clip, once the row has grown to hold them.
        const auto inside = [&](QStringList* out) {
            // Row, clip and chips have different parents, so their boxes can be compared only
            // after all are mapped to scene coordinates. Each chip that sticks out adds a line
            // with its numbers, which becomes the failure message.
            const QRectF rowBox = row->mapRectToScene(row->boundingRect());
            const QRectF clipBox = chips->mapRectToScene(chips->boundingRect());
            int shown = 0;
            for (QQuickItem* chip : toggle->parentItem()->childItems()) {
                // The repeater has no size of its own.
                if (!chip->isVisible() || chip->boundingRect().isEmpty())
                    continue;
                ++shown;
                const QRectF box = chip->mapRectToScene(chip->boundingRect());
                if (!rowBox.contains(box) || !clipBox.contains(box)) {
                    out->append(QStringLiteral("%1,%2 %3x%4 outside row %5,%6 %7x%8 clip %9x%10")
                                    .arg(box.x())
                                    .arg(box.y())
                                    .arg(box.width())
                                    .arg(box.height())
                                    .arg(rowBox.x())
                                    .arg(rowBox.y())
                                    .arg(rowBox.width())
                                    .arg(rowBox.height())
                                    .arg(clipBox.width())
                                    .arg(clipBox.height()));
                }
            }
            // Five services and the fold chip make six. Without this count the check would pass
            // while no chip is shown at all, as no box would then lie outside.
            if (shown != 6)
                out->append(QStringLiteral("%1 chips shown").arg(shown));
            return out->isEmpty();
        };
        QStringList outside;
        // The expression runs again on every try, and the comma operator clears the list first.
        // The message therefore holds the findings of the last try alone.
        QTRY_VERIFY2((outside.clear(), inside(&outside)), qPrintable(outside.join(u'\n')));

        m_view->click(toggle);
        QTRY_COMPARE(chips->property("toggleLabel").toString(), QStringLiteral("+3"));
        QCOMPARE(chips->property("expanded").toBool(), false);
    }

    void eachFilter()
    {
        QFETCH(int, chip);
        QFETCH(QStringList, rows);
        QFETCH(bool, locked);
        // The favourites live in the shared state. Emptying them here makes the last row of the
        // table independent of which tests ran before.
        test::seed(state()).favoriteNames.clear();
        test::notify(state());
        m_view->click(item(QStringLiteral("filterChip") + QString::number(chip)));
        QTRY_COMPARE(shownRows(), rows);
        QCOMPARE(item(QStringLiteral("unlockAllLink"))->isVisible(), locked);
        QQuickItem* noMatch = item(QStringLiteral("noMatchText"));
        QCOMPARE(noMatch->isVisible(), rows.isEmpty());
        if (chip == 4)
            QCOMPARE(noMatch->property("text").toString(),
                     QStringLiteral("还没有收藏节点\n长按节点或点星标即可收藏"));
        m_view->click(item(QStringLiteral("filterChip0")));
        QTRY_COMPARE(shownRows().size(), 5);
    }

    void foldingARegion()
    {
        QQuickItem* asia = item(QStringLiteral("regionHeader_亚洲"));
        QVERIFY(asia);
        m_view->click(asia, QPointF(40, asia->height() / 2));
        QTRY_COMPARE(shownRows(), (QStringList{kUs, kMarkup}));
        QVERIFY(item(QStringLiteral("regionHeader_亚洲"))->isVisible());
        // The header is looked up again, as the list may have made a new item for it when the rows
        // changed.
        m_view->click(item(QStringLiteral("regionHeader_亚洲")), QPointF(40, 10));
        QTRY_COMPARE(shownRows().size(), 5);
    }

    void favouriteSurvivesARestart()
    {
        QQuickItem* row = item(QStringLiteral("nodeRow_") + kSingapore);
        QQuickItem* star = row->findChild<QQuickItem*>(QStringLiteral("favoriteStar"));
        m_view->click(star);
        QTRY_COMPARE(state().favoriteNames(), QStringList{kSingapore});
        QCOMPARE(toastText(), QString());

        // Long press on another row: the favourite with its toast.
        QQuickItem* us = item(QStringLiteral("nodeRow_") + kUs);
        m_view->press(us, QPointF(60, us->height() / 2));
        // The button is still held down here: the long press takes effect during the hold, not on
        // release. The release after it must not undo the favourite, and the toast is the
        // difference from a click on the star.
        QTRY_COMPARE(state().favoriteNames(), (QStringList{kSingapore, kUs}));
        m_view->release(us, QPointF(60, us->height() / 2));
        QTRY_COMPARE(toastText(), QStringLiteral("已收藏"));

        // A new start reads the stored list from the file.
        m_view.reset();
        // A second store opened on the same file can know only what was really written to it. The
        // favourites read that way replace those in the state, so the rows under the favourites
        // filter further down come from the file.
        const QString file = m_settings->settingsFile();
        SettingsStore::setInstance(
            std::make_unique<SettingsStore>(file, std::make_unique<MemoryCredentialStore>()));
        const auto stored = AppState::readFavorites(SettingsStore::instance());
        QVERIFY(stored);
        test::seed(state()).favoriteNames = *stored;
        test::notify(state());
        m_view = std::make_unique<test::QmlWindow>(QSize(1100, 900));
        QVERIFY2(m_view->loadData(kPage), qPrintable(m_view->errors()));
        m_view->click(item(QStringLiteral("filterChip4")));
        QTRY_COMPARE(shownRows(), (QStringList{kSingapore, kUs}));
        m_view->click(item(QStringLiteral("filterChip0")));
        test::seed(state()).favoriteNames.clear();
        test::notify(state());
    }

    void lockedNodeSheetLandsOnThePlansTab()
    {
        // Starts from the other plans tab, so that ending on tab 0 shows that the sheet's button
        // switched it.
        state().setPlansTab(1);
        scrollToEnd();
        QQuickItem* locked = item(QStringLiteral("lockedRow_") + kLockedJapan);
        QVERIFY(locked);
        m_view->click(locked);
        waitForSheet();
        QTRY_COMPARE(item(QStringLiteral("unlockTitle"))->property("text").toString(),
                     QStringLiteral("解锁「日本 IPLC 02」"));
        // 重度 VIP (the only level above) and the exclusive lines.
        QVERIFY(item(QStringLiteral("unlockOption1")));
        QVERIFY(!item(QStringLiteral("unlockOption2")));
        QQuickItem* action = item(QStringLiteral("unlockActionLabel"));
        QCOMPARE(action->property("text").toString(), QStringLiteral("开通重度 VIP · ¥15.99/月"));

        m_view->click(item(QStringLiteral("unlockAction")));
        QTRY_VERIFY(!item(QStringLiteral("unlockSheet")));
        QCOMPARE(state().mainTab(), MainTab::Plans);
        QCOMPARE(state().plansTab(), 0);
        QCOMPARE(state().preselectedPlanId(), 3);
        // The preselected plan and the main tab belong to the shared state and are put back for
        // the tests that follow. exclusiveChoiceLandsOnTheExclusiveTab() checks that no plan is
        // preselected.
        test::seed(state()).preselectedPlanId.reset();
        state().setMainTab(MainTab::Nodes);
    }

    void exclusiveChoiceLandsOnTheExclusiveTab()
    {
        scrollToEnd();
        m_view->click(item(QStringLiteral("lockedRow_") + kLockedJapan));
        waitForSheet();
        m_view->click(item(QStringLiteral("unlockOption1")));
        // Choosing the second option changes what the button says and does. Waiting for the new
        // label makes sure the choice has arrived before the button is clicked. This way out sets
        // the exclusive tab and preselects no plan.
        QTRY_COMPARE(item(QStringLiteral("unlockActionLabel"))->property("text").toString(),
                     QStringLiteral("查看独享线路"));
        m_view->click(item(QStringLiteral("unlockAction")));
        QTRY_COMPARE(state().plansTab(), 1);
        QCOMPARE(state().mainTab(), MainTab::Plans);
        QVERIFY(!state().preselectedPlanId());
        state().setMainTab(MainTab::Nodes);
    }

    void laterClosesWithoutChange()
    {
        scrollToEnd();
        m_view->click(item(QStringLiteral("unlockAllLink")));
        waitForSheet();
        m_view->click(item(QStringLiteral("unlockLater")));
        QTRY_VERIFY(!item(QStringLiteral("unlockSheet")));
        QCOMPARE(state().mainTab(), MainTab::Nodes);
        QVERIFY(state().connectionEngine().status().state() != QLatin1String("CONNECTED"));
    }

    // Connected: the latency test is refused, and choosing another node
    // restarts the connection once, within the same session.
    void whileConnected()
    {
        test::seed(state()).selectedNodeName = kTokyo;
        // The task yields an error text or nothing, so an empty result means that the connect was
        // accepted. The status and the live session record may follow later and are waited for.
        QVERIFY(!await(state().requestConnect()));
        QTRY_COMPARE(state().lastStatus(), QStringLiteral("CONNECTED"));
        QTRY_VERIFY(state().sessionRecord() && state().sessionRecord()->live());
        const auto probes = state().latencies();

        m_view->click(item(QStringLiteral("latencyTestButton")));
        QTRY_COMPARE(toastText(), QStringLiteral("请先断开连接再测速"));
        QVERIFY(!state().pingingAll());

        QList<SessionRecord> records;
        // Ends the connection with this function, however it returns: the
        // state outlives the test and would append to a list that is gone.
        QObject recording;
        connect(&state(), &AppState::sessionRecordChanged, &recording, [&] {
            if (state().sessionRecord())
                records.append(*state().sessionRecord());
        });
        QQuickItem* us = item(QStringLiteral("nodeRow_") + kUs);
        m_view->click(us, QPointF(60, us->height() / 2));
        QCOMPARE(state().selectedNodeName(), kUs);
        QTRY_COMPARE(records.size(), 1);
        QVERIFY(records.first().live());
        QCOMPARE(records.first().nodeName(), kUs);
        QTRY_COMPARE(state().lastStatus(), QStringLiteral("CONNECTED"));
        // The wait above ends at the first record. These 300 ms give a second restart the time to
        // show up, and the count must still be one.
        QTest::qWait(300);
        QCOMPARE(records.size(), 1);
        // Recording ends before the connection is closed, so the record that changes with the
        // disconnect is not added to the list.
        disconnect(&state(), &AppState::sessionRecordChanged, &recording, nullptr);

        // Set before the disconnect, so that the request to stop is already in the state while the
        // engine closes the connection.
        test::seed(state()).stopRequested = true;
        await(state().connectionEngine().disconnect());
        QTRY_COMPARE(state().lastStatus(), QStringLiteral("DISCONNECTED"));
    }

    // With the account loaded, a refresh the panel refuses says so, as home's
    // does, and the list stays.
    void aFailedRefreshShowsItsFailure()
    {
        test::ToastRecorder toasts;
        // The account is loaded again for the tests after this one.
        const auto restore = qScopeGuard([this] {
            m_panel.setDefaultAnswers();
            answerNodeList();
            await(state().refreshAccount());
            ToastCenter::instance().hide();
        });
        // Only the subscription request fails; the other answers stay as they were. The toast must
        // carry the same text as loadError(), exactly once, and the five nodes loaded earlier must
        // still be there.
        m_panel.setAnswer(FakePanel::apiPath(QStringLiteral("/user/getSubscribe")),
                          FakeAnswer::fail(QStringLiteral("服务暂不可用"), 500));
        auto* page = item(QStringLiteral("nodesPage"))->findChild<NodesPageState*>();
        QVERIFY(page);
        page->refresh();
        QTRY_VERIFY(!page->isRefreshing());
        QVERIFY(state().loadError().has_value());
        QTRY_COMPARE(toasts.texts(), QStringList{*state().loadError()});
        QCOMPARE(state().nodeList().size(), 5);
    }
};

// A main with a GUI application, since every test opens a real window.
QTEST_MAIN(TestNodesPageWindow)
#include "tst_nodespage_window.moc"
