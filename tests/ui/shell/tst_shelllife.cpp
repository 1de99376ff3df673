// The shell's pages, sheets and start-up in a real window against the fake
// panel, the real engine running the stand-in core: what a user started
// survives a resize across the layouts, every start route lands where it
// should in both layouts, pushed pages come and go, and a session that expires
// takes every sheet and the rest of the start with it.
#include "FakePanel.h"
#include "FakeUpdateManifests.h"
#include "app/AnimationTime.h"
#include "app/AppState.h"
#include "app/StartRoutes.h"
#include "app/Startup.h"
#include "app/base/Clock.h"
#include "app/base/DemoMode.h"
#include "engine/DemoEngine.h"
#include "engine/FakeCommands.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/XrayEngine.h"
#include "panel/AccountService.h"
#include "panel/PanelClient.h"
#include "panel/UpdateCheck.h"
#include "support/AppStateSeed.h"
#include "support/QmlWindow.h"
#include "support/ShellTestBed.h"
#include "support/TestSupport.h"
#include "support/ToastRecorder.h"
#include "ui/home/HomeActions.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ToastCenter.h"
#include "ui/plans/PlansViewModel.h"
#include "ui/rewards/RewardsPageState.h"
#include "ui/shell/MainShellState.h"
#include "ui/shell/ShellRoutes.h"

#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

using namespace tovira;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::QmlWindow;

namespace {

// The two widths lie on either side of the 900 px limit between the layouts; resize() and
// selectTab() use the same limit to pick item names.
constexpr int kWide = 1180;
constexpr int kNarrow = 800;
constexpr int kPageMethod = 2;  // the fake panel's checkout road with a payment page

// A file that cannot be opened reads as empty, so startedCores() gives 0 while there is no log.
QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// isVisible() already takes the parents into account, but opacity() is the item's own value, so
// the walk is what notices a page faded out by a parent. Null counts as not shown, which lets
// callers pass the result of item() straight in while they wait. Position is not considered: an
// item scrolled out of view still counts.
bool shown(QQuickItem* item)
{
    for (QQuickItem* it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() <= 0.0)
            return false;
    }
    return item != nullptr;
}

QString api(const char* endpoint)
{
    return FakePanel::apiPath(QString::fromLatin1(endpoint));
}

}  // namespace

class TestShellLife : public QObject {
    Q_OBJECT

    test::ShellTestBed m_bed;
    // The window of the running test, built by open() and destroyed in cleanup(). The item helpers
    // dereference it, so open() has to come first.
    std::unique_ptr<QmlWindow> m_view;
    test::ToastRecorder m_toasts;
    // Addresses the program asked to open outside, recorded by the opener from initTestCase().
    QList<QUrl> m_opened;

    // The program's single instance and not one per test, so what a test seeds or selects stays
    // until something resets it.
    AppState& state() { return AppState::instance(); }
    QString engineState() { return state().connectionEngine().status().state(); }
    QQuickItem* item(const QString& name) const { return m_view->item(name); }

    // Counts the lines of the core's log that begin with "start pid="; the multiline option makes
    // ^ match at each line. The log is shared by the tests, so compare with a count taken earlier
    // and not with zero.
    int startedCores() const
    {
        static const QRegularExpression start(QStringLiteral("^start pid="),
                                              QRegularExpression::MultilineOption);
        return int(readFile(m_bed.coreLog()).count(start));
    }

    void open(int width, const StartPage& page = QmlWindow::mainShellPage())
    {
        m_view = std::make_unique<QmlWindow>(QSize(width, 860));
        QVERIFY2(m_view->loadRootWindow(page), qPrintable(m_view->errors()));
    }

    // Returns once the shell exists, a subscription is present and the account load has ended, so
    // that later clicks do not race with content still arriving.
    void openShell(int width, MainTab::Tab tab = MainTab::Home)
    {
        StartPage page = QmlWindow::mainShellPage();
        page.shell.startTab = tab;
        open(width, page);
        QTRY_VERIFY(item(QStringLiteral("mainShell")));
        QTRY_VERIFY(state().subscription().has_value());
        QTRY_VERIFY(!state().accountLoading());
    }

    void resize(int width)
    {
        m_view->window()->resize(width, m_view->window()->height());
        QTRY_COMPARE(m_view->window()->width(), width);
        // The window's new width does not prove that the layout has followed, so the layout's own
        // item is awaited as well.
        QTRY_VERIFY(
            item(width >= 900 ? QStringLiteral("wideLayout") : QStringLiteral("narrowLayout")));
    }

