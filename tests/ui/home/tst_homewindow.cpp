// The home pages in the program's real window, signed in to the fake panel:
// the compact sheet's gestures, and the connection result sheets clicked
// control by control in the wide and the narrow window.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "engine/ConnectionEngine.h"
#include "engine/FakeCommands.h"
#include "panel/PanelClient.h"
#include "support/AppStateSeed.h"
#include "support/QmlWindow.h"
#include "support/ShellTestBed.h"
#include "support/TestSupport.h"
#include "ui/home/HomeActions.h"
#include "ui/home/HomeCardsModel.h"
#include "ui/home/RegionEntry.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ToastCenter.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QWheelEvent>
#include <QtTest>

using namespace tovira;
using namespace std::chrono_literals;
using tovira::test::FakePanel;
using tovira::test::QmlWindow;

namespace {

const QString kSubscribe = FakePanel::apiPath(QStringLiteral("/user/getSubscribe"));

// Each ended session lasts a little longer than the one before, so that none
// counts as the corrected copy of the last.
SessionRecord endedRecord()
{
    static int seconds = 60;
    return SessionRecord::make({.live = false,
                                .nodeName = QStringLiteral("日本 东京 01"),
                                .duration = std::chrono::seconds(++seconds),
                                .averageLatency = -1,
                                .upBytes = 1'500'000,
                                .downBytes = 150'000'000});
}

SessionRecord liveRecord()
{
    return SessionRecord::make({.live = true, .nodeName = QStringLiteral("日本 东京 01")});
}

}  // namespace

class TestHomeWindow : public QObject {
    Q_OBJECT

    test::ShellTestBed m_bed;
    std::unique_ptr<QmlWindow> m_view;

    AppState& state() { return AppState::instance(); }
    QQuickItem* item(const QString& name) const { return m_view->item(name); }

    void open(QSize size) { m_bed.openMainShell(m_view, size); }

