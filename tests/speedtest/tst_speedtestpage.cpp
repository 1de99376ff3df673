/*
 * Drives the speed-test page and the home card in a real window against a fake service on this
 * machine. Each test loads a small QML document, clicks items found by object name, and checks
 * both the snapshot in C++ and the text the items show. The page brings its own model, which is
 * looked up in the window's object tree, while the card runs on the shared engine. The service's
 * address goes into the environment before any QML loads, and the window is torn down before the
 * service.
 */
#include "FakeSpeedTestService.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"

#include "speedtest/SpeedTestEngine.h"
#include "speedtest/SpeedTestPageModel.h"
#include "ui/kit/Kit.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace tovira;
using tovira::test::FakeSpeedTestService;
using tovira::test::QmlWindow;

namespace {

// The page as the shell shows it, in a loader that can take it away again.
const QByteArray kPage = R"(
import QtQuick
import Tovira
Loader {
    id: loader
    property bool autoRun: false
    objectName: "pageLoader"
    sourceComponent: Component {
        SpeedTestPage { autoRun: loader.autoRun }
    }
}
)";

// The home card at the width of the narrow layout.
const QByteArray kCard = R"(
import QtQuick
import Tovira
Item {
    SpeedTestCard { width: 380 }
}
)";

}  // namespace