    // The first shown item of that name (several pages have a back button).
    QQuickItem* shownItem(const QString& name) const
    {
        // Searches breadth first: children go to the end of the queue, so the match nearest the
        // window's root is found first. Children of hidden items are queued too, but shown()
        // rejects them through their parents.
        QList<QQuickItem*> pending{m_view->window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* candidate = pending.takeFirst();
            if (candidate->objectName() == name && shown(candidate))
                return candidate;
            pending.append(candidate->childItems());
        }
        return nullptr;
    }

    // Scrolls the flickables around `target` so that it is inside the window.
    void bringIntoView(QQuickItem* target)
    {
        // Goes on past the first flickable, because scroll areas can be nested and an outer one
        // may still hide the target.
        for (QQuickItem* it = target->parentItem(); it; it = it->parentItem()) {
            if (!it->inherits("QQuickFlickable"))
                continue;
            auto* content = it->property("contentItem").value<QQuickItem*>();
            // Mapped into the content item, so that the position is in the same coordinates as
            // contentY.
            const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
            // The furthest scroll position, or 0 when the content is shorter than its view.
            const qreal most = std::max(0.0, it->property("contentHeight").toReal() - it->height());
            const qreal y = it->property("contentY").toReal();
            // Scrolls only if the target sticks out above or below. With a view of 600 at contentY
            // 0, a content height of 2000 and a 40 px target at 900, 940 exceeds 600, so contentY
            // becomes 884: 16 px of margin, held within 0 and 1400.
            if (top < y || top + target->height() > y + it->height())
                it->setProperty("contentY", std::clamp(top - 16, 0.0, most));
        }
    }

    // Shown: an item that is visible, or a popup (sheet or dialog) that is up.
    bool opened(const QString& name) const
    {
        if (shownItem(name))
            return true;
        // A Qt Quick popup is not an item, so shownItem() cannot find it by name. Its "opened"
        // property turns true when the opening transition has ended.
        const QList<QObject*> popups = m_view->popups();
        return std::any_of(popups.cbegin(), popups.cend(), [&name](const QObject* popup) {
            return popup->objectName() == name && popup->property("opened").toBool();
        });
    }

    void clickWhenReady(const QString& name)
    {
        // Not while the profile's pages slide: a click would miss its target.
        if (QQuickItem* stack = item(QStringLiteral("profileStack")))
            QTRY_VERIFY(!stack->property("busy").toBool());
        // Assigned inside the retried condition, so each attempt looks the item up afresh and a
        // page that is still being built is found once it appears.
        QQuickItem* target = nullptr;
        QTRY_VERIFY2((target = shownItem(name)), qPrintable(name));
        // Scrolling comes before the wait, since a target outside the visible part of its page
        // would not become clickable by waiting.
        bringIntoView(target);
        QVERIFY2(m_view->waitUntilClickable(target), qPrintable(name));
        m_view->click(target);
    }

    // Clicks a row, sees its sheet or dialog open, then closes it as a user
    // would (Escape) and waits until it has gone.
    void openAndDismiss(const QString& row, const QString& popup)
    {
        clickWhenReady(row);
        QTRY_VERIFY2(opened(popup), qPrintable(popup));
        m_view->key(Qt::Key_Escape);
        // Waits for the closing animation too, so that the next click does not land on a popup
        // that is still leaving.
        QTRY_VERIFY2(openPopups() == 0, qPrintable(popup));
    }

    void selectTab(MainTab::Tab tab)
    {
        // The two layouts name their tab controls differently and number them by the tab's value:
        // Plans is "sideBarItem2" when wide and "bottomTab2" when narrow.
        const bool wide = m_view->window()->width() >= 900;
        clickWhenReady(
            (wide ? QStringLiteral("sideBarItem%1") : QStringLiteral("bottomTab%1")).arg(int(tab)));
        QTRY_COMPARE(state().mainTab(), tab);
    }

    // Null until the plans page has been built. The view model is read from the page at each call,
    // so it belongs to the page that exists now.
    PlansViewModel* plans() const
    {
        QQuickItem* page = item(QStringLiteral("plansPage"));
        return page ? page->property("viewModel").value<PlansViewModel*>() : nullptr;
    }

    // The page name depends on the layout: "overviewPage" when wide, "homePage" when narrow. Null
    // when that page does not exist.
    HomeActions* homeActions(const QString& page) const
    {
        QQuickItem* home = item(page);
        return home ? home->findChild<HomeActions*>() : nullptr;
    }

    QList<SheetHandle*> openSheets() const
    {
        QList<SheetHandle*> open;
        // A handle can still be a child of the host after its sheet has closed, hence the filter
        // on isOpen().
        for (auto* handle : SheetHost::instance().findChildren<SheetHandle*>()) {
            if (handle->isOpen())
                open.append(handle);
        }
        return open;
    }

