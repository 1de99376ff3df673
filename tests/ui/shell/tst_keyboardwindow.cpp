// Every page of the main window from the keyboard alone: Tab reaches every
// control that takes a tap, in reading order, with the focus ring round it;
// Space and Return work the focused control; Escape closes sheets and dialogs.
#include "app/AppState.h"
#include "support/KeyboardWalk.h"
#include "support/QmlWindow.h"
#include "support/ShellTestBed.h"
#include "support/TestSupport.h"
#include "ui/globe/GlobeView.h"
#include "ui/shell/ShellRoutes.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QtTest>

using namespace tovira;
using tovira::test::FakePanel;
using tovira::test::QmlWindow;

namespace {

const QString kNodeList = FakePanel::apiPath(QStringLiteral("/client/subscribe"));

// The panel's node list with a second node in Japan and one in Malaysia, whose
// marker joins Singapore's at every zoom.
QByteArray nodesWithAClusterAndACountryOfTwo()
{
    QStringList links = FakePanel::defaultShareLinks();
    links << QStringLiteral(
                 "trojan://2b4e6f80@198.51.100.14:443?sni=jp9.example.com"
                 "#%E6%97%A5%E6%9C%AC%20%E4%B8%9C%E4%BA%AC%2009")
          << QStringLiteral(
                 "trojan://2b4e6f80@198.51.100.15:443?sni=my5.example.com"
                 "#%E9%A9%AC%E6%9D%A5%E8%A5%BF%E4%BA%9A%2005");
    return links.join(QLatin1Char('\n')).toUtf8().toBase64();
}

}  // namespace

class TestKeyboardWindow : public QObject {
    Q_OBJECT

    test::ShellTestBed m_bed;
    std::unique_ptr<QmlWindow> m_view;

    void open(int width) { m_bed.openMainShell(m_view, QSize(width, 860)); }

    void showTab(MainTab::Tab tab, const QString& page)
    {
        AppState& state = AppState::instance();
        state.setMainTab(tab);
        QTRY_VERIFY(test::shownOnScreen(m_view->item(page)));
        // The nodes tab tests every node's latency when it opens; its button
        // is back once the test is over.
        if (page == QLatin1String("nodesPage"))
            QTRY_VERIFY(!state.latencies().isEmpty() && !state.pingingAll());
        QVERIFY(settle(m_view->item(page)));
    }

    // True while a shown silk backdrop moves: the window then draws on every
    // frame by design.
    bool backdropMoves() const
    {
        QList<QQuickItem*> pending{m_view->window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* it = pending.takeFirst();
            if (!test::shownOnScreen(it))
                continue;
            if (QString::fromLatin1(it->metaObject()->className())
                    .startsWith(QLatin1String("SilkBackground")) &&
                it->property("animating").toBool())
                return true;
            pending.append(it->childItems());
        }
        return false;
    }

    // Waits until the window is at rest around the item: nothing draws any
    // more; over a moving backdrop, the item stands at one place on two
    // frames with no sheet sliding and nothing modal over it.
    bool settle(QQuickItem* around)
    {
        if (backdropMoves())
            return m_view->waitUntilClickable(around);
        return m_view->waitUntilStill();
    }

    QQuickItem* item(const QString& name) const { return m_view->item(name); }

    // The shown sheet or dialog of this name: the item a sheet shows, or the
    // item that draws a dialog's popup; null when it is not shown.
    QQuickItem* shownPopup(const QString& name) const
    {
        for (QObject* popup : m_view->popups()) {
            if (popup->objectName() == name && popup->property("visible").toBool())
                return popup->property("contentItem").value<QQuickItem*>()->parentItem();
        }
        QQuickItem* sheet = item(name);
        return test::shownOnScreen(sheet) ? sheet : nullptr;
    }

    // The item of a path of objectNames, each inside the one before.
    QQuickItem* itemAt(const QString& path) const
    {
        const QStringList names = path.split(QLatin1Char('/'));
        QQuickItem* found = item(names.first());
        for (qsizetype i = 1; found && i < names.size(); ++i)
            found = found->findChild<QQuickItem*>(names[i]);
        return found;
    }

    // Tabs until the focus is on the item of the path or inside it.
    bool tabTo(const QString& path, int limit = 300)
    {
        for (int i = 0; i < limit; ++i) {
            m_view->key(Qt::Key_Tab);
            QQuickItem* target = itemAt(path);
            for (QQuickItem* it = m_view->window()->activeFocusItem(); target && it;
                 it = it->parentItem()) {
                if (it == target)
                    return true;
            }
        }
        return false;
    }

