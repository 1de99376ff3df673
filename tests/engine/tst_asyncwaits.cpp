// The waits with a time-out that every part of the program uses. Each race is
// made to happen on purpose: the event loop is held until the time has run
// out, so that the sender's signal and the time-out land in the same turn of
// the loop, or the sender fires twice before anyone is woken. A waiting task
// must then wake exactly once, never after its frame has gone (AddressSanitizer
// reports it when it does), and may drop the sender at once when it wakes.
#include "app/base/AsyncWaits.h"
#include "support/Waits.h"

#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <qcoro/qcorotask.h>

#include <thread>

using namespace tovira;
using namespace std::chrono_literals;

namespace {

class Sender : public QObject {
    Q_OBJECT
signals:
    void fired();
};

// What a waiting task saw; it outlives the task's frame.
struct Wakes {
    int count = 0;
    std::optional<bool> signalled;
};

// Waits once and ends, so that the wait's own frame is gone right after it wakes.
QCoro::Task<> waitOnce(Sender* sender, std::chrono::milliseconds limit, Wakes* wakes)
{
    const bool signalled = co_await waitForSignal(sender, &Sender::fired, limit);
    ++wakes->count;
    wakes->signalled = signalled;
}

// As the engine stops a core: wait for its exit, then hand it to deleteLater.
QCoro::Task<> waitForExitThenDrop(QProcess* process, std::chrono::milliseconds limit, Wakes* wakes)
{
    const bool ended = co_await waitForExit(*process, limit);
    ++wakes->count;
    wakes->signalled = ended;
    process->deleteLater();
}

// As a caller that owns the sender: it is destroyed right after the wake-up.
QCoro::Task<> waitThenDelete(Sender* sender, Wakes* wakes)
{
    const bool signalled = co_await waitForSignal(sender, &Sender::fired, 1s);
    ++wakes->count;
    wakes->signalled = signalled;
    delete sender;
}

void holdEventLoop(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

void turnEventLoop()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
}

}  // namespace

class TestAsyncWaits : public QObject {
    Q_OBJECT

private slots:
    // The sender fires in the very turn of the loop in which the time runs out.
    void theTimeLimitWinsAfterTheSignalFired()
    {
        Sender sender;
        Wakes wakes;
        auto task = waitOnce(&sender, 50ms, &wakes);
        QTimer::singleShot(5ms, &sender, [&sender] { emit sender.fired(); });
        holdEventLoop(200ms);  // both are due when the loop turns again
        turnEventLoop();
        QTRY_COMPARE(wakes.count, 1);
        turnEventLoop();
        QCOMPARE(wakes.count, 1);
        QVERIFY(task.isReady());
    }

    void theSenderFiresTwiceBeforeAnyWake()
    {
        Sender sender;
        Wakes wakes;
        auto task = waitOnce(&sender, 1s, &wakes);
        emit sender.fired();
        emit sender.fired();
        QTRY_COMPARE(wakes.count, 1);
        turnEventLoop();
        QCOMPARE(wakes.count, 1);
        QCOMPARE(wakes.signalled, true);
    }

    void theSignalWakesAndTheTimeLimitWakes_data()
    {
        QTest::addColumn<bool>("fire");
        QTest::newRow("signal") << true;
        QTest::newRow("time limit") << false;
    }
    void theSignalWakesAndTheTimeLimitWakes()
    {
        QFETCH(bool, fire);
        Sender sender;
        Wakes wakes;
        auto task = waitOnce(&sender, 100ms, &wakes);
        if (fire)
            QTimer::singleShot(10ms, &sender, [&sender] { emit sender.fired(); });
        QTRY_COMPARE(wakes.count, 1);
        QCOMPARE(wakes.signalled, fire);
        turnEventLoop();
        QCOMPARE(wakes.count, 1);
    }

    // The woken task may destroy the sender: it is never woken inside the
    // sender's own signal.
    void theWokenTaskMayDeleteTheSender()
    {
        auto* sender = new Sender;
        QPointer<Sender> alive(sender);
        Wakes wakes;
        auto task = waitThenDelete(sender, &wakes);
        bool afterEmit = false;
        QObject::connect(sender, &Sender::fired, sender, [&] { afterEmit = true; });
        emit sender->fired();
        QVERIFY(afterEmit);
        QCOMPARE(wakes.count, 0);  // not inside the emission
        QTRY_COMPARE(wakes.count, 1);
        QVERIFY(!alive);
    }

    void aSenderDestroyedWhileWaitedForEndsTheWait()
    {
        auto* sender = new Sender;
        Wakes wakes;
        auto task = waitOnce(sender, -1ms, &wakes);
        delete sender;
        QTRY_COMPARE(wakes.count, 1);
        QCOMPARE(wakes.signalled, false);
    }

    // A process that ends while the loop is held past the grace: its exit
    // and the grace's end are seen in one turn of the loop.
    void aProcessEndsJustAsTheGraceEnds()
    {
        auto* process = new QProcess;
        process->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
        QVERIFY(process->waitForStarted());
        Wakes wakes;
        auto task = waitForExitThenDrop(process, 50ms, &wakes);
        holdEventLoop(300ms);
        turnEventLoop();
        QTRY_COMPARE(wakes.count, 1);
        turnEventLoop();
        QCOMPARE(wakes.count, 1);
    }
};

QTEST_GUILESS_MAIN(TestAsyncWaits)
#include "tst_asyncwaits.moc"
