/*
 * Loads small inline QML documents that import the Tovira module and checks that the `AppState`
 * they name is the object C++ gets from `AppState::instance()`. A change made on either side must
 * show on the other. Both tests share that one instance, so the first puts the tab back to Home,
 * which the second expects to read.
 */
#include "app/AppState.h"
#include "support/TestSupport.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

// A static QML plugin needs this reference, or the linker may drop it and `import Tovira` fails.
Q_IMPORT_QML_PLUGIN(ToviraPlugin)

using namespace tovira;

// Pages reach the process-wide state as the QML singleton `AppState`.
class TestAppStateQml : public QObject {
    Q_OBJECT

    test::TempSettings m_settings;

private slots:
    void initTestCase() { test::installQmlWarningTrap(); }
    void cleanupTestCase() { TOVIRA_VERIFY_NO_QML_WARNINGS(); }

    void singletonIsTheProcessWideState()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Tovira
            QtObject {
                property int tab: AppState.mainTab
                property string route: AppState.routeMode
                property string engineState: AppState.engine.status.state
                function openPlans() { AppState.mainTab = MainTab.Plans }
            })",
                          QUrl::fromLocalFile(QStringLiteral("Probe.qml")));
        // Declared after the engine, so the view is destroyed first, while the engine its bindings
        // use still exists.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        AppState& state = AppState::instance();
        QCOMPARE(view->property("tab").toInt(), int(MainTab::Home));
        QCOMPARE(view->property("route").toString(), QStringLiteral("smart"));
        QCOMPARE(view->property("engineState").toString(), QStringLiteral("DISCONNECTED"));
        QVERIFY(QMetaObject::invokeMethod(view.get(), "openPlans"));
        QCOMPARE(state.mainTab(), MainTab::Plans);
        state.setMainTab(MainTab::Me);
        // Read without an event loop turn: the `tab` binding has to follow the setter's change
        // signal at once.
        QCOMPARE(view->property("tab").toInt(), int(MainTab::Me));
        state.setMainTab(MainTab::Home);
    }

    void stateOutlivesEachQmlEngine()
    {
        AppState* const first = &AppState::instance();
        {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            component.setData(
                "import QtQuick\nimport Tovira\nQtObject { property int tab: AppState.mainTab }",
                QUrl::fromLocalFile(QStringLiteral("Probe.qml")));
            std::unique_ptr<QObject> view(component.create());
            QVERIFY2(view, qPrintable(component.errorString()));
        }
        // A QML engine deletes the singletons it owns when it is destroyed; the state must not be
        // one of them.
        QCOMPARE(&AppState::instance(), first);
        QCOMPARE(first->mainTab(), MainTab::Home);
    }
};

QTEST_MAIN(TestAppStateQml)
#include "tst_appstate_qml.moc"