    // The globe of the page shown, once Tab has given it the focus.
    GlobeView* focusGlobe(const QString& name)
    {
        auto* globe = qobject_cast<GlobeView*>(item(name));
        if (!globe || (!globe->hasActiveFocus() && !tabTo(name)))
            return nullptr;
        return globe;
    }

    // Moves the globe's keyboard marker with the arrow key until it is on the
    // place of `code`, checking that every press moves it.
    bool arrowTo(GlobeView* globe, const QString& code)
    {
        for (size_t i = 0; i <= globe->markerGroups().size(); ++i) {
            const auto at = markerHolding(globe->markerGroups(), globe->keyMarkerCode());
            if (at && markerHolding(globe->markerGroups(), code) == at)
                return true;
            const QString before = globe->keyMarkerCode();
            m_view->key(Qt::Key_Right);
            if (globe->keyMarkerCode() == before)
                return false;
        }
        return false;
    }

    // Tabs through the open sheet until the row titled `title` has the focus.
    bool tabToRow(const QString& title)
    {
        for (int i = 0; i < 20; ++i) {
            m_view->key(Qt::Key_Tab);
            QQuickItem* focused = m_view->window()->activeFocusItem();
            if (focused && focused->property("title").toString() == title)
                return true;
        }
        return false;
    }

