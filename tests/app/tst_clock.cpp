#include "app/base/Clock.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QtTest>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;
using namespace tovira;

namespace {

// Marks when the frame of the task that owns it is freed.
struct FrameWatch {
    bool* freed;
    ~FrameWatch() { *freed = true; }
};

// A fire-and-forget task, as the program starts them: nobody keeps its Task.
QCoro::Task<> sleeper(std::chrono::milliseconds duration, std::optional<bool>* slept, bool* freed)
{
    const FrameWatch watch{freed};
    *slept = co_await Clock::instance().sleep(duration);
}

}  // namespace

// Each case runs its own application, so that it can end one with a task asleep.
class TestClock : public QObject {
    Q_OBJECT

private slots:
    void sleepPasses()
    {
        int argc = 1;
        char name[] = "tst_clock";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        std::optional<bool> slept;
        bool freed = false;
        sleeper(5ms, &slept, &freed);
        QVERIFY(!slept);
        QTRY_VERIFY(slept.has_value());
        QCOMPARE(*slept, true);
        QVERIFY(freed);
    }

    void sleepEndsWithTheApplication()
    {
        std::optional<bool> slept;
        bool freed = false;
        {
            int argc = 1;
            char name[] = "tst_clock";
            char* argv[] = {name, nullptr};
            QCoreApplication app(argc, argv);
            sleeper(1h, &slept, &freed);
            QCoreApplication::processEvents();
            QVERIFY(!slept);
        }
        // The task is woken as the application ends, returns, and its frame is freed.
        QCOMPARE(slept, std::optional<bool>(false));
        QVERIFY(freed);
    }
};

QTEST_APPLESS_MAIN(TestClock)
#include "tst_clock.moc"
