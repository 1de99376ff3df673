// The main shell in a real window: the two layouts, the tabs, the return to
// the sign-in page, and the layout of its pages in the three languages.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/Localisation.h"
#include "app/Translator.h"
#include "engine/FakeCommands.h"
#include "panel/PanelClient.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "ui/shell/ShellRoutes.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QtTest>

using namespace tovira;
using tovira::test::FakePanel;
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

}  // namespace

class TestShellWindow : public QObject {
    Q_OBJECT

    FakePanel m_panel;
    QTemporaryDir m_home;
    std::unique_ptr<test::TempSettings> m_settings;
    // The engine's start-up clean-up meets the stand-in proxy commands only.
    std::unique_ptr<FakeCommands> m_commands;
    std::unique_ptr<QmlWindow> m_view;

    void open(QSize size)
    {
        m_view = std::make_unique<QmlWindow>(size);
        QVERIFY2(m_view->loadRootWindow(), qPrintable(m_view->errors()));
        QTRY_VERIFY2(m_view->item(QStringLiteral("mainShell")),
                     qPrintable(ShellRoutes::instance().page() + QLatin1Char(' ') +
                                test::takeQmlWarnings().join(QLatin1Char('\n'))));
        // The start's account load has filled the state.
        QTRY_VERIFY(AppState::instance().subscription.has_value());
        QTRY_VERIFY(!AppState::instance().accountLoading);
    }

    void resize(int width)
    {
        m_view->window()->resize(width, m_view->window()->height());
        QTRY_COMPARE(m_view->window()->width(), width);
    }

private slots:
    void initTestCase()
    {
        test::installQmlWarningTrap();
        // The QML texts follow the language only through the program's translator.
        installAppTranslator();
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        m_commands = std::make_unique<FakeCommands>();
        QVERIFY(m_panel.listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel.baseAddress().toUtf8());
        m_settings = std::make_unique<test::TempSettings>();
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
    }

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
        QTRY_COMPARE(AppState::instance().mainTab(), 2);

        resize(899);
        QTRY_VERIFY(m_view->item(QStringLiteral("narrowLayout")));
        QVERIFY(!m_view->item(QStringLiteral("wideLayout")));
        QCOMPARE(AppState::instance().mainTab(), 2);
        QTRY_VERIFY(shown(m_view->item(QStringLiteral("plansPage"))));
        QVERIFY(!shown(m_view->item(QStringLiteral("homePage"))));

        m_view->click(m_view->item(QStringLiteral("bottomTab0")));
        QTRY_COMPARE(AppState::instance().mainTab(), 0);
        QTRY_VERIFY(shown(m_view->item(QStringLiteral("homePage"))));

        resize(900);
        QTRY_VERIFY(m_view->item(QStringLiteral("wideLayout")));
        QVERIFY(!m_view->item(QStringLiteral("narrowLayout")));
        QTRY_VERIFY(shown(m_view->item(QStringLiteral("overviewPage"))));
    }

    void sessionExpiryLeavesOnlyTheSignInPage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("tab");
        QTest::newRow("wide, rewards") << 1180 << 3;
        QTest::newRow("narrow, home") << 420 << 0;
    }
    void sessionExpiryLeavesOnlyTheSignInPage()
    {
        QFETCH(int, width);
        QFETCH(int, tab);
        open({width, 760});
        AppState::instance().setMainTab(tab);
        AppState::instance().sessionExpired = true;
        AppState::instance().notify();
        QTRY_COMPARE(ShellRoutes::instance().page(), QStringLiteral("signIn"));
        QTRY_VERIFY(!m_view->item(QStringLiteral("mainShell")));
        QVERIFY(!AppState::instance().sessionExpired);
        QCOMPARE(ShellRoutes::instance().signInMode(), QStringLiteral("login"));
        // A new sign-in opens a new shell on the home tab.
        ShellRoutes::instance().showMainShell(0);
        QTRY_VERIFY(m_view->item(QStringLiteral("mainShell")));
        QCOMPARE(AppState::instance().mainTab(), 0);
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
