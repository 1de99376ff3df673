#include "ui/kit/SilkClock.h"

#include <QSignalSpy>
#include <QTest>

using namespace tovira;

// The background's time: at most one step per 33 ms, continuous across pauses.
class SilkClockTest : public QObject {
    Q_OBJECT

private slots:
    void sixtyHertzAdvancesEverySecondFrame()
    {
        SilkClock clock;
        QSignalSpy changes(&clock, &SilkClock::timeChanged);
        QList<bool> moved;
        for (int frame = 1; frame <= 8; ++frame) moved << clock.advance(frame / 60.0);
        QCOMPARE(moved, (QList<bool>{false, true, false, true, false, true, false, true}));
        QCOMPARE(changes.count(), 4);
        // Whole microseconds, as the ticker counts them.
        QCOMPARE(clock.time(), 0.133333);
    }

    void thresholdIsMoreThan33ms()
    {
        SilkClock clock;
        QVERIFY(!clock.advance(0.032999));
        QVERIFY(clock.advance(0.033));
        QCOMPARE(clock.time(), 0.033);
        QVERIFY(!clock.advance(0.065));
        QVERIFY(clock.advance(0.0661));
    }

    void restartContinuesFromTheTimeReached()
    {
        SilkClock clock;
        QVERIFY(clock.advance(2.0));
        clock.restart();
        // The ticker counts from zero again; the picture goes on from 2 s.
        QVERIFY(!clock.advance(0.02));
        QVERIFY(clock.advance(0.05));
        QCOMPARE(clock.time(), 2.05);
    }
};

QTEST_GUILESS_MAIN(SilkClockTest)
#include "tst_silkclock.moc"
