// The main shell in a real window: the two layouts, the tabs, the return to
// the sign-in page, and the layout of its pages in the three languages.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "engine/FakeCommands.h"
#include "panel/PanelClient.h"
#include "support/AppStateSeed.h"
#include "support/QmlWindow.h"
#include "support/ShellTestBed.h"
#include "support/TestSupport.h"
#include "ui/shell/ShellRoutes.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QtTest>

using namespace tovira;
using tovira::test::QmlWindow;

namespace {

bool shown(QQuickItem* item)
{
    for (QQuickItem* it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() <= 0.0)
            return false;
    }
    return item != nullptr;
}

QRectF sceneRect(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Every shown text under `root` whose text is wider than its box while it
// neither elides nor wraps.
QStringList overflowingTexts(QQuickItem* root)
{
    QStringList found;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
        if (!shown(child))
            continue;
        if (child->inherits("QQuickText")) {
            const int elide = child->property("elide").toInt();
            const int wrap = child->property("wrapMode").toInt();
            const QString text = child->property("text").toString();
            const qreal implicit = child->implicitWidth();
            if (!text.isEmpty() && elide == 0 && wrap == 0 && implicit > child->width() + 0.5)
                found.append(
                    QStringLiteral("%1 (%2 > %3)").arg(text).arg(implicit).arg(child->width()));
            // A text must also stay inside the window.
            const QRectF box = sceneRect(child);
            if (!text.isEmpty() && child->window() &&
                (box.right() > child->window()->width() + 0.5 || box.left() < -0.5))
                found.append(QStringLiteral("%1 leaves the window").arg(text));
        }
        found += overflowingTexts(child);
    }
    return found;
}

// Every object under `item`: its items and the objects each of them holds.
QList<QObject*> objectsUnder(QQuickItem* item)
{
    QList<QObject*> found = item->findChildren<QObject*>();
    for (QQuickItem* child : item->childItems()) found += objectsUnder(child);
    return found;
}

// Every shown text item under `root` that holds a text.
QList<QQuickItem*> shownTextItems(QQuickItem* root)
{
    QList<QQuickItem*> texts;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!shown(item))
            continue;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
            texts.append(item);
        pending.append(item->childItems());
    }
    return texts;
}

// Every shown text under `root`, sorted: what the user reads there.
QStringList shownTexts(QQuickItem* root)
{
    QStringList texts;
    for (QQuickItem* item : shownTextItems(root)) texts.append(item->property("text").toString());
    texts.sort();
    return texts;
}

// The first shown item under `root` whose type is `type` (a QML or C++ type name).
QQuickItem* firstShownOf(QQuickItem* root, const char* type)
{
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!shown(item))
            continue;
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(type)))
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

}  // namespace

class TestShellWindow : public QObject {
    Q_OBJECT

    test::ShellTestBed m_bed;
    // The engine's start-up clean-up meets the stand-in proxy commands only.
    std::unique_ptr<QmlWindow> m_view;

    void open(QSize size) { m_bed.openMainShell(m_view, size); }

    // The pages that show the most text: a tab, the plans page's kind, the
    // page's name.
    static void addTextPages()
    {
        QTest::addColumn<MainTab::Tab>("tab");
        QTest::addColumn<int>("plansTab");
        QTest::addColumn<QString>("page");
        QTest::newRow("member plans") << MainTab::Plans << 0 << QStringLiteral("plansPage");
        QTest::newRow("exclusive lines") << MainTab::Plans << 1 << QStringLiteral("plansPage");
        QTest::newRow("rewards") << MainTab::Rewards << 0 << QStringLiteral("rewardsPage");
    }

    void resize(int width)
    {
        m_view->window()->resize(width, m_view->window()->height());
        QTRY_COMPARE(m_view->window()->width(), width);
    }

private slots:
    void initTestCase() { QVERIFY(m_bed.setUpSignedIn()); }

