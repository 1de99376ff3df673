// The profile and settings pages and the update dialog in a real window,
// driven by real input: sign-out, language, ad blocking while connected, the
// backup panel address, a forced update that nothing dismisses.
#include "FakeUpdateManifests.h"
#include "ServiceTestSupport.h"
#include "app/AppState.h"
#include "app/Translator.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "app/base/SettingsStore.h"
#include "panel/PanelClient.h"
#include "panel/UpdateCheck.h"
#include "support/QmlWindow.h"
#include "support/ToastRecorder.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ToastCenter.h"
#include "ui/settings/ProfilePageModel.h"
#include "ui/settings/SettingsPageModel.h"
#include "ui/settings/UpdateDialogHost.h"
#include "ui/settings/UpdateDialogModel.h"
#include "ui/shell/ShellRoutes.h"

#include "SettingsFixture.h"

#include <QQuickItem>
#include <QtTest>

using namespace tovira;
using test::FakePanel;
using test::ScriptedEngine;

namespace {

// A page with the window's hosts around it, as the root window has them.
QByteArray pageWithHosts(const char* page, const char* modelType)
{
    // Puts the hosts after the page, so that they are stacked above it. The model is a required
    // property of the root, which means that the loader has to pass in "pageModel". Starting from
    // a QByteArray makes each + join text and not move a char pointer.
    return QByteArray("import QtQuick\nimport Tovira\nItem {\n    required property ") + modelType +
           " pageModel\n    " + page +
           " { anchors.fill: parent; model: parent.pageModel }\n"
           "    SheetView {}\n    UpdateDialogView {}\n    ToastHost {}\n}\n";
}

}  // namespace

// Loads a page with its hosts into a QmlWindow, clicks and types into items found by objectName,
// and then checks the result in the window and behind it: engine, panel, settings store and
// routes. QML reacts through bindings and animations, so a check after an input waits with a QTRY
// macro where the result may come late. The QML holds plain pointers to the model and the model
// refers to the state, which fixes the order of teardown in cleanup().
class TestSettingsWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SettingsFixture> m_fixture;
    // Borrowed from m_fixture, as is m_engine; both dangle once cleanup() has reset it.
    AppState* m_state = nullptr;
    ScriptedEngine* m_engine = nullptr;
    std::unique_ptr<test::QmlWindow> m_view;
    std::unique_ptr<QObject> m_model;  // the page's model: outlives the view

    // Creates the model and a window showing the settings page, and returns null when the QML
    // doesn't load; m_view is set in that case too, so the caller can print its errors. Call it
    // once per test: a second call would delete the model while the old window still uses it.
    SettingsPageModel* loadSettingsPage()
    {
        auto* model = new SettingsPageModel(*m_state);
        m_model.reset(model);
        m_view = std::make_unique<test::QmlWindow>(QSize(520, 900));
        const bool loaded =
            m_view->loadData(pageWithHosts("SettingsPage", "SettingsPageModel"),
                             {{QStringLiteral("pageModel"), QVariant::fromValue(model)}});
        return loaded ? model : nullptr;
    }

    // A dialog (a Popup, which is no item) by objectName.
    QObject* popup(const QString& name) const
    {
        // Searches the object tree from the root, since a Popup isn't found as an item. Null when
        // nothing was loaded or no object has the name.
        return m_view->root() ? m_view->root()->findChild<QObject*>(name) : nullptr;
    }
    bool isOpen(const QString& name) const
    {
        QObject* dialog = popup(name);
        // A popup counts as opened when it is visible and its transitions are over, so a click
        // after this hits a dialog at rest. To wait for the end of closing, the tests look at
        // "visible", because "opened" turns false as soon as closing begins.
        return dialog && dialog->property("opened").toBool();
    }

    // The switch has a general objectName, so the search starts at the row to get the right one.
    QQuickItem* rowSwitch(const QString& row) const
    {
        QQuickItem* item = m_view->item(row);
        return item ? item->findChild<QQuickItem*>(QStringLiteral("settingsSwitch")) : nullptr;
    }