    void drag(QPoint from, QPoint to, int steps = 12)
    {
        QTest::mousePress(m_view->window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(m_view->window(), from + (to - from) * i / steps, 16);
        QTest::mouseRelease(m_view->window(), Qt::LeftButton, {}, to, 16);
    }

    void wheel(QPoint at, int angle)
    {
        QWheelEvent event(QPointF(at), QPointF(m_view->window()->mapToGlobal(at)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view->window(), &event);
    }

    // A point of the compact home sheet's handle strip, in window coordinates.
    QPoint sheetTop() const
    {
        QQuickItem* sheet = item(QStringLiteral("homeSheet"));
        return sheet->mapToScene(QPointF(sheet->width() / 2, 8)).toPoint();
    }

    // Every item of that name in the window's visual tree.
    QList<QQuickItem*> itemsNamed(const QString& name) const
    {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{m_view->window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (next->objectName() == name)
                found << next;
            pending << next->childItems();
        }
        return found;
    }

    // The shown one of the items of that name (a page can hold a hidden twin).
    QQuickItem* shownItem(const QString& name) const
    {
        for (QQuickItem* found : itemsNamed(name))
            if (found->isVisible())
                return found;
        return nullptr;
    }

    // The shown texts under `root` that are cut short or stand out of it.
    static QStringList cutTexts(QQuickItem* root)
    {
        const QRectF bounds = root->mapRectToScene(QRectF(0, 0, root->width(), root->height()));
        QStringList cut;
        QList<QQuickItem*> pending{root};
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeLast();
            if (!next->isVisible() || next->opacity() == 0)
                continue;
            pending << next->childItems();
            const QString text = next->property("text").toString();
            if (!next->inherits("QQuickText") || text.isEmpty())
                continue;
            const QRectF box = next->mapRectToScene(QRectF(0, 0, next->width(), next->height()));
            if (next->property("truncated").toBool())
                cut << text + QStringLiteral(" (cut)");
            else if (!bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
                cut << text + QStringLiteral(" (outside)");
        }
        return cut;
    }

    qreal sheetHeight() const { return item(QStringLiteral("homeSheet"))->height(); }
    // The page the sheet stands on (the window less the tab bar).
    qreal pageHeight() const { return item(QStringLiteral("homeSheet"))->parentItem()->height(); }

    // Opens the result sheet for a record and waits until it has slid in.
    QQuickItem* showSheet(const SessionRecord& record, const QString& name)
    {
        state().setSessionRecord(record);
        QQuickItem* sheet = nullptr;
        if (!test::waitFor([&] { return (sheet = item(name)) != nullptr; }))
            return nullptr;
        return sheet;
    }

    // Clicks a control of the open sheet as a user would: once it can be hit.
    void clickControl(const QString& name)
    {
        QQuickItem* control = item(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(m_view->waitUntilClickable(control), qPrintable(name));
        const QRectF box =
            control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
        QVERIFY2(box.bottom() <= m_view->window()->height() + 0.5,
                 qPrintable(name + QStringLiteral(" lies below the window")));
        m_view->click(control);
    }

    // The data rows of a test run in the wide and in the narrow window.
    static void addWindowSizes()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide, default size") << QSize(1180, 780);
        QTest::newRow("narrow") << QSize(420, 860);
    }

private slots:
    void initTestCase() { QVERIFY(m_bed.setUpSignedIn()); }

    void cleanup()
    {
        m_view.reset();
        state().setSessionRecord(std::nullopt);
        setAppLanguage(AppLang::hans);
        ToastCenter::instance().hide();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void pullPastTheThresholdRefreshesOnce()
    {
        open({420, 860});
        const qreal rest = sheetHeight();
        QVERIFY(rest > 300);
        const int before = m_bed.panel.requestCount(kSubscribe);

        // A pull that lowers the sheet to its smallest size and stops short of
        // the threshold only moves the sheet.
        const QPoint top = sheetTop();
        const qreal page = pageHeight();
        QCOMPARE(rest, 0.4 * page);
        const int toSmallest = int(rest - 0.18 * page);
        drag(top, top + QPoint(0, toSmallest + 30));
        QTest::qWait(300);
        QCOMPARE(m_bed.panel.requestCount(kSubscribe), before);
        QTRY_COMPARE(sheetHeight(), 0.18 * page);

        // From the smallest size, a pull past the threshold refreshes once.
        drag(sheetTop(), sheetTop() + QPoint(0, 90));
        QTRY_COMPARE(m_bed.panel.requestCount(kSubscribe), before + 1);
        QTRY_VERIFY(!state().accountLoading());
        QTest::qWait(200);
        QCOMPARE(m_bed.panel.requestCount(kSubscribe), before + 1);
        QCOMPARE(sheetHeight(), 0.18 * page);

        // And in one drag from rest.
        drag(sheetTop(), sheetTop() - QPoint(0, int(0.22 * page)));
        QTRY_COMPARE(sheetHeight(), 0.4 * page);
        drag(sheetTop(), sheetTop() + QPoint(0, toSmallest + 100), 20);
        QTRY_COMPARE(m_bed.panel.requestCount(kSubscribe), before + 2);
    }

    void wheelScrollsTheSheetAtRest()
    {
        open({420, 860});
        QQuickItem* column = item(QStringLiteral("homeSheetColumn"));
        QQuickItem* viewport = item(QStringLiteral("homeSheetViewport"));
        QVERIFY(column && viewport);
        const qreal page = pageHeight();
        QVERIFY2(column->height() > viewport->height(), "the cards fit the sheet at rest");
        const qreal top = column->y();
        const QPoint inside = viewport->mapToScene(QPointF(viewport->width() / 2, 60)).toPoint();
        for (int i = 0; i < 4; ++i) wheel(inside, -120);
        QTRY_VERIFY(column->y() < top - 100);
        // The sheet stayed where it was.
        QCOMPARE(sheetHeight(), 0.4 * page);
        // Far down, the last card is reached and no further.
        for (int i = 0; i < 40; ++i) wheel(inside, -120);
        QTRY_VERIFY(column->y() + column->height() <= viewport->height() + 1);
        QVERIFY(column->y() + column->height() >= viewport->height() - 40);
        for (int i = 0; i < 60; ++i) wheel(inside, 120);
        QTRY_COMPARE(column->y(), top);
    }

    // The overview between the narrowest wide window and the default size:
    // the node names of the common-nodes card and the node the crowded hint
    // suggests stay readable, and from the default size on the node card and
    // the connect button share one row.
    void overviewFitsItsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("900") << 900 << false;
        QTest::newRow("1000") << 1000 << false;
        QTest::newRow("1100") << 1100 << false;
        QTest::newRow("default 1180") << 1180 << true;
        QTest::newRow("1280") << 1280 << true;
    }
    void overviewFitsItsWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        open({width, 780});
        // The selected node is crowded and another one is quiet.
        const QList<NodeInfo> nodes = state().nodeList();
        QVERIFY(nodes.size() >= 2);
        QVERIFY(state().selectedNode());
        const QString current = state().selectedNode()->name;
        for (const NodeInfo& node : nodes)
            test::seed(state()).nodeStatuses.insert(
                node.name, {.load = node.name == current ? 90 : 10,
                            .unlock = {QStringLiteral("Netflix"), QStringLiteral("ChatGPT")}});
        test::notify(state());

        QQuickItem* suggestion = nullptr;
        QTRY_VERIFY((suggestion = shownItem(QStringLiteral("crowdedNodeName"))));
        QVERIFY2(suggestion->width() >= std::min(suggestion->implicitWidth(), 40.0),
                 qPrintable(QString::number(suggestion->width())));

        const QList<QQuickItem*> names = itemsNamed(QStringLiteral("commonNodeName"));
        QVERIFY(names.size() >= 2);
        for (QQuickItem* name : names)
            QVERIFY2(name->width() >= std::min(name->implicitWidth(), 60.0),
                     qPrintable(name->property("text").toString() + QLatin1Char(' ') +
                                QString::number(name->width())));

        QQuickItem* card = item(QStringLiteral("overviewNodeCard"));
        QQuickItem* button = item(QStringLiteral("overviewPowerButton"));
        const QRectF cardBox = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QRectF buttonBox =
            button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QCOMPARE(buttonBox.left() > cardBox.right(), oneRow);
        if (oneRow)
            QCOMPARE(button->width(), 220.0);
    }

    // The node card and the crowded-node hint keep their texts whole in every
    // language, connected or not: in the narrow window, and in the default
    // window and a little wider, where the card shares its row with the
    // connect button.
    void nodeCardKeepsItsTexts_data()
    {
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<int>("width");
        for (const auto& [name, lang] :
             {std::pair{"en", AppLang::en}, std::pair{"hans", AppLang::hans},
              std::pair{"hant", AppLang::hant}})
            for (const int width : {420, 1180, 1280})
                QTest::addRow("%s %d", name, width) << lang << width;
    }
    void nodeCardKeepsItsTexts()
    {
        QFETCH(AppLang, lang);
        QFETCH(int, width);
        installAppTranslator();
        setAppLanguage(lang);
        open({width, 780});
        QVERIFY(state().selectedNode());
        const QString current = state().selectedNode()->name;
        // The longest the card gets: a measured, crowded node with a quieter
        // one of a long name to suggest.
        NodeInfo quiet = state().nodeList().constFirst();
        quiet.name = QStringLiteral("美国 洛杉矶 专线 05");
        test::seed(state()).nodeList.append(quiet);
        for (const NodeInfo& node : state().nodeList()) {
            test::seed(state()).latencies.insert(node.name, 186);
            test::seed(state()).nodeStatuses.insert(node.name,
                                                    {.load = node.name == current      ? 90
                                                             : node.name == quiet.name ? 5
                                                                                       : 50});
        }
        test::notify(state());
        const bool wide = width >= 900;
        QQuickItem* card =
            item(wide ? QStringLiteral("overviewNodeCard") : QStringLiteral("homeNodeCard"));
        QVERIFY(card);
        QQuickItem* hint = nullptr;
        QTRY_VERIFY((hint = shownItem(QStringLiteral("crowdedNodeName"))));
        if (wide) {
            QQuickItem* button = item(QStringLiteral("overviewPowerButton"));
            QVERIFY(button->mapToScene({0, 0}).x() > card->mapToScene({card->width(), 0}).x());
            QCOMPARE(button->width(), 220.0);
        }

        for (const bool connected : {false, true}) {
            card->setProperty("connected", connected);
            QVERIFY(m_view->waitUntilStill());
            QStringList cut = cutTexts(card);
            if (hint->property("truncated").toBool())
                cut << hint->property("text").toString() + QStringLiteral(" (cut)");
            QVERIFY2(cut.isEmpty(), qPrintable(QString::number(connected) + QLatin1Char(' ') +
                                               cut.join(QStringLiteral(" | "))));
        }
        test::seed(state()).latencies.clear();
        test::seed(state()).nodeStatuses.clear();
        test::seed(state()).nodeList.removeLast();
    }

    // English, longer than Chinese, keeps its whole texts in the default window.
    void englishTextsAreWhole()
    {
        setAppLanguage(AppLang::en);
        open({1180, 780});
        QStringList cut;
        for (const char* name : {"sideBarPlanLine", "routeModeNote"}) {
            const QList<QQuickItem*> texts = itemsNamed(QString::fromLatin1(name));
            QVERIFY2(!texts.isEmpty(), name);
            for (QQuickItem* text : texts) {
                if (text->isVisible() && text->property("truncated").toBool())
                    cut << text->property("text").toString();
            }
        }
        setAppLanguage(AppLang::hans);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    void everyControlOfTheResultSheets_data() { addWindowSizes(); }
    void everyControlOfTheResultSheets()
    {
        QFETCH(QSize, size);
        open(size);
        const bool narrow = size.width() < 900;

        if (narrow) {
            // The connected sheet: its IP text reveals, × closes it.
            test::seed(state()).homeIp = IpLocation(QStringLiteral("203.0.113.7"),
                                                    QStringLiteral("美国"), QStringLiteral("US"));
            QVERIFY(showSheet(liveRecord(), QStringLiteral("connectedSheet")));
            clickControl(QStringLiteral("maskedIp"));
            QTRY_VERIFY(item(QStringLiteral("maskedIp"))->property("revealed").toBool());
            clickControl(QStringLiteral("sheetClose"));
            QTRY_VERIFY(!item(QStringLiteral("connectedSheet")));
            QTRY_COMPARE(SheetHost::instance().openCount(), 0);
        }

        // The ended session's sheet: the IP reveals; "later" and × close it.
        QVERIFY(showSheet(endedRecord(), QStringLiteral("disconnectedSheet")));
        clickControl(QStringLiteral("laterButton"));
        QTRY_VERIFY(!item(QStringLiteral("disconnectedSheet")));
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);

        QVERIFY(showSheet(endedRecord(), QStringLiteral("disconnectedSheet")));
        clickControl(QStringLiteral("sheetClose"));
        QTRY_VERIFY(!item(QStringLiteral("disconnectedSheet")));
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);

        // A drag down on the sheet closes it.
        QQuickItem* sheet = showSheet(endedRecord(), QStringLiteral("disconnectedSheet"));
        QVERIFY(sheet);
        QQuickItem* title = item(QStringLiteral("durationTile"));
        QVERIFY(m_view->waitUntilClickable(title));
        const QPoint from = title->mapToScene(QPointF(title->width() / 2, 4)).toPoint();
        drag(from, from + QPoint(0, 320));
        QTRY_VERIFY(!item(QStringLiteral("disconnectedSheet")));
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);