    // Every popup of the window (sheets and dialogs) that is open or still
    // on its way out.
    int openPopups() const
    {
        const QList<QObject*> popups = m_view->popups();
        return int(std::count_if(popups.cbegin(), popups.cend(), [](const QObject* popup) {
            // While a popup closes, "opened" is already false but "visible" stays true until the
            // exit transition ends. Both are needed for zero to mean that nothing is left on
            // screen.
            return popup->property("opened").toBool() || popup->property("visible").toBool();
        }));
    }

    // Puts back the process-wide values that a start route can change, so that one route's effects
    // do not reach the next row.
    void resetStartEffects()
    {
        setFreeDemoUser(false);
        if (globalAnimationTimeFactor() != 1)
            setGlobalAnimationTimeFactor(1);
        setDemoTimeScale(1);
        test::seed(state()).siteAnimation = false;
        state().setPlansTab(0);
    }

private slots:
    void initTestCase()
    {
        // Installed before the test bed and the first window, so that warnings from their creation
        // are caught as well.
        test::installQmlWarningTrap();
        QVERIFY(m_bed.setUp(test::ShellTestBed::Core::standIn));
        test::seed(state()).systemLocaleName = QStringLiteral("en_US");
        test::seed(state()).homeCode = QStringLiteral("US");
        // Returning true reports the address as opened, so the purchase goes on to its waiting
        // dialog while no browser starts.
        setExternalUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }

    void init()
    {
        m_bed.panel.setDefaultAnswers();
        m_bed.panel.clearRequests();
        // Tests begin signed in; those that need a signed-out user remove the token themselves.
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
        m_toasts.clear();
        m_opened.clear();
        resetUpdateCheckState();
    }

