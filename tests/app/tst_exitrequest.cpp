// The root window's close request: refused until the exit handler answers
// "exit", then the window closes.
#include "app/RootApp.h"
#include "app/StartRoutes.h"
#include "support/TestSupport.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtTest>

#include <qcoro/qcorotimer.h>

// Refers to the statically linked plugin of the QML module, so that the linker keeps it and the
// engine can load the module's types.
Q_IMPORT_QML_PLUGIN(ToviraPlugin)

using namespace tovira;

namespace {

// An exit handler that answers once the running gate timer fires.
QCoro::Task<QString> answerWhenReleased(QTimer* gate, int* calls, QString answer)
{
    // Counted before the first suspension, so the test sees that the handler has started while the
    // gate still holds its answer.
    ++*calls;
    co_await *gate;
    co_return answer;
}

}  // namespace

class TestExitRequest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::installQmlWarningTrap();
        // Without this, closing the last window in one row would ask the application to quit while
        // another row still has to run.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    void cleanupTestCase() { TOVIRA_VERIFY_NO_QML_WARNINGS(); }

    void theWindowClosesOnlyAfterTheHandlerSaysExit_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("exit") << "exit" << true;
        QTest::newRow("anything else") << "stay" << false;
    }
    void theWindowClosesOnlyAfterTheHandlerSaysExit()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        QTimer gate;  // runs until released
        gate.setSingleShot(true);
        gate.start(std::chrono::hours(1));
        int calls = 0;
        // Declared after the gate and the counter that the handler refers to, so it is destroyed
        // before them.
        RootApp root{StartPage()};
        root.setExitHandler([&] { return answerWhenReleased(&gate, &calls, answer); });
        QQmlApplicationEngine engine;
        QVERIFY(root.show(engine));
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, test::kHangMs));

        window->close();
        window->close();  // asked twice while the handler runs: it runs once
        QVERIFY(window->isVisible());
        QCOMPARE(calls, 1);
        QVERIFY(!root.exitApproved());

        // Restarting replaces the hour with zero; the timer fires once the waits below run the
        // event loop.
        gate.start(0);
        if (closes) {
            QTRY_VERIFY(!window->isVisible());
            QVERIFY(root.exitApproved());
        } else {
            // A refusal changes nothing that could be waited for, so the answer gets 50 ms to
            // arrive before the window is checked.
            QTest::qWait(50);
            QVERIFY(window->isVisible());
            QVERIFY(!root.exitApproved());
        }
    }
};

QTEST_MAIN(TestExitRequest)
#include "tst_exitrequest.moc"