        // Reconnect closes the sheet and asks for a connection.
        QVERIFY(showSheet(endedRecord(), QStringLiteral("disconnectedSheet")));
        clickControl(QStringLiteral("reconnectButton"));
        QTRY_VERIFY(!item(QStringLiteral("disconnectedSheet")));
        QTRY_VERIFY(!state().connectInFlight());
        test::seed(state()).stopRequested = true;
        test::await(state().connectionEngine().disconnect());
    }

    // The plan card and the traffic card are made when they first show, with
    // the account's plan; the wide page's plan card, which the traffic card
    // stands in for, is never made.
    void planCardsShowTheAccountsPlan_data() { addWindowSizes(); }
    void planCardsShowTheAccountsPlan()
    {
        QFETCH(QSize, size);
        open(size);
        const HomeCardsModel expected(state());
        QQuickItem* text = nullptr;
        if (size.width() < 900) {
            QCOMPARE(expected.plan().kind, QStringLiteral("plan"));
            QTRY_VERIFY((text = item(QStringLiteral("planCardTitle"))) && text->isVisible());
            QCOMPARE(text->property("text").toString(), expected.plan().title);
        } else {
            QVERIFY(!expected.traffic().showPlanCard);
            QTRY_VERIFY((text = item(QStringLiteral("trafficRemaining"))) && text->isVisible());
            QCOMPARE(text->property("text").toString(), expected.traffic().remainingNumber);
            QVERIFY(!item(QStringLiteral("planCardTitle")));
        }
    }

    // The page's pickers are read when they first open: each opens on the
    // page's first use with its rows.
    void pickersOpenWithTheirRows_data() { addWindowSizes(); }
    void pickersOpenWithTheirRows()
    {
        QFETCH(QSize, size);
        open(size);
        QQuickItem* page = nullptr;
        const QString pageName =
            size.width() < 900 ? QStringLiteral("homePage") : QStringLiteral("overviewPage");
        QTRY_VERIFY((page = item(pageName)));
        HomeActions* actions = page->findChild<HomeActions*>();
        QVERIFY(actions);
        QTRY_VERIFY(!actions->places().isEmpty());

        actions->openRegionPicker(actions->places());
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = item(QStringLiteral("regionRow0"))));
        QCOMPARE(row->property("title").toString(),
                 actions->places().constFirst().value<RegionEntry>().name);
        m_view->key(Qt::Key_Escape);
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);

        // A second node in Japan: the country asks which one.
        NodeInfo second = state().nodeList().constFirst();
        second.name = QStringLiteral("日本 东京 09");
        test::seed(state()).nodeList.append(second);
        test::await(actions->selectRegion({QStringLiteral("JP"), QStringLiteral("日本"), {}, 2}));
        QTRY_VERIFY((row = item(QStringLiteral("nodeRow1"))));
        QCOMPARE(row->property("title").toString(), QStringLiteral("日本 东京 09"));
        QVERIFY(item(QStringLiteral("nodeRow0")));
        m_view->key(Qt::Key_Escape);
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);
        test::seed(state()).nodeList.removeLast();
    }

    // The overview's header in English from the narrowest wide window: the
    // title whole, the route switch at its full width with whole texts.
    void overviewHeaderWholeInEnglish_data()
    {
        QTest::addColumn<int>("width");
        for (const int width : {900, 1000, 1180, 1400}) QTest::addRow("%d", width) << width;
    }
    void overviewHeaderWholeInEnglish()
    {
        QFETCH(int, width);
        installAppTranslator();
        setAppLanguage(AppLang::en);
        open({width, 780});
        QQuickItem* title = item(QStringLiteral("overviewTitle"));
        QQuickItem* routeSwitch = item(QStringLiteral("overviewRouteSwitch"));
        QQuickItem* refresh = item(QStringLiteral("overviewRefresh"));
        QVERIFY(title && routeSwitch && refresh);
        QVERIFY(m_view->waitUntilStill());
        QVERIFY2(!title->property("truncated").toBool(),
                 qPrintable(title->property("text").toString()));
        QCOMPARE(routeSwitch->width(), 380.0);
        const QStringList cut = cutTexts(routeSwitch);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        const auto box = [](QQuickItem* it) {
            return it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
        };
        QVERIFY(!box(title).intersects(box(routeSwitch)));
        QVERIFY(!box(routeSwitch).intersects(box(refresh)));
        QVERIFY(!box(title).intersects(box(refresh)));
    }

    // A language switch on the home tab reaches the speed-test card's texts
    // and the globe's country labels at once, with no new test or status.
    void speedCardAndGlobeFollowASwitch_data() { addWindowSizes(); }
    void speedCardAndGlobeFollowASwitch()
    {
        QFETCH(QSize, size);
        open(size);
        const bool narrow = size.width() < 900;
        QQuickItem* action = shownItem(QStringLiteral("speedCardActionLabel"));
        QVERIFY(action);
        QCOMPARE(action->property("text").toString(), QStringLiteral("开始测速"));
        QQuickItem* globe =
            shownItem(narrow ? QStringLiteral("homeGlobe") : QStringLiteral("overviewGlobe"));
        QVERIFY(globe);
        const auto placeNames = [globe] {
            QStringList names;
            for (const QVariant& place : globe->property("places").toList())
                names << place.value<RegionEntry>().name;
            return names;
        };
        QVERIFY(placeNames().contains(QStringLiteral("日本")));

        setAppLanguage(AppLang::en);
        QCoreApplication::processEvents();
        // The button cross-fades to its new label; no new test or status is
        // needed for it.
        QTRY_COMPARE(action->property("text").toString(), QStringLiteral("Start test"));
        QVERIFY2(placeNames().contains(QStringLiteral("Japan")),
                 qPrintable(placeNames().join(QLatin1Char(','))));
    }

    // With the panel down at start the power control still reads "连接"; a
    // click answers that the account is on its way and opens the plans tab,
    // while the page keeps its own retry.
    void powerControlAfterAFailedStart_data() { addWindowSizes(); }
    void powerControlAfterAFailedStart()
    {
        QFETCH(QSize, size);
        test::seed(state()).subscription.reset();
        m_bed.panel.setAnswer(kSubscribe, test::FakeAnswer::fail(QStringLiteral("维护中"), 500));
        auto restore = qScopeGuard([this] {
            m_bed.panel.setDefaultAnswers();
            test::await(state().refreshAccount());
        });
        m_view = std::make_unique<QmlWindow>(size);
        QVERIFY2(m_view->loadRootWindow(), qPrintable(m_view->errors()));
        QTRY_VERIFY(item(QStringLiteral("mainShell")));
        QTRY_VERIFY(state().loadError() && !state().accountLoading());
        QQuickItem* label = shownItem(QStringLiteral("powerLabel"));
        QVERIFY(label);
        QTRY_COMPARE(label->property("text").toString(), QStringLiteral("连接"));
        QVERIFY(shownItem(QStringLiteral("noticeCard")));
        const int loads = m_bed.panel.requestCount(kSubscribe);
        clickControl(size.width() < 900 ? QStringLiteral("powerButton")
                                        : QStringLiteral("overviewPowerButton"));
        QTRY_COMPARE(state().mainTab(), MainTab::Plans);
        QQuickItem* toast = item(QStringLiteral("toastText"));
        QVERIFY(toast);
        QCOMPARE(toast->property("text").toString(), QStringLiteral("正在加载账户信息，请稍候"));
        QCOMPARE(m_bed.panel.requestCount(kSubscribe), loads);
        state().setMainTab(MainTab::Home);
    }

    // While another tab is shown, a new latency of the selected node (as each
    // health check brings while connected) changes nothing on the hidden home
    // and nodes pages, so the window draws nothing; each page shows it at once
    // when shown again.
    void hiddenPagesDrawNothingForANewLatency_data() { addWindowSizes(); }
    void hiddenPagesDrawNothingForANewLatency()
    {
        QFETCH(QSize, size);
        open(size);
        QVERIFY(state().selectedNode());
        const QString node = state().selectedNode()->name;
        // Every node measured: the nodes tab starts no sweep.
        for (const NodeInfo& each : state().nodeList())
            test::seed(state()).latencies.insert(each.name, 80);
        test::notify(state());
        QQuickItem* badge = item(QStringLiteral("currentNodeLatency"));
        QVERIFY(badge);
        QTRY_COMPARE(badge->property("latency").toInt(), 80);
        state().setMainTab(MainTab::Nodes);
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = item(QStringLiteral("nodeRow_") + node)) && row->isVisible());
        QCOMPARE(row->property("latency").toInt(), 80);
        state().setMainTab(MainTab::Plans);
        QTRY_VERIFY(!row->isVisible() && !badge->isVisible());
        QVERIFY(m_view->waitUntilStill());

        const int frames = m_view->frameCount();
        test::seed(state()).latencies.insert(node, 123);
        test::notify(state());
        QTest::qWait(400);
        QCOMPARE(m_view->frameCount(), frames);
        QCOMPARE(badge->property("latency").toInt(), 80);
        QCOMPARE(row->property("latency").toInt(), 80);

        state().setMainTab(MainTab::Home);
        QCOMPARE(badge->property("latency").toInt(), 123);
        QCOMPARE(row->property("latency").toInt(), 80);
        state().setMainTab(MainTab::Nodes);
        QCOMPARE(row->property("latency").toInt(), 123);
        test::seed(state()).latencies.clear();
        state().setMainTab(MainTab::Home);
    }
};

QTEST_MAIN(TestHomeWindow)
#include "tst_homewindow.moc"