    void cleanup()
    {
        // The engine is shared between tests, so a connection left running would be found by the
        // next one.
        if (m_view && m_view->window() && engineState() != QLatin1String("DISCONNECTED")) {
            // Set before the disconnect, so that the state already holds it when the engine
            // reports the change.
            test::seed(state()).stopRequested = true;
            test::await(state().connectionEngine().disconnect());
        }
        // The window goes before the clock and the start effects are restored, so no page is there
        // to react to those changes.
        m_view.reset();
        ToastCenter::instance().hide();
        Clock::instance().setTimeScale(1.0);
        resetStartEffects();
        // One turn of the event loop lets deletions and events queued by the teardown run, so that
        // warnings they cause still count for this test.
        QTest::qWait(0);
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    // 1180 -> 800 -> 1180 px in the middle of what a user does: what they
    // started is still there afterwards, and no QML warning is printed.
    void resizeKeepsWhatTheUserStarted_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("plans mid-choice") << QStringLiteral("plans");
        QTest::newRow("profile's pushed settings") << QStringLiteral("settings");
        QTest::newRow("purchase between order and checkout") << QStringLiteral("purchase");
        QTest::newRow("region sheet open") << QStringLiteral("region");
    }
    void resizeKeepsWhatTheUserStarted()
    {
        QFETCH(QString, situation);
        // Set before the shell opens, so that the payment methods are in place when the plans page
        // asks for them.
        m_bed.panel.useCheckoutRoads();
        openShell(kWide);
        // Turns null if the page is destroyed, so the checks after the resize can tell the same
        // page from a newly built one.
        QPointer<QQuickItem> page;
        const QString checkout = api("/user/order/checkout");

        if (situation == QLatin1String("plans")) {
            selectTab(MainTab::Plans);
            clickWhenReady(QStringLiteral("planCard_3"));
            // Waits until the choice has reached the view model, because the resize must meet a
            // finished selection.
            QTRY_COMPARE(plans()->shownPlan()->plan.id, qint64(3));
            page = item(QStringLiteral("plansPage"));
        } else if (situation == QLatin1String("settings")) {
            selectTab(MainTab::Me);
            clickWhenReady(QStringLiteral("settingsMenuRow"));
            QTRY_VERIFY(shown(item(QStringLiteral("settingsPage"))));
            page = item(QStringLiteral("settingsPage"));
        } else if (situation == QLatin1String("purchase")) {
            selectTab(MainTab::Plans);
            // The checkout answer is held back before anything is bought, so the purchase stops
            // with the order made and the checkout request still open.
            m_bed.panel.holdAnswers(checkout);
            clickWhenReady(QStringLiteral("planCard_3"));
            clickWhenReady(QStringLiteral("method_%1").arg(kPageMethod));
            QTRY_VERIFY(plans()->buyEnabled());
            clickWhenReady(QStringLiteral("buyButton"));
            // One held request proves that the purchase has reached the checkout when the resize
            // begins.
            QTRY_COMPARE(m_bed.panel.heldCount(checkout), 1);
            page = item(QStringLiteral("plansPage"));
        } else {
            HomeActions* actions = homeActions(QStringLiteral("overviewPage"));
            QVERIFY(actions);
            // The picker is given the list of places, so it must have arrived first.
            QTRY_VERIFY(!actions->places().isEmpty());
            actions->openRegionPicker(actions->places());
            QTRY_VERIFY(shown(item(QStringLiteral("regionRow0"))));
        }

        resize(kNarrow);
        // Lets the narrow layout run for a moment, so that the way back does not simply overtake
        // the first swap.
        QTest::qWait(50);
        resize(kWide);
        QTest::qWait(50);

        if (situation == QLatin1String("plans")) {
            // The same pointer as before: the plans page has moved between the layouts and was not
            // rebuilt.
            QCOMPARE(item(QStringLiteral("plansPage")), page.data());
            QTRY_VERIFY(shown(page));
            QCOMPARE(plans()->shownPlan()->plan.id, qint64(3));
        } else if (situation == QLatin1String("settings")) {
            // Still non-null, so the pushed settings page has survived both swaps.
            QVERIFY(page);
            QTRY_VERIFY(shown(page));
            QCOMPARE(state().mainTab(), MainTab::Me);
        } else if (situation == QLatin1String("purchase")) {
            QCOMPARE(item(QStringLiteral("plansPage")), page.data());
            // The answer arrives only now, after two layout swaps, and has to reach the purchase
            // that was started before them.
            m_bed.panel.releaseHeld(checkout);
            QTRY_VERIFY(shown(item(QStringLiteral("paymentWaitDialog"))));
            // Exactly one opening: the resize must not repeat the checkout or lose it.
            QCOMPARE(m_opened.size(), 1);
            QVERIFY(m_opened.constFirst().path().startsWith(FakePanel::paymentPagePrefix()));
            QVERIFY(shown(item(QStringLiteral("paymentReopenButton"))));
        } else {
            // The sheet has closed with the page of its layout, and the
            // overview page's picker opens and works again.
            QTRY_VERIFY(openSheets().isEmpty());
            QTRY_COMPARE(openPopups(), 0);
            // The narrow layout's page has to be gone before the picker is opened from the wide
            // layout's page.
            QTRY_VERIFY(!item(QStringLiteral("homePage")));
            // Looked up again, because the object used before the resize may have gone with its
            // page.
            HomeActions* actions = homeActions(QStringLiteral("overviewPage"));
            QVERIFY(actions);
            actions->openRegionPicker(actions->places());
            QQuickItem* row = nullptr;
            QTRY_VERIFY((row = shownItem(QStringLiteral("regionRow0"))));
            // The row is shown while the sheet is still sliding in; a click made then could miss
            // it.
            QVERIFY(m_view->waitUntilClickable(row));
            m_view->click(row);
            QTRY_VERIFY(openSheets().isEmpty());
            QTRY_COMPARE(openPopups(), 0);
        }
        // Taking the warnings here ties them to this situation, ahead of the general check in
        // cleanup().
        QCOMPARE(test::takeQmlWarnings(), QStringList());
    }