    void cleanup()
    {
        m_view.reset();
        setAppLanguage(AppLang::hans);
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void layoutFollowsTheWindowWidthAndKeepsTheTab()
    {
        open({900, 760});
        QVERIFY(m_view->item(QStringLiteral("wideLayout")));
        QVERIFY(m_view->item(QStringLiteral("sideBar")));
        m_view->click(m_view->item(QStringLiteral("sideBarItem2")));
        QTRY_COMPARE(AppState::instance().mainTab(), MainTab::Plans);

        resize(899);
        QTRY_VERIFY(m_view->item(QStringLiteral("narrowLayout")));
        QVERIFY(!m_view->item(QStringLiteral("wideLayout")));
        QCOMPARE(AppState::instance().mainTab(), MainTab::Plans);
        QTRY_VERIFY(shown(m_view->item(QStringLiteral("plansPage"))));
        QVERIFY(!shown(m_view->item(QStringLiteral("homePage"))));

        m_view->click(m_view->item(QStringLiteral("bottomTab0")));
        QTRY_COMPARE(AppState::instance().mainTab(), MainTab::Home);
        QTRY_VERIFY(shown(m_view->item(QStringLiteral("homePage"))));

        resize(900);
        QTRY_VERIFY(m_view->item(QStringLiteral("wideLayout")));
        QVERIFY(!m_view->item(QStringLiteral("narrowLayout")));
        QTRY_VERIFY(shown(m_view->item(QStringLiteral("overviewPage"))));
    }

    void sessionExpiryLeavesOnlyTheSignInPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<MainTab::Tab>("tab");
        QTest::newRow("wide, rewards") << 1180 << MainTab::Rewards;
        QTest::newRow("narrow, home") << 420 << MainTab::Home;
    }
    void sessionExpiryLeavesOnlyTheSignInPage()
    {
        QFETCH(int, width);
        QFETCH(MainTab::Tab, tab);
        open({width, 760});
        AppState::instance().setMainTab(tab);
        test::seed(AppState::instance()).sessionExpired = true;
        test::notify(AppState::instance());
        QTRY_COMPARE(ShellRoutes::instance().page(), QStringLiteral("signIn"));
        QTRY_VERIFY(!m_view->item(QStringLiteral("mainShell")));
        QVERIFY(!AppState::instance().sessionExpired());
        QCOMPARE(ShellRoutes::instance().signInMode(), QStringLiteral("login"));
        // A new sign-in opens a new shell on the home tab.
        ShellRoutes::instance().showMainShell(MainTab::Home);
        QTRY_VERIFY(m_view->item(QStringLiteral("mainShell")));
        QCOMPARE(AppState::instance().mainTab(), MainTab::Home);
    }

    // The overview's cards (traffic, plan, current and common nodes) read one
    // shared model; no card builds a model of its own.
    void overviewCardsShareOneModel()
    {
        open({1180, 760});
        QTRY_VERIFY(m_view->item(QStringLiteral("overviewPage")));
        int own = 0;
        for (QObject* object : objectsUnder(m_view->window()->contentItem())) {
            if (object->inherits("tovira::HomeCardsModel"))
                ++own;
        }
        QCOMPARE(own, 0);
        QQmlExpression expression(qmlContext(m_view->item(QStringLiteral("overviewPage"))), nullptr,
                                  QStringLiteral("HomeCards.commonNodes.count"));
        QVERIFY(expression.evaluate().toInt() > 0);
    }

