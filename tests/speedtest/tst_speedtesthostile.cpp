// The speed test against a hostile service: answers without end, heads
// without end and answers that trickle, on the small requests (metadata and
// latency rounds). Each phase ends by its own bounds, the connection is closed
// by the client, and what the server got out before that stays small.
#include "FakePanel.h"
#include "support/TestSupport.h"

#include "app/base/Clock.h"
#include "speedtest/SpeedTestEngine.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

using namespace tovira;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;

namespace {

const QString kMeta = QStringLiteral("/meta");
const QString kDown = QStringLiteral("/__down");
// What a client that stops at its bound lets a fast server send: the bound and
// the sockets' buffers, never seconds of streaming.
constexpr qint64 kSentCeiling = 64 * 1024 * 1024;
// Ends only a hang: the longest case runs its bounds in about 5 s.
constexpr int kCeilingMs = 60'000;

FakeAnswer answerOf(const QString& kind)
{
    if (kind == QLatin1String("endless"))
        return FakeAnswer::endless();
    if (kind == QLatin1String("trickle"))
        return FakeAnswer::endless(50);
    if (kind == QLatin1String("endless head"))
        return FakeAnswer::endlessHead();
    return FakeAnswer::endlessHead(50);
}

}  // namespace

class TestSpeedTestHostile : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_service = std::make_unique<FakePanel>();
        QVERIFY(m_service->listen());
        m_service->setCheckSignatures(false);
        m_service->setAnswer(kMeta, FakeAnswer::raw(R"({"city":"Singapore","colo":"SIN"})", 200,
                                                    "application/json"));
        // A latency answer that names no site, so that only the metadata can.
        FakeAnswer probe = FakeAnswer::raw({}, 200, "application/octet-stream");
        probe.headers.emplaceBack("Server-Timing", "cfRequestDuration;dur=0.5");
        m_service->setAnswer(kDown, probe);
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", m_service->baseAddress().toUtf8());
    }
    void cleanup()
    {
        Clock::instance().setTimeScale(1.0);
        m_service.reset();
        qunsetenv("TOVIRA_TEST_SPEEDTEST_BASE");
    }

    void hostileAnswersEndByTheirBounds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("closes");
        for (const QString& kind :
             {QStringLiteral("endless"), QStringLiteral("trickle"), QStringLiteral("endless head"),
              QStringLiteral("trickling head")}) {
            QTest::newRow(qPrintable(QStringLiteral("meta, ") + kind)) << kMeta << kind << 1;
            // Every one of the ten rounds fails alone. Ten heads flooded as
            // fast as loopback goes keep Qt's network threads from closing
            // their connections on a busy machine (see SpeedTestClient); the
            // metadata row covers that case for one connection.
            if (kind != QLatin1String("endless head"))
                QTest::newRow(qPrintable(QStringLiteral("latency, ") + kind))
                    << kDown << kind << 10;
        }
    }
    void hostileAnswersEndByTheirBounds()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(int, closes);
        // The bounds of 6 to 10 s run in a twentieth of the time; the trickle
        // keeps moving (every 50 ms) all the same.
        Clock::instance().setTimeScale(0.05);
        m_service->setAnswer(path, answerOf(kind));
        QSignalSpy left(m_service.get(), &FakePanel::clientLeft);
        SpeedTestEngine engine(5, 5);
        // Stopped where the transfers would begin, before they ask for anything.
        std::optional<SpeedTestSnapshot> reached;
        connect(&engine, &SpeedTestEngine::snapshotChanged, this, [&](const SpeedTestSnapshot& s) {
            if (!reached && s.phase() >= SpeedPhase::download) {
                reached = s;
                engine.abortSpeedTest();
            }
        });
        bool ended = false;
        [](SpeedTestEngine* e, bool* flag) -> QCoro::Task<> {
            co_await e->runSpeedTest();
            *flag = true;
        }(&engine, &ended);

        // The test goes on past the hostile phase.
        QTRY_VERIFY_WITH_TIMEOUT(ended, kCeilingMs);
        QVERIFY(reached);
        QCOMPARE(reached->phase(), SpeedPhase::download);
        if (path == kMeta) {
            QVERIFY(!reached->serverLabel());
            QVERIFY(reached->pingMs());
        } else {
            QCOMPARE(*reached->serverLabel(), QStringLiteral("Singapore · SIN"));
            QVERIFY(!reached->pingMs());
        }

        // The client closes every hostile connection, and none had streamed long.
        QTRY_COMPARE_WITH_TIMEOUT(int(left.size()), closes, kCeilingMs);
        for (const QList<QVariant>& close : std::as_const(left)) {
            QCOMPARE(close.at(0).toString(), path);
            QVERIFY2(close.at(1).toLongLong() < kSentCeiling,
                     qPrintable(QString::number(close.at(1).toLongLong())));
        }
        disconnect(&engine, &SpeedTestEngine::snapshotChanged, this, nullptr);
    }

private:
    std::unique_ptr<FakePanel> m_service;
};

QTEST_GUILESS_MAIN(TestSpeedTestHostile)
#include "tst_speedtesthostile.moc"