    // Every start route lands where the table says, in both layouts; the
    // three unlock routes open the unlock sheet.
    void startRoutesLand_data()
    {
        QTest::addColumn<std::optional<QString>>("route");
        QTest::addColumn<bool>("tokenStored");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("mode");
        // The unlock sheet's node: "" none, "*" the first locked node.
        QTest::addColumn<QString>("unlock");
        // One expected landing. A tab of -1 means that the route does not end in the main shell,
        // and the mode is compared only on the sign-in page.
        struct Row {
            const char* route;
            const char* page;
            int tab;
            const char* mode;
            const char* unlock;
        };
        const Row rows[] = {
            {"/login", "signIn", -1, "login", ""},
            {"/register", "signIn", -1, "register", ""},
            {"/speed", "speedTest", -1, "", ""},
            {"/speedrun", "speedTest", -1, "", ""},
            {"/home", "mainShell", 0, "", ""},
            {"/connected", "mainShell", 0, "", ""},
            {"/nodes", "mainShell", 1, "", ""},
            {"/site-anim", "mainShell", 0, "", ""},
            {"/upgrade", "mainShell", 1, "", "*"},
            // The fake panel has no "美国 01": the first locked node after the waits.
            {"/upgrade-free", "mainShell", 1, "", "*"},
            {"/upgrade-dx", "mainShell", 1, "", "独享 日本 东京 CN2"},
            {"/nodes-free", "mainShell", 1, "", ""},
            {"/plans", "mainShell", 2, "", ""},
            {"/invite", "mainShell", 3, "", ""},
            {"/dedicated", "mainShell", 2, "", ""},
            {"/me", "mainShell", 4, "", ""},
            {"/settings", "settings", -1, "", ""},
            {"/desktop", "mainShell", 0, "", ""},
            {"/desktop-on", "mainShell", 0, "", ""},
            {"/desktop-nodes", "mainShell", 1, "", ""},
            {"/unknown", "mainShell", 0, "", ""},
        };
        // The width goes last in the row's name, and startRoutesLand() reads it back from there
        // instead of from a column of its own.
        for (const int width : {kWide, kNarrow}) {
            for (const Row& row : rows) {
                QTest::addRow("%s %d", row.route, width)
                    << std::optional<QString>(QString::fromLatin1(row.route)) << false
                    << QString::fromLatin1(row.page) << row.tab << QString::fromLatin1(row.mode)
                    << QString::fromUtf8(row.unlock);
            }
            // No route: the host names "/", which signs nobody in.
            QTest::addRow("no route %d", width)
                << std::optional<QString>() << false << QStringLiteral("signIn") << -1
                << QStringLiteral("login") << QString();
            // Differs from the row above only in the stored token, which is enough to turn the
            // sign-in page into the main shell.
            QTest::addRow("no route, token stored %d", width)
                << std::optional<QString>() << true << QStringLiteral("mainShell") << 0 << QString()
                << QString();
        }
    }
    void startRoutesLand()
    {
        QFETCH(std::optional<QString>, route);
        QFETCH(bool, tokenStored);
        QFETCH(QString, page);
        QFETCH(int, tab);
        QFETCH(QString, mode);
        QFETCH(QString, unlock);
        // The part after the last space: "/login 1180" gives "1180", and "no route, token stored
        // 800" gives "800".
        const QString width = QString::fromLatin1(QTest::currentDataTag()).section(' ', -1);
        // The unlock routes wait up to 20 x 200 ms for a named node.
        Clock::instance().setTimeScale(0.05);

        // What the program's start does in demo mode, against the fake panel.
        test::await(panelClient().setAuthToken(
            tokenStored ? std::optional(QStringLiteral("token-1")) : std::nullopt));
        const QString name = hostRouteName(route);
        // Signs in only for a route that asks for it and only without a token. It must come before
        // startPageForRoute(), whose result depends on being signed in.
        if (demoSignInFor(name) && !isSignedIn(panelClient()))
            test::await(login(QStringLiteral("user@example.com"), QStringLiteral("secret12")));
        const StartPage first = startPageForRoute(name, isSignedIn(panelClient()));
        // Applied before the window is loaded, so that the first page is already built under them.
        applyStartRouteEffects(first);
        open(width.toInt(), first);

        QTRY_COMPARE(ShellRoutes::instance().page(), page);
        QTRY_VERIFY(item(page));
        QTRY_VERIFY(shown(item(page)));
        if (page == QLatin1String("signIn")) {
            QCOMPARE(ShellRoutes::instance().signInMode(), mode);
            // Holds for "/login" and "/register" as well as for a start without a route: none of
            // them may sign the user in.
            QCOMPARE(isSignedIn(panelClient()), false);
        }
        // Both speed routes show the same page, and only "/speedrun" sets autoRun. The rows that
        // land here name a route, so it can be dereferenced.
        if (page == QLatin1String("speedTest"))
            QCOMPARE(item(QStringLiteral("speedTestPage"))->property("autoRun").toBool(),
                     *route == QLatin1String("/speedrun"));
        if (page != QLatin1String("mainShell"))
            return;
        QCOMPARE(int(state().mainTab()), tab);
        // Indexed by tab. Entry 0 is empty because the first tab's page depends on the layout and
        // is chosen below.
        static const char* const pages[] = {"", "nodesPage", "plansPage", "rewardsPage",
                                            "profilePage"};
        const QString shownPage = tab == 0 ? (width.toInt() >= 900 ? QStringLiteral("overviewPage")
                                                                   : QStringLiteral("homePage"))
                                           : QString::fromLatin1(pages[tab]);
        QTRY_VERIFY2(shown(item(shownPage)), qPrintable(shownPage));
        QTRY_VERIFY(!state().accountLoading());
        if (unlock.isEmpty()) {
            // Leaves time for a sheet opened late; checking at once would pass before a mistaken
            // unlock could show.
            QTest::qWait(100);
            QVERIFY(!item(QStringLiteral("unlockSheet")));
            return;
        }
        QTRY_VERIFY(shown(item(QStringLiteral("unlockSheet"))));
        // For "*" the name comes from the loaded state. This covers "/upgrade-free" too, whose
        // requested node is not listed and gives way to the first locked one.
        const QString expected = unlock == QLatin1String("*")
                                     ? firstOfLockedNodes(state().lockedNodes(), std::nullopt)->name
                                     : unlock;
        QCOMPARE(item(QStringLiteral("unlockSheet"))->property("nodeName").toString(), expected);
        // One sheet in total, so the start has not opened the unlock sheet twice or put another on
        // top.
        QCOMPARE(openSheets().size(), 1);
    }