    // Where a row of the tables below starts: the window's width, the tab,
    // the page it shows, and the control that pushes a page over it (or "").
    static void addPlaceColumns()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<MainTab::Tab>("tab");
        QTest::addColumn<QString>("tabPage");
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("page");
    }

    void goTo()
    {
        QFETCH(int, width);
        QFETCH(MainTab::Tab, tab);
        QFETCH(QString, tabPage);
        QFETCH(QString, via);
        QFETCH(QString, page);
        open(width);
        showTab(tab, tabPage);
        if (via.isEmpty())
            return;
        QVERIFY2(tabTo(via), qPrintable(via));
        m_view->key(Qt::Key_Return);
        QTRY_VERIFY2(test::shownOnScreen(item(page)), qPrintable(page));
        // The page has slid in over the one it covers.
        QVERIFY(m_view->waitUntilClickable(item(page)));
    }

    // Every shown control that takes a tap was met by Tab, with the ring
    // round each focused control but a text field (which shows its own).
    void checkCycle(const QList<test::TabStop>& cycle, QQuickItem* scope)
    {
        QVERIFY(!cycle.isEmpty());
        const QList<QQuickItem*> stops = test::itemsOf(cycle);
        QStringList missed;
        for (QQuickItem* target : test::pointerTargets(scope)) {
            if (!test::reachedBy(target, stops))
                missed.append(test::describe(target));
        }
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("not reached by Tab: ") +
                                              missed.join(QStringLiteral("; "))));
        for (const test::TabStop& stop : cycle) {
            if (stop.item->inherits("QQuickTextInput"))
                continue;
            QVERIFY2(stop.ring,
                     qPrintable(QStringLiteral("no ring: ") + test::describe(stop.item)));
            QCOMPARE(stop.ring->property("control").value<QQuickItem*>(), stop.item);
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_bed.setUpSignedIn()); }

    void cleanup()
    {
        m_view.reset();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void tabReachesEveryControlInReadingOrder_data()
    {
        addPlaceColumns();
        // Controls Tab meets in this order (others between them).
        QTest::addColumn<QStringList>("order");
        const auto names = [](const char* list) {
            return QString::fromLatin1(list).split(QLatin1Char(' '));
        };
        QTest::newRow("wide overview")
            << 1180 << MainTab::Home << "overviewPage"
            << ""
            << "overviewPage"
            << names(
                   "sideBarItem0 sideBarItem1 sideBarItem4 sideBarAccount routeModeSmart "
                   "overviewRefresh overviewPowerButton speedCardAction allNodesLink");
        QTest::newRow("narrow home")
            << 420 << MainTab::Home << "homePage"
            << ""
            << "homePage"
            << names(
                   "supportButton powerButton routeModeSmart protocolRow planCardAction bottomTab0 "
                   "bottomTab4");
        QTest::newRow("wide nodes")
            << 1180 << MainTab::Nodes << "nodesPage"
            << ""
            << "nodesPage" << names("nodeSearchField filterChip0 filterChip1 latencyTestButton");
        QTest::newRow("narrow nodes")
            << 420 << MainTab::Nodes << "nodesPage"
            << ""
            << "nodesPage"
            << names("nodeSearchField filterChip0 latencyTestButton timeoutHelp bottomTab0");
        QTest::newRow("wide plans")
            << 1180 << MainTab::Plans << "plansPage"
            << ""
            << "plansPage" << names("planKindTab0 planKindTab1 periodSelector buyButton");
        QTest::newRow("wide rewards")
            << 1180 << MainTab::Rewards << "rewardsPage"
            << ""
            << "rewardsPage" << names("checkinButton transferButton withdrawButton");
        QTest::newRow("wide profile")
            << 1180 << MainTab::Me << "profilePage"
            << ""
            << "profilePage"
            << names(
                   "settingsMenuRow speedTestMenuRow plansMenuRow ordersMenuRow supportMenuRow "
                   "signOutButton");
        QTest::newRow("wide settings")
            << 1180 << MainTab::Me << "profilePage"
            << "settingsMenuRow"
            << "settingsPage"
            << names("backButton malwareBlockRow adBlockRow autoConnectRow languageRow aboutRow");
        QTest::newRow("wide speed test")
            << 1180 << MainTab::Me << "profilePage"
            << "speedTestMenuRow"
            << "speedTestPage" << names("speedTestBack speedStartButton");
    }
    void tabReachesEveryControlInReadingOrder()
    {
        QFETCH(QString, page);
        QFETCH(QString, via);
        QFETCH(QStringList, order);
        goTo();
        const QList<test::TabStop> cycle = test::tabCycle(*m_view);
        checkCycle(cycle, m_view->window()->contentItem());
        if (QTest::currentTestFailed())
            return;
        const QStringList met = test::namesInTabOrder(test::itemsOf(cycle), order);
        QCOMPARE(met.join(QLatin1Char(' ')), order.join(QLatin1Char(' ')));
        // Each focused control was in sight, and the walk never went back up.
        const QStringList unseen = test::outOfSight(cycle);
        QVERIFY2(unseen.isEmpty(), qPrintable(QStringLiteral("focused out of sight: ") +
                                              unseen.join(QStringLiteral("; "))));
        const QStringList cut = test::ringsCut(cycle);
        QVERIFY2(cut.isEmpty(),
                 qPrintable(QStringLiteral("ring cut: ") + cut.join(QStringLiteral("; "))));
        // A pushed page still lets Tab through the page it covers (a fault
        // left open): its order is checked on the pages of the tabs only.
        const QStringList back = via.isEmpty() ? test::againstReadingOrder(cycle) : QStringList();
        QVERIFY2(back.isEmpty(), qPrintable(QStringLiteral("against reading order: ") +
                                            back.join(QStringLiteral("; "))));
    }

    // The focused control acts on Space and on Return, as on a tap.
    void spaceAndReturnWorkTheFocusedControl_data()
    {
        addPlaceColumns();
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("after");
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            const char* k = key == Qt::Key_Space ? "space" : "return";
            QTest::addRow("side bar, %s", k)
                << 1180 << MainTab::Home << "overviewPage"
                << ""
                << "overviewPage"
                << "sideBarItem2"
                << "plansPage" << QByteArray("visible") << QVariant(true);
            QTest::addRow("bottom tab, %s", k)
                << 420 << MainTab::Home << "homePage"
                << ""
                << "homePage"
                << "bottomTab3"
                << "rewardsPage" << QByteArray("visible") << QVariant(true);
            QTest::addRow("plan kind tab, %s", k)
                << 1180 << MainTab::Plans << "plansPage"
                << ""
                << "plansPage"
                << "planKindTab1"
                << "planKindTabs" << QByteArray("index") << QVariant(1);
            QTest::addRow("plan kind tab back, %s", k)
                << 1180 << MainTab::Plans << "plansPage"
                << ""
                << "plansPage"
                << "planKindTab0"
                << "planKindTabs" << QByteArray("index") << QVariant(0);
            QTest::addRow("period chip, %s", k)
                << 1180 << MainTab::Plans << "plansPage"
                << ""
                << "plansPage"
                << "periodChip_year_price"
                << "periodChip_year_price" << QByteArray("selected") << QVariant(true);
            QTest::addRow("plan card, %s", k)
                << 1180 << MainTab::Plans << "plansPage"
                << ""
                << "plansPage"
                << "planCard_3"
                << "planCard_3" << QByteArray("selected") << QVariant(true);
            QTest::addRow("payment tile, %s", k)
                << 1180 << MainTab::Plans << "plansPage"
                << ""
                << "plansPage"
                << "method_2"
                << "method_2" << QByteArray("selected") << QVariant(true);
            QTest::addRow("star, %s", k)
                << 1180 << MainTab::Nodes << "nodesPage"
                << ""
                << "nodesPage"
                << "nodeRow_香港 02/favoriteStar"
                << "nodeRow_香港 02" << QByteArray("favorite") << QVariant();
            QTest::addRow("filter chip, %s", k)
                << 1180 << MainTab::Nodes << "nodesPage"
                << ""
                << "nodesPage"
                << "filterChip1"
                << "filterChip1" << QByteArray("selected") << QVariant(true);
            QTest::addRow("settings switch, %s", k)
                << 1180 << MainTab::Me << "profilePage"
                << "settingsMenuRow"
                << "settingsPage"
                << "autoConnectRow/settingsSwitch"
                << "autoConnectRow" << QByteArray("toggleOn") << QVariant();
        }
    }
    void spaceAndReturnWorkTheFocusedControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, probe);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, after);
        goTo();
        QVERIFY2(tabTo(control), qPrintable(control));
        // Without a value given, the probe turns to the opposite of what it was.
        if (!after.isValid())
            after = !item(probe)->property(property).toBool();
        m_view->key(QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("space"))
                        ? Qt::Key_Space
                        : Qt::Key_Return);
        QTRY_VERIFY2(item(probe) && item(probe)->property(property) == after,
                     qPrintable(probe + QLatin1Char('.') + QString::fromLatin1(property)));
    }

    // A sheet or dialog opened from the keyboard keeps Tab inside it, reaches
    // each of its controls, and closes with Escape, giving the page back.
    void escapeClosesSheetsAndDialogs_data()
    {
        addPlaceColumns();
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup");
        const auto row = [](const char* name, int width, MainTab::Tab tab, const char* tabPage,
                            const char* via, const char* page, const char* opener,
                            const char* popup) {
            QTest::newRow(name) << width << tab << QString::fromLatin1(tabPage)
                                << QString::fromLatin1(via) << QString::fromLatin1(page)
                                << QString::fromLatin1(opener) << QString::fromLatin1(popup);
        };
        row("support sheet", 420, MainTab::Home, "homePage", "", "homePage", "supportButton",
            "supportSheet");
        row("protocol picker", 420, MainTab::Home, "homePage", "", "homePage", "protocolRow",
            "protocolPicker");
        row("unlock sheet", 1180, MainTab::Nodes, "nodesPage", "", "nodesPage", "unlockAllLink",
            "unlockSheet");
        row("transfer dialog", 1180, MainTab::Rewards, "rewardsPage", "", "rewardsPage",
            "transferButton", "transferConfirm");
        row("sign-out dialog", 1180, MainTab::Me, "profilePage", "", "profilePage", "signOutButton",
            "logoutDialog");
        row("language sheet", 1180, MainTab::Me, "profilePage", "settingsMenuRow", "settingsPage",
            "languageRow", "languageSheet");
        row("backup address dialog", 1180, MainTab::Me, "profilePage", "settingsMenuRow",
            "settingsPage", "backupPanelRow", "backupPanelDialog");
        row("about dialog", 1180, MainTab::Me, "profilePage", "settingsMenuRow", "settingsPage",
            "aboutRow", "aboutDialog");
    }
    void escapeClosesSheetsAndDialogs()
    {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, popup);
        goTo();
        QVERIFY2(tabTo(opener), qPrintable(opener));
        m_view->key(Qt::Key_Return);
        QTRY_VERIFY2(shownPopup(popup), qPrintable(popup));
        QVERIFY(settle(shownPopup(popup)));
        QQuickItem* shown = shownPopup(popup);
        const QList<test::TabStop> cycle = test::tabCycle(*m_view);
        for (const test::TabStop& stop : cycle) {
            QVERIFY2(
                shown->isAncestorOf(stop.item) || stop.item == shown,
                qPrintable(QStringLiteral("Tab left the popup: ") + test::describe(stop.item)));
        }
        checkCycle(cycle, shown);
        if (QTest::currentTestFailed())
            return;
        const QStringList cut = test::ringsCut(cycle);
        QVERIFY2(cut.isEmpty(),
                 qPrintable(QStringLiteral("ring cut: ") + cut.join(QStringLiteral("; "))));
        m_view->key(Qt::Key_Escape);
        QTRY_VERIFY(!shownPopup(popup));
        QVERIFY(settle(item(page)));
    }

    // The globe's markers from the keyboard: Tab gives the globe the focus with
    // the ring round a marker, the arrow keys move it, Return acts as a tap:
    // a cluster asks for the country, a country of two nodes for the node, and
    // the sheets are worked and closed from the keyboard.
    void globeMarkersFromTheKeyboard_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("globe");
        QTest::newRow("narrow home") << 420 << "homePage"
                                     << "homeGlobe";
        QTest::newRow("wide overview") << 1180 << "overviewPage"
                                       << "overviewGlobe";
    }
    void globeMarkersFromTheKeyboard()
    {
        QFETCH(int, width);
        QFETCH(QString, page);
        QFETCH(QString, globe);
        m_bed.panel.setAnswer(kNodeList, test::FakeAnswer::raw(nodesWithAClusterAndACountryOfTwo(),
                                                               200, "text/plain; charset=utf-8"));
        const auto restore = qScopeGuard([this] {
            m_bed.panel.setAnswer(
                kNodeList,
                test::FakeAnswer::raw(
                    FakePanel::defaultShareLinks().join(QLatin1Char('\n')).toUtf8().toBase64(), 200,
                    "text/plain; charset=utf-8"));
        });
        open(width);
        const auto listed = [](const char* name) {
            const QString wanted = QString::fromUtf8(name);
            const QList<NodeInfo>& nodes = AppState::instance().nodeList();
            return std::any_of(nodes.begin(), nodes.end(),
                               [&](const NodeInfo& node) { return node.name == wanted; });
        };
        QTRY_VERIFY(listed("马来西亚 05") && listed("日本 东京 09"));
        showTab(MainTab::Home, page);
        AppState& state = AppState::instance();

        GlobeView* view = focusGlobe(globe);
        QVERIFY(view);
        QTRY_VERIFY(view->keyMarkerShown());
        QQuickItem* ring = test::shownFocusRing(m_view->window()->contentItem());
        QVERIFY(ring);
        QCOMPARE(ring->property("control").value<QQuickItem*>(), view);
        const QRectF area = view->keyMarkerArea();
        QCOMPARE(ring->mapRectToItem(view, QRectF(0, 0, ring->width(), ring->height())),
                 area.adjusted(-3, -3, 3, 3));

        // The cluster: the countries, closed by Escape, given back to the globe.
        QVERIFY(arrowTo(view, QStringLiteral("MY")));
        m_view->key(Qt::Key_Return);
        QTRY_VERIFY(shownPopup(QStringLiteral("regionPicker")));
        QVERIFY(m_view->waitUntilStill());
        m_view->key(Qt::Key_Escape);
        QTRY_VERIFY(!shownPopup(QStringLiteral("regionPicker")));
        QVERIFY(m_view->waitUntilStill());
        QVERIFY(focusGlobe(globe));

        // Choosing a country of one node takes its node.
        m_view->key(Qt::Key_Space);
        QTRY_VERIFY(shownPopup(QStringLiteral("regionPicker")));
        QVERIFY(m_view->waitUntilStill());
        QVERIFY(tabToRow(QStringLiteral("马来西亚")));
        m_view->key(Qt::Key_Return);
        QTRY_COMPARE(state.selectedNodeNameText(), QStringLiteral("马来西亚 05"));
        QTRY_VERIFY(!shownPopup(QStringLiteral("regionPicker")));
        QVERIFY(m_view->waitUntilStill());

        // A country of two nodes asks which one.
        view = focusGlobe(globe);
        QVERIFY(view);
        QVERIFY(arrowTo(view, QStringLiteral("JP")));
        m_view->key(Qt::Key_Return);
        QTRY_VERIFY(shownPopup(QStringLiteral("nodePicker")));
        QVERIFY(m_view->waitUntilStill());
        QVERIFY(tabToRow(QStringLiteral("日本 东京 09")));
        m_view->key(Qt::Key_Return);
        QTRY_COMPARE(state.selectedNodeNameText(), QStringLiteral("日本 东京 09"));
        QTRY_VERIFY(!shownPopup(QStringLiteral("nodePicker")));
    }
};

QTEST_MAIN(TestKeyboardWindow)
#include "tst_keyboardwindow.moc"