// The speed-test page in a real window against the stand-in service.
class TestSpeedTestPage : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh service for each test starts its request counts at zero, which
        // startButtonWaitsForATap relies on.
        m_service = std::make_unique<FakeSpeedTestService>();
        QVERIFY(m_service->listen());
        qputenv("TOVIRA_TEST_SPEEDTEST_BASE", m_service->baseAddress().toUtf8());
        m_window = std::make_unique<QmlWindow>(QSize(420, 860));
    }
    void cleanup()
    {
        // The window goes first, so that a test still running in it ends while its service exists.
        // The warnings are checked last, so those raised during teardown count too.
        m_window.reset();
        m_service.reset();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void autoRunAdvancesThroughThePhases()
    {
        openPage(true);
        SpeedTestPageModel* model = pageModel();
        QVERIFY(model);
        model->engine().setDownloadSeconds(2);
        model->engine().setUploadSeconds(2);
        QStringList captions;
        // The page's model outlives this function: the connection must not.
        QObject recording;
        connect(model, &SpeedTestPageModel::changed, &recording, [&] {
            // The model reports many changes within one phase, so only a caption that differs from
            // the last is kept. The exact comparison below then fails on a skipped phase as well
            // as on one shown twice.
            if (captions.isEmpty() || captions.last() != model->caption())
                captions.append(model->caption());
        });
        // QTRY_COMPARE gives up after 5 s by default. The two transfers take 2 + 2 s of that,
        // which leaves about one second for the metadata and latency phases.
        QTRY_COMPARE(model->snapshot().phase(), SpeedPhase::done);
        QCOMPARE(captions, (QStringList{QStringLiteral("正在连接测速服务器…"),
                                        QStringLiteral("正在测试延迟…"), QStringLiteral("下载速度"),
                                        QStringLiteral("上传速度"), QStringLiteral("测速完成")}));
        QTRY_COMPARE(text("speedGaugeCaption"), QStringLiteral("测速完成"));
        QVERIFY(text("speedMetricPingValue") != QStringLiteral("--"));
        QVERIFY(text("speedMetricDownloadValue") != QStringLiteral("--"));
        QVERIFY(text("speedMetricUploadValue") != QStringLiteral("--"));
        QCOMPARE(text("speedTestServerRowValue"), QStringLiteral("Cloudflare · Singapore · SIN"));
        QCOMPARE(text("speedTestAddressRowValue"), QStringLiteral("203.0.113.7"));
        QQuickItem* retest = m_window->item(QStringLiteral("speedRetestButton"));
        QVERIFY(retest);
        QTRY_VERIFY(retest->isVisible() && retest->height() > 0);

        // The retest starts the next test from a cleared page.
        m_window->click(retest);
        // The new download needs 2 s to give a result, so a figure present just after the phase
        // leaves done could only be the old one.
        QTRY_VERIFY(model->snapshot().phase() != SpeedPhase::done);
        QVERIFY(!model->snapshot().downloadMbps());
    }

    // The gauge's number shows the test: "··" until there is a latency, the
    // latency, then the live rate; a retest shows nothing of the last one.
    void gaugeNumberFollowsTheTest()
    {
        // The delay holds the metadata phase open long enough for the polling below to see it and
        // read the gauge.
        m_service->config().metaDelayMs = 300;
        openPage(false);
        SpeedTestPageModel* model = pageModel();
        model->engine().setDownloadSeconds(1);
        model->engine().setUploadSeconds(1);
        m_window->click(m_window->item(QStringLiteral("speedStartButton")));
        QTRY_COMPARE(model->snapshot().phase(), SpeedPhase::meta);
        QCOMPARE(text("speedGaugeNumber"), QStringLiteral("··"));
        QCOMPARE(text("speedGaugeUnit"), QStringLiteral("ms"));
        QTRY_COMPARE(model->snapshot().phase(), SpeedPhase::done);
        QVERIFY(text("speedGaugeNumber") != QStringLiteral("··"));

        // The retest's latency probes go unanswered: its latency phase has no figure.
        m_service->config().metaDelayMs = 0;
        // With its probes held, the run stays in the latency phase while the gauge is read. A
        // latency left over from the first run would show there instead of the dots.
        m_service->config().holdLatencyProbes = true;
        QQuickItem* retest = m_window->item(QStringLiteral("speedRetestButton"));
        QTRY_VERIFY(m_window->waitUntilClickable(retest));
        m_window->click(retest);
        QTRY_COMPARE(model->snapshot().phase(), SpeedPhase::ping);
        QCOMPARE(text("speedGaugeNumber"), QStringLiteral("··"));
    }

    // Every answer fails: the test ends in error with a figure in the centre.
    void aFailedTestLeavesAFigure()
    {
        // Failed requests are retried until each transfer's half second is over, and the rates
        // then come out as 0, hence the "0.0" in Mbps below.
        m_service->config().statusOverride = 503;
        openPage(false);
        SpeedTestPageModel* model = pageModel();
        model->engine().setDownloadSeconds(0.5);
        model->engine().setUploadSeconds(0.5);
        QQuickItem* start = m_window->item(QStringLiteral("speedStartButton"));
        QVERIFY(m_window->waitUntilClickable(start));
        m_window->click(start);
        QTRY_COMPARE(model->snapshot().phase(), SpeedPhase::error);
        QCOMPARE(text("speedGaugeNumber"), QStringLiteral("0.0"));
        QCOMPARE(text("speedGaugeUnit"), QStringLiteral("Mbps"));
    }

    void startButtonWaitsForATap()
    {
        openPage(false);
        SpeedTestPageModel* model = pageModel();
        // Gives a test that starts by itself time to show up, either as a phase other than idle or
        // as a request.
        QTest::qWait(700);
        QCOMPARE(model->snapshot().phase(), SpeedPhase::idle);
        QCOMPARE(m_service->requestCount(), 0);
        QQuickItem* button = m_window->item(QStringLiteral("speedStartButton"));
        QVERIFY(button && button->isVisible());
        m_window->click(button);
        QTRY_VERIFY(model->snapshot().phase() != SpeedPhase::idle);
        QTRY_VERIFY(m_service->requestCount() > 0);
    }

    void siteLinkOpensTheWebsite()
    {
        QList<QUrl> opened;
        // The recorder stands in for the real opener, so no browser starts. It writes to a local
        // list and therefore has to be taken out before this function returns.
        setExternalUrlOpener([&](const QUrl& url) {
            opened.append(url);
            return true;
        });
        openPage(false);
        m_window->click(m_window->item(QStringLiteral("speedSiteLink")));
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.first().scheme(), QStringLiteral("https"));
        setExternalUrlOpener({});
    }

    void leavingMidDownloadEndsTheTest()
    {
        openPage(true);
        // Waits until all four download connections are moving data, so the page is removed under
        // live traffic.
        QTRY_VERIFY(pageModel()->snapshot().phase() == SpeedPhase::download &&
                    m_service->activeTransfers() >= 4);
        // The page goes as any navigation would remove it (the loader deletes
        // it later, from the event loop).
        m_window->root()->setProperty("active", false);
        // The model is looked up afresh on each poll, since a pointer kept from before would
        // dangle once the loader deletes the page.
        QTRY_VERIFY(!pageModel());
        QTRY_COMPARE(m_service->openConnections(), 0);
        // A worker that outlived the page would retry its dropped transfer and raise this count
        // during the wait.
        const int requests = m_service->requestCount();
        QTest::qWait(600);
        QCOMPARE(m_service->requestCount(), requests);
    }

    void homeCardRunsATestOnTheSharedEngine()
    {
        SpeedTestEngine& engine = sharedSpeedTestEngine();
        engine.setDownloadSeconds(2);
        engine.setUploadSeconds(2);
        QVERIFY2(m_window->loadData(kCard), qPrintable(m_window->errors()));
        QQuickItem* card = m_window->item(QStringLiteral("speedTestCard"));
        QVERIFY(card && card->height() > 0);
        // The start button is drawn in its blue-to-cyan gradient.
        QQuickItem* start = m_window->item(QStringLiteral("speedCardAction"));
        QTRY_VERIFY(m_window->waitUntilClickable(start));
        // Half the height in from the left is past any rounded corner, and 3 px down is above the
        // label: on a button 40 px high the point is (20, 3), near the blue end.
        const QColor fill = m_window->pixel(start, QPointF(start->height() / 2, 3));
        QVERIFY2(fill.blue() > 200 && fill.red() < 100, qPrintable(fill.name()));
        m_window->click(start);
        QTRY_COMPARE(engine.snapshot().phase(), SpeedPhase::done);
        QTRY_VERIFY(text("speedMiniGaugeNumber") != QStringLiteral("--"));
        QVERIFY(text("speedTileDownloadValue") != QStringLiteral("--"));
        QVERIFY(!text("speedCardStatus").isEmpty());

        // Told again what it shows (while connected the card hears every
        // change of the application state), the card draws nothing.
        QVERIFY(m_window->waitUntilStill());
        // Counted only once the window is still, so that the finished test's last animations are
        // not taken for a redraw.
        const int frames = m_window->frameCount();
        engine.storeSnapshot(engine.snapshot());
        QTest::qWait(300);
        QCOMPARE(m_window->frameCount(), frames);
    }

private:
    void openPage(bool autoRun)
    {
        // The value is set on the loader at the root, whose binding passes it on to the page.
        QVERIFY2(m_window->loadData(kPage, {{QStringLiteral("autoRun"), autoRun}}),
                 qPrintable(m_window->errors()));
    }
    SpeedTestPageModel* pageModel() const
    {
        // Null once the loader has dropped the page.
        return m_window->root()->findChild<SpeedTestPageModel*>();
    }
    QString text(const char* name) const
    {
        QQuickItem* item = m_window->item(QString::fromLatin1(name));
        // A missing item gives a marker text, so a failed comparison shows that the name was not
        // found.
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }

    std::unique_ptr<FakeSpeedTestService> m_service;
    std::unique_ptr<QmlWindow> m_window;
};

// Needs a GUI application for its window, unlike the engine tests, which run without one.
QTEST_MAIN(TestSpeedTestPage)
#include "tst_speedtestpage.moc"