    // A session that expires during the start, or while a sheet is open,
    // leaves the sign-in page alone: no sheet or dialog, no toast, no connect.
    void sessionExpiryLeavesOnlyTheSignInPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("duringStart");
        QTest::newRow("during start, wide") << kWide << true;
        QTest::newRow("during start, narrow") << kNarrow << true;
        QTest::newRow("sheet open, wide") << kWide << false;
        QTest::newRow("sheet open, narrow") << kNarrow << false;
    }
    void sessionExpiryLeavesOnlyTheSignInPage()
    {
        QFETCH(int, width);
        QFETCH(bool, duringStart);
        // Counted first, because the log also holds the cores started by earlier tests.
        const int cores = startedCores();
        const QString subscription = api("/user/getSubscribe");
        const QString expired = QStringLiteral("登录已过期");
        StartPage first = QmlWindow::mainShellPage();
        first.shell.connectOnStart = true;
        first.shell.startMessage = QStringLiteral("注册成功！去「节点」页就能连接使用");
        if (duringStart) {
            // Set before the window opens, so the start's own account request meets the 403 while
            // a start message and a connect are still due.
            m_bed.panel.setAnswer(subscription, FakeAnswer::fail(expired, 403));
            open(width, first);
        } else {
            // Opened on the nodes tab with a plain start, then a sheet.
            first = QmlWindow::mainShellPage();
            first.shell.startTab = MainTab::Nodes;
            open(width, first);
            // The account must load normally first, so that the expiry comes from the refresh
            // below and finds a sheet open.
            QTRY_VERIFY(state().subscription().has_value());
            QTRY_VERIFY(!state().accountLoading());
            selectTab(MainTab::Home);
            HomeActions* actions = homeActions(width >= 900 ? QStringLiteral("overviewPage")
                                                            : QStringLiteral("homePage"));
            QVERIFY(actions);
            QTRY_VERIFY(!actions->places().isEmpty());
            actions->openRegionPicker(actions->places());
            QTRY_VERIFY(shown(item(QStringLiteral("regionRow0"))));
            // Drops toasts from before the expiry; the check at the end is about those that follow
            // it.
            m_toasts.clear();
            m_bed.panel.setAnswer(subscription, FakeAnswer::fail(expired, 403));
            state().refreshAccount();
        }
        QTRY_COMPARE(ShellRoutes::instance().page(), QStringLiteral("signIn"));
        QTRY_VERIFY(shown(item(QStringLiteral("signIn"))));
        // Long enough for the rest of a start that did not stop.
        QTest::qWait(500);
        // The shell must be destroyed and not merely covered by the sign-in page.
        QVERIFY(!item(QStringLiteral("mainShell")));
        QVERIFY(openSheets().isEmpty());
        QCOMPARE(openPopups(), 0);
        QVERIFY2(m_toasts.texts().isEmpty(), qPrintable(m_toasts.texts().join(", ")));
        QCOMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        // Catches a core that was started and stopped again, which the engine's final state alone
        // would not reveal.
        QCOMPARE(startedCores(), cores);
        QCOMPARE(test::takeQmlWarnings(), QStringList());
    }

    // The first page is there at once; only a tab change plays the fade and
    // rise, and a page's entrance plays once per page life.
    void firstPageAtOnceAndEntrancesOnce()
    {
        StartPage first = QmlWindow::mainShellPage();
        first.shell.startTab = MainTab::Rewards;
        open(kWide, first);
        QQuickItem* stack = nullptr;
        QTRY_VERIFY((stack = item(QStringLiteral("pageStack"))));
        // 1.0 is the switch at rest. It is read without a retry as soon as the stack exists, so a
        // fade on the first page would show as a lower value.
        QCOMPARE(stack->property("switchValue").toReal(), 1.0);
        QTRY_VERIFY(shown(item(QStringLiteral("rewardsPage"))));
        QCOMPARE(stack->property("switchValue").toReal(), 1.0);
        // Only the start tab was built.
        QVERIFY(!item(QStringLiteral("overviewPage")));
        QVERIFY(!item(QStringLiteral("plansPage")));

        // A layout swap plays no switch.
        resize(kNarrow);
        // The same stack is still read after the swap, and without waiting, so a switch that had
        // just begun would be noticed.
        QCOMPARE(stack->property("switchValue").toReal(), 1.0);
        resize(kWide);
        QCOMPARE(stack->property("switchValue").toReal(), 1.0);

        // The rewards page's sections have made their entrance once (the
        // places of parts that failed to load are not shown).
        auto* rewards = item(QStringLiteral("rewardsPage"))->findChild<RewardsPageState*>();
        QVERIFY(rewards);
        // Sections appear once their data is in, so collecting them earlier could miss some.
        QTRY_VERIFY(!rewards->loading());
        QList<QQuickItem*> entrances;
        for (QQuickItem* child : item(QStringLiteral("rewardsPage"))->findChildren<QQuickItem*>()) {
            // Entrances are recognised by having both a "played" and a "progress" property,
            // whatever their type. Hidden ones are left out, as their progress need not reach 1.
            if (child->property("played").isValid() && child->property("progress").isValid() &&
                child->isVisible())
                entrances.append(child);
        }
        // Guards the loops below, which would pass without checking anything on an empty list.
        QVERIFY(!entrances.isEmpty());
        for (QQuickItem* entrance : entrances)
            QTRY_COMPARE(entrance->property("progress").toReal(), 1.0);

        // A tab change plays the switch; the way back shows the sections as
        // they were, without a second entrance.
        selectTab(MainTab::Plans);
        // Read straight after the click, while the switch is still running; a value of 1.0 here
        // would mean that none was played.
        QVERIFY(stack->property("switchValue").toReal() < 1.0);
        QTRY_COMPARE(stack->property("switchValue").toReal(), 1.0);
        selectTab(MainTab::Rewards);
        // Compared without a retry, unlike the first time: an entrance played again would start
        // below 1 and must not be given time to finish.
        for (QQuickItem* entrance : entrances)
            QCOMPARE(entrance->property("progress").toReal(), 1.0);
    }

    // Every row of the profile and the settings page that opens something
    // opens it, and the pushed pages' back buttons return to the profile.
    void profileAndSettingsRowsOpenTheirPages_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << kWide;
        QTest::newRow("narrow") << kNarrow;
    }
    void profileAndSettingsRowsOpenTheirPages()
    {
        QFETCH(int, width);
        openShell(width, MainTab::Me);
        // Kept for the whole test: the profile stays alive under the pages pushed over it, and
        // shown() tells whether it is in front.
        QQuickItem* profile = item(QStringLiteral("profileBody"));
        QTRY_VERIFY(shown(profile));

        // The speed test: one title bar, its own back button.
        clickWhenReady(QStringLiteral("speedTestMenuRow"));
        QTRY_VERIFY(shown(item(QStringLiteral("speedTestPage"))));
        QTRY_VERIFY(!shown(profile));
        // The speed test brings its own back control, so the shared back button must not appear
        // beside it.
        QVERIFY(!shownItem(QStringLiteral("backButton")));
        clickWhenReady(QStringLiteral("speedTestBack"));
        QTRY_VERIFY(shown(profile));
        // Leaving the page must destroy it, not just hide it.
        QTRY_VERIFY(!item(QStringLiteral("speedTestPage")));

        clickWhenReady(QStringLiteral("ordersMenuRow"));
        QTRY_VERIFY(shown(item(QStringLiteral("ordersPage"))));
        // Either outcome is accepted, since the order list may be filled or empty; the page must
        // not stay on its loading state.
        QTRY_VERIFY(shown(item(QStringLiteral("ordersList"))) ||
                    shown(item(QStringLiteral("ordersEmpty"))));
        clickWhenReady(QStringLiteral("backButton"));
        QTRY_VERIFY(shown(profile));

        clickWhenReady(QStringLiteral("settingsMenuRow"));
        QTRY_VERIFY(shown(item(QStringLiteral("settingsPage"))));
        // The update row opens its dialog only when there is a newer build.
        test::serveManifest(m_bed.panel, test::FakeManifest::newer);
        // Each row with the popup it must open. They are tried one after another on the same
        // settings page, so each popup has to be gone before the next click.
        const std::pair<const char*, const char*> settingsRows[] = {
            {"protocolRow", "protocolPicker"}, {"backupPanelRow", "backupPanelDialog"},
            {"languageRow", "languageSheet"},  {"updateRow", "updateDialog"},
            {"supportRow", "supportSheet"},    {"aboutRow", "aboutDialog"},
        };
        for (const auto& [row, popup] : settingsRows)
            openAndDismiss(QString::fromLatin1(row), QString::fromLatin1(popup));
        clickWhenReady(QStringLiteral("backButton"));
        QTRY_VERIFY(shown(profile));

        openAndDismiss(QStringLiteral("supportMenuRow"), QStringLiteral("supportSheet"));
        // Escape cancels the sign-out; the check at the end of the test confirms that the user is
        // still signed in.
        openAndDismiss(QStringLiteral("signOutButton"), QStringLiteral("logoutDialog"));
        // The about row has nothing to open.
        clickWhenReady(QStringLiteral("aboutMenuRow"));
        // Leaves time for a popup to appear, since a count taken right after the click would be
        // zero either way.
        QTest::qWait(100);
        QCOMPARE(openPopups(), 0);
        QVERIFY(shown(profile));
        QCOMPARE(state().mainTab(), MainTab::Me);

        // Changes the tab instead of pushing a page, so it comes last: the profile is no longer in
        // front afterwards.
        clickWhenReady(QStringLiteral("plansMenuRow"));
        QTRY_COMPARE(state().mainTab(), MainTab::Plans);
        QTRY_VERIFY(shown(item(QStringLiteral("plansPage"))));
        QVERIFY(isSignedIn(panelClient()));
    }

    // The toast of a copy made in the support sheet stands above the sheet,
    // clear of its "关闭".
    void supportCopyToastLeavesTheSheetFree_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << kWide;
        QTest::newRow("narrow") << kNarrow;
    }
    void supportCopyToastLeavesTheSheetFree()
    {
        QFETCH(int, width);
        openShell(width, MainTab::Me);
        clickWhenReady(QStringLiteral("supportMenuRow"));
        QTRY_VERIFY(opened(QStringLiteral("supportSheet")));
        clickWhenReady(QStringLiteral("supportCopy"));
        QQuickItem* toast = nullptr;
        // Full opacity means that the toast has finished fading in, so its box below is measured
        // at rest.
        QTRY_VERIFY((toast = item(QStringLiteral("toast"))) && toast->opacity() == 1.0);
        QQuickItem* close = item(QStringLiteral("supportClose"));
        // Awaited before measuring, so that the button is reachable and no longer moving with the
        // sheet.
        QVERIFY(m_view->waitUntilClickable(close));
        // Both boxes are mapped to the scene, because the toast and the button have different
        // parents and their own coordinates do not compare.
        const QRectF toastBox =
            toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height()));
        const QRectF closeBox =
            close->mapRectToScene(QRectF(0, 0, close->width(), close->height()));
        // Passes if the toast ends above the button, or if the boxes do not overlap for another
        // reason, such as the toast standing to one side.
        QVERIFY2(
            toastBox.bottom() <= closeBox.top() || !toastBox.intersects(closeBox),
            qPrintable(
                QStringLiteral("toast %1, 关闭 %2").arg(toastBox.bottom()).arg(closeBox.top())));
        m_view->click(close);
        QTRY_COMPARE(openPopups(), 0);
    }

    // A user left on the sign-in page gets the update check when the program
    // comes back to the foreground.
    void signInPageChecksForUpdatesOnResume()
    {
        // Takes away the token from init(), so that the window stays on the sign-in page.
        test::await(panelClient().setAuthToken(std::nullopt));
        open(kNarrow, StartPage{});
        QTRY_VERIFY(shown(item(QStringLiteral("signIn"))));
        const QString manifest = QStringLiteral("/app/desktop/version.json");
        QTRY_VERIFY(m_bed.panel.requestCount(manifest) >= 1);
        // The check made at the start has to end before the baseline is taken, or its request
        // could be mistaken for the one made on resume.
        QTRY_VERIFY(!updateCheckBusy());
        const int checks = m_bed.panel.requestCount(manifest);
        // Lifts the ten-minute limit, which would otherwise hold back a check so soon after the
        // first.
        resetUpdateCheckState();
        // Sent through Qt's platform interface, so the change takes the path of a real switch of
        // programs. The flush after each step delivers it before the next, so the program passes
        // through the inactive state first.
        QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
        QWindowSystemInterface::flushWindowSystemEvents();
        QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationActive);
        QWindowSystemInterface::flushWindowSystemEvents();
        QTRY_COMPARE(m_bed.panel.requestCount(manifest), checks + 1);
    }
};

// Creates a GUI application, which the windows, the input events and the application state changes
// here need.
QTEST_MAIN(TestShellLife)
#include "tst_shelllife.moc"