    // The home cards' text links open their tabs.
    void homeTextLinksOpenTheirTabs_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("link");
        QTest::addColumn<MainTab::Tab>("tab");
        QTest::newRow("overview: all nodes")
            << 1180 << QStringLiteral("allNodesLink") << MainTab::Nodes;
        QTest::newRow("home: plan card")
            << 420 << QStringLiteral("planCardAction") << MainTab::Plans;
    }
    void homeTextLinksOpenTheirTabs()
    {
        QFETCH(int, width);
        QFETCH(QString, link);
        QFETCH(MainTab::Tab, tab);
        open({width, 860});
        QQuickItem* target = nullptr;
        QTRY_VERIFY((target = m_view->item(link)) && shown(target));
        if (width < 900) {
            // The card lies below the sheet's fold: the user pulls the sheet up.
            QQuickItem* sheet = m_view->item(QStringLiteral("homeSheet"));
            const QPoint from = sheet->mapToScene(QPointF(sheet->width() / 2, 8)).toPoint();
            const QPoint to = from - QPoint(0, 500);
            QTest::mousePress(m_view->window(), Qt::LeftButton, {}, from);
            for (int i = 1; i <= 12; ++i)
                QTest::mouseMove(m_view->window(), from + (to - from) * i / 12, 16);
            QTest::mouseRelease(m_view->window(), Qt::LeftButton, {}, to, 16);
            QVERIFY(m_view->waitUntilStill());
        }
        QVERIFY(m_view->waitUntilClickable(target));
        m_view->click(target);
        QTRY_COMPARE(AppState::instance().mainTab(), tab);
    }

    // A language change reaches every page at once: each reads as if it had
    // been opened in the new language.
    void languageChangeRebuildsThePages_data() { addTextPages(); }
    void languageChangeRebuildsThePages()
    {
        QFETCH(MainTab::Tab, tab);
        QFETCH(int, plansTab);
        QFETCH(QString, page);
        const auto read = [&](AppLang before) {
            setAppLanguage(before);
            open({1180, 860});
            AppState::instance().setPlansTab(plansTab);
            m_view->click(m_view->item(QStringLiteral("sideBarItem%1").arg(int(tab))));
            QQuickItem* shownPage = nullptr;
            if (!test::waitFor(
                    [&] { return (shownPage = m_view->item(page)) && shown(shownPage); }))
                return QStringList();
            // Quiet once the page's answers are in; then again after the switch.
            (void)m_view->waitUntilStill(500);
            setAppLanguage(AppLang::en);
            (void)m_view->waitUntilStill(500);
            const QStringList texts = shownPage ? shownTexts(shownPage) : QStringList();
            m_view.reset();
            return texts;
        };
        const QStringList fresh = read(AppLang::en);
        QVERIFY(!fresh.isEmpty());
        QCOMPARE(read(AppLang::hant), fresh);
    }

    // The nodes tab's backdrop moves in both layouts.
    void nodesBackdropMoves_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1180;
        QTest::newRow("narrow") << 420;
    }
    void nodesBackdropMoves()
    {
        QFETCH(int, width);
        open({width, 860});
        AppState::instance().setMainTab(MainTab::Nodes);
        QQuickItem* nodes = nullptr;
        QTRY_VERIFY((nodes = m_view->item(QStringLiteral("nodesPage"))) && shown(nodes));
        QQuickItem* silk = nullptr;
        QTRY_VERIFY(
            (silk = firstShownOf(m_view->item(QStringLiteral("mainShell")), "SilkBackground")));
        QTRY_VERIFY(silk->property("animating").toBool());
        // Two frames half a second of backdrop time apart differ.
        const QRect area = sceneRect(silk).toRect() & QRect(QPoint(), m_view->window()->size());
        const QImage before = m_view->grab();
        const qreal time = silk->property("time").toReal();
        QTRY_VERIFY(silk->property("time").toReal() > time + 0.5);
        const QImage after = m_view->grab();
        int changed = 0;
        for (int y = area.top(); y <= area.bottom(); y += 4) {
            for (int x = area.left(); x <= area.right(); x += 4)
                changed += before.pixel(x, y) != after.pixel(x, y);
        }
        QVERIFY2(
            changed > 0,
            qPrintable(QStringLiteral("no pixel of %1 changed")
                           .arg(QStringLiteral("%1x%2").arg(area.width()).arg(area.height()))));
    }

    // The narrow window in English, the longest of the languages: the pages'
    // own texts wrap where they would be cut.
    void narrowPagesKeepTheirTextsInEnglish_data()
    {
        addTextPages();
        QTest::newRow("nodes") << MainTab::Nodes << 0 << QStringLiteral("nodesPage");
        QTest::newRow("profile") << MainTab::Me << 0 << QStringLiteral("profilePage");
    }
    void narrowPagesKeepTheirTextsInEnglish()
    {
        QFETCH(MainTab::Tab, tab);
        QFETCH(int, plansTab);
        QFETCH(QString, page);
        setAppLanguage(AppLang::en);
        open({420, 860});
        AppState::instance().setPlansTab(plansTab);
        AppState::instance().setMainTab(tab);
        QQuickItem* shownPage = nullptr;
        QTRY_VERIFY((shownPage = m_view->item(page)) && shown(shownPage));
        // Once the page's answers are in and its cards have come in (the nodes
        // page's backdrop never stands still).
        (void)m_view->waitUntilStill(500);
        const auto cutTexts = [&] {
            QStringList cut;
            for (QQuickItem* item : shownTextItems(shownPage)) {
                const QString text = item->property("text").toString();
                // Addresses are the server's and may be any length.
                if (item->property("truncated").toBool() && !text.contains(QLatin1String("://")))
                    cut.append(text);
            }
            return cut;
        };
        const QStringList cut = cutTexts();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    void nothingOverflowsInAnyLanguage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lang");
        for (const int width : {900, 1180, 420}) {
            for (const auto lang : {AppLang::hans, AppLang::hant, AppLang::en})
                QTest::addRow("%d %s", width, qPrintable(appLangName(lang))) << width << int(lang);
        }
    }
    void nothingOverflowsInAnyLanguage()
    {
        QFETCH(int, width);
        QFETCH(int, lang);
        setAppLanguage(AppLang(lang));
        open({width, 860});
        QQuickItem* shell = m_view->item(QStringLiteral("mainShell"));
        QTRY_VERIFY(shell);
        const QStringList overflowing = overflowingTexts(shell);
        QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QLatin1Char('\n'))));

        // The home page's controls stand apart.
        if (width < 900) {
            QStringList names{QStringLiteral("statusCard"), QStringLiteral("powerButton"),
                              QStringLiteral("routeModeSwitch")};
            QList<QRectF> boxes;
            for (const QString& name : names) {
                QQuickItem* item = m_view->item(name);
                QVERIFY2(item && shown(item), qPrintable(name));
                boxes.append(sceneRect(item));
            }
            for (int i = 0; i < boxes.size(); ++i) {
                for (int j = i + 1; j < boxes.size(); ++j)
                    QVERIFY2(!boxes[i].intersects(boxes[j]),
                             qPrintable(names[i] + QStringLiteral(" overlaps ") + names[j]));
            }
        }
    }
};

QTEST_MAIN(TestShellWindow)
#include "tst_shellwindow.moc"