private slots:
    // Once for the whole run, before any page is loaded.
    void initTestCase() { installAppTranslator(); }

    void init()
    {
        m_fixture = std::make_unique<test::SettingsFixture>(0.05);
        m_state = m_fixture->state.get();
        m_engine = m_fixture->engine;
    }
    void cleanup()
    {
        // The window goes first, then the model it shows, and last the fixture with the state that
        // the model refers to. Another order would leave a pointer to something already destroyed.
        m_view.reset();
        m_model.reset();
        // The action set by the forced-update test refers to a local variable of that test.
        setUpdateExitAction({});
        m_fixture.reset();
        // Comes last, so that warnings raised while the window is torn down count as well.
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void signOutLeavesNoWayBack()
    {
        // The fixture has seeded a subscription, so the optional may be dereferenced. The address
        // gives the avatar its "A".
        test::seed(*m_state).subscription->email = QStringLiteral("alice@example.org");
        test::connectToConfigNode(*m_state, *m_engine);
        test::await(panelClient().setAuthToken(QStringLiteral("token-1")));
        ShellRoutes::instance().showMainShell(MainTab::Me);
        // Remembered so that the sign-out can be seen to start a new generation of the shell.
        const int generation = ShellRoutes::instance().generation();

        auto* model = new ProfilePageModel(*m_state);
        // Takes ownership before the window is created, as in loadSettingsPage().
        m_model.reset(model);
        m_view = std::make_unique<test::QmlWindow>(QSize(520, 900));
        QVERIFY2(m_view->loadData(pageWithHosts("ProfilePage", "ProfilePageModel"),
                                  {{QStringLiteral("pageModel"), QVariant::fromValue(model)}}),
                 qPrintable(m_view->errors()));
        QTRY_COMPARE(m_view->item(QStringLiteral("profileAvatar"))->property("text").toString(),
                     QStringLiteral("A"));

        // "取消" leaves everything as it was.
        m_view->click(m_view->item(QStringLiteral("signOutButton")));
        QTRY_VERIFY(isOpen(QStringLiteral("logoutDialog")));
        m_view->click(m_view->item(QStringLiteral("logoutCancel")));
        // Waits until the dialog has gone completely; otherwise it could still cover the button
        // that is clicked again below.
        QTRY_VERIFY(!popup(QStringLiteral("logoutDialog"))->property("visible").toBool());
        QCOMPARE(m_engine->disconnects, 0);
        QVERIFY(panelClient().authToken());

        m_view->click(m_view->item(QStringLiteral("signOutButton")));
        QTRY_VERIFY(isOpen(QStringLiteral("logoutDialog")));
        m_view->click(m_view->item(QStringLiteral("logoutConfirm")));
        // The confirmation runs asynchronously, so the route is what to wait for; the checks after
        // it look at the finished sign-out.
        QTRY_COMPARE(ShellRoutes::instance().page(), QStringLiteral("signIn"));
        QVERIFY(ShellRoutes::instance().generation() > generation);
        QCOMPARE(m_engine->disconnects, 1);
        QVERIFY(
            !test::await(SettingsStore::instance().secrets().read(QStringLiteral("auth_data"))));
        // The main shell was opened on MainTab::Me; signing out puts the tab back to Home.
        QCOMPARE(m_state->mainTab(), MainTab::Home);
    }

    void languageChangesThePageAndTheToasts()
    {
        QVERIFY2(loadSettingsPage(), qPrintable(m_view->errors()));
        // Texts in QML change language when the engine is told to retranslate, which the test does
        // itself here.
        QMetaObject::Connection retranslate =
            connect(&languageNotifier(), &LanguageNotifier::changed, this,
                    [this] { m_view->engine().retranslate(); });
        QQuickItem* language = m_view->item(QStringLiteral("languageRow"));
        m_view->click(language);
        QQuickItem* english = nullptr;
        // The option appears once the sheet has been built, so the lookup is repeated until it
        // finds something. The inner parentheses make the assignment a single condition for the
        // macro.
        QTRY_VERIFY((english = m_view->item(QStringLiteral("languageOption_en"))));
        // The sheet slides in: tap once it has come to rest.
        qreal lastY = -1;
        // True when the option is visible, lies inside the window and hasn't moved since the
        // previous poll. With y at 700 and then 640 it is false; a second 640 makes it true. The
        // start value of -1 keeps the first poll from passing.
        const auto atRest = [&] {
            const qreal y = english->mapToScene({0, 0}).y();
            const bool inside = y + english->height() <= m_view->window()->height();
            const bool rest = english->isVisible() && inside && qFuzzyCompare(y, lastY);
            lastY = y;
            return rest;
        };
        QTRY_VERIFY(atRest());
        m_view->click(english);
        QTRY_COMPARE(currentLanguage(), AppLang::en);
        QCOMPARE(SettingsStore::instance().text(QStringLiteral("app_lang")),
                 std::optional<QString>(QStringLiteral("en")));

        // Reads a row's title as the page displays it, again searching from the row because the
        // title's objectName is a general one.
        const auto titleOf = [this](const char* row) {
            return m_view->item(QLatin1String(row))
                ->findChild<QQuickItem*>(QStringLiteral("settingsRowTitle"))
                ->property("text")
                .toString();
        };
        QTRY_COMPARE(titleOf("adBlockRow"), QStringLiteral("Ad blocking"));
        QCOMPARE(titleOf("languageRow"), QStringLiteral("Language / 语言"));
        QCOMPARE(titleOf("aboutRow"), QStringLiteral("About Tovira"));

        // The sheet has to be closed first, or the click meant for the row below would land on it.
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);
        m_view->click(m_view->item(QStringLiteral("routeModeRow")));
        QTRY_COMPARE(test::shownToast(), QStringLiteral("Switched to global mode"));
        // Checks the displayed text as well as the toast centre, so a host that shows nothing is
        // noticed.
        QTRY_COMPARE(m_view->item(QStringLiteral("toastText"))->property("text").toString(),
                     QStringLiteral("Switched to global mode"));
        // The lambda uses m_view, which cleanup() resets before the fixture's destructor sets the
        // language again. A connection still alive then would call it without a window.
        disconnect(retranslate);
    }

    void adBlockingWhileConnectedReconnectsOnceWithTheRule()
    {
        // Done before the page loads; it also clears the engine's records, so the counts below are
        // those of the reconnect alone.
        test::connectToConfigNode(*m_state, *m_engine);
        QVERIFY2(loadSettingsPage(), qPrintable(m_view->errors()));
        QQuickItem* toggle = rowSwitch(QStringLiteral("adBlockRow"));
        QVERIFY(toggle);
        QVERIFY(!toggle->property("checked").toBool());
        m_view->click(toggle);
        // The toast comes at the end of the reconnect, so the counters can be read without waiting
        // once it is there.
        QTRY_COMPARE(test::shownToast(), QStringLiteral("已重新连接，设置已生效"));
        QCOMPARE(m_engine->disconnects, 1);
        QCOMPARE(m_engine->connects.size(), 1);
        QVERIFY(m_engine->configs.first().contains("geosite:category-ads-all"));
        QVERIFY(toggle->property("checked").toBool());
        QCOMPARE(SettingsStore::instance().flag(QStringLiteral("ad_block")), std::optional(true));
    }

    void backupAddressIsReachedAfterTheFirstPanelFails()
    {
        // Leaves the first panel unreachable, so that the request at the end has to go on to the
        // backup.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS",
                QByteArrayLiteral("http://127.0.0.1:") + QByteArray::number(test::closedPort()));
        FakePanel backup;
        QVERIFY(backup.listen());
        QVERIFY2(loadSettingsPage(), qPrintable(m_view->errors()));

        m_view->click(m_view->item(QStringLiteral("backupPanelRow")));
        QQuickItem* field = m_view->item(QStringLiteral("backupPanelField"));
        // Typed keys go to the item with the focus, which the field receives as the dialog opens.
        QTRY_VERIFY(field->hasActiveFocus());
        m_view->typeText(QStringLiteral("httpfoo"));
        m_view->click(m_view->item(QStringLiteral("backupPanelSave")));
        QQuickItem* hint = m_view->item(QStringLiteral("backupPanelHint"));
        QTRY_VERIFY(hint->isVisible());
        // A bare host is taken, so the hint asks for no scheme.
        QCOMPARE(hint->property("text").toString(),
                 QStringLiteral("这个地址用不了，请填写客服给的网址，例如 panel.example.com"));
        // The refused text stored nothing, and the dialog stays open with its hint for a second
        // try.
        QVERIFY(backupPanelAddress().isEmpty());
        // The text keeps clear of the field's border.
        QVERIFY(field->property("leftPadding").toReal() >= 14);
        QVERIFY(field->property("rightPadding").toReal() >= 14);

        field->setProperty("text", QString());
        // Gives the field the focus again after the click on the save button.
        m_view->click(field);
        // Blanks around it and the scheme in capitals: stored trimmed, in lower case.
        m_view->typeText(QStringLiteral(" HTTP") + backup.baseAddress().mid(4) + QLatin1Char(' '));
        // mid(4) cut the "http" from the panel's address, so what was typed is a blank, "HTTP",
        // the rest from "://" on, and a blank.
        m_view->click(m_view->item(QStringLiteral("backupPanelSave")));
        QTRY_VERIFY(!popup(QStringLiteral("backupPanelDialog"))->property("visible").toBool());
        QCOMPARE(backupPanelAddress(), backup.baseAddress());
        QTRY_COMPARE(m_view->item(QStringLiteral("backupPanelRow"))
                         ->findChild<QQuickItem*>(QStringLiteral("settingsRowValue"))
                         ->property("text")
                         .toString(),
                     backup.baseAddress().mid(7));

        const QJsonValue data =
            test::await(panelClient().panelGet(QStringLiteral("/guest/comm/config")));
        QVERIFY(data.isObject());
        // Exactly one request arrived at the backup, so the address typed by hand is really in use
        // for panel calls.
        QCOMPARE(backup.requestCount(FakePanel::apiPath(QStringLiteral("/guest/comm/config"))), 1);
    }

    void forcedUpdateDialogCannotBeDismissed()
    {
        int exits = 0;
        // Counts the exits in place of ending the process, which would end the test run too.
        setUpdateExitAction([&]() -> QCoro::Task<> {
            ++exits;
            co_return;
        });
        QVERIFY2(loadSettingsPage(), qPrintable(m_view->errors()));
        // Has to precede the click, since that click starts the check.
        test::serveManifest(m_fixture->panel.panel, test::FakeManifest::forced);
        m_view->click(m_view->item(QStringLiteral("updateRow")));
        QTRY_VERIFY(isOpen(QStringLiteral("updateDialog")));
        // A forced offer leaves no button for later, and the body closes by saying that the update
        // is required.
        QVERIFY(!m_view->item(QStringLiteral("updateLater"))->isVisible());
        QVERIFY(m_view->item(QStringLiteral("updateDialogBody"))
                    ->property("text")
                    .toString()
                    .endsWith(QStringLiteral("这是必须的更新，不更新无法继续使用。")));

        m_view->key(Qt::Key_Escape);
        m_view->key(Qt::Key_Back);
        // Near the top left and bottom right corners of the 520 by 900 window, outside the dialog,
        // where a click would close an ordinary popup.
        m_view->click(m_view->window()->contentItem(), QPointF(5, 5));
        m_view->click(m_view->window()->contentItem(), QPointF(510, 890));
        // A popup that accepts a dismissal stops being opened at once.
        QVERIFY(isOpen(QStringLiteral("updateDialog")));
        QCOMPARE(UpdateDialogHost::instance().openDialogs().size(), 1);
        // The check is still waiting for the dialog's answer, so it counts as running, and no
        // toast has been shown.
        QVERIFY(updateCheckBusy());
        QVERIFY(test::shownToast().isEmpty());

        // Quitting is the way out that is left besides updating, and it must run the exit action
        // once.
        m_view->click(m_view->item(QStringLiteral("updateQuit")));
        QTRY_COMPARE(exits, 1);
    }
};

// Supplies main() with the application object that the window needs; the moc include goes with the
// Q_OBJECT class in this .cpp file.
QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
