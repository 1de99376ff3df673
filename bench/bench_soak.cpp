// Memory over a long session in the program's real window (wide layout, the
// overview page with its speed-test card, as a user leaves it): connect and
// disconnect cycles with the real engine and the stand-in core and commands,
// and speed tests from the home card while connected, against the stand-in
// panel and speed-test service (separate processes, so that their memory is
// not counted). Prints the resident set after a warm-up, after every 100
// cycles and after every speed test.
//   bench_soak [--cycles 200] [--tests 10] [--without-globe] [--idle-tests]
//              [--warm-minutes 0]
// Three options tell the program's own memory from the graphics driver's:
// with --without-globe the overview's globe is hidden, so its animation draws
// nothing; with --idle-tests each speed test is replaced by as long connected
// without one; --warm-minutes stands connected that long after the warm-up.
// Readings wait for the globe to come to rest; single readings still move by a
// few MiB with what the driver holds mapped at the time, so the trend over the
// speed tests after the first is printed too.
// Needs a display (xvfb-run -a -s "-screen 0 1400x1000x24") and the core's
// fixed local ports: run it alone.
#include "app/AppState.h"
#include "app/FirstFrameProbe.h"
#include "app/HeapArenas.h"
#include "engine/ConnectionEngine.h"
#include "engine/FakeCommands.h"
#include "engine/ProxyHttpOverrides.h"
#include "panel/PanelClient.h"
#include "speedtest/SpeedTestCardModel.h"
#include "speedtest/SpeedTestEngine.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(ToviraPlugin)

using namespace tovira;

namespace {

// A stand-in process starts in milliseconds on a quiet machine; this only ends a hang.
constexpr int kStartMs = 60'000;

double rssMiB()
{
    return double(statusKilobytes("VmRSS:")) / 1024;
}

// Lets deferred deletes, finished timers and the window's frames settle.
void settle(int ms = 1500)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The resident set once the window has come to rest: the globe's animations
// over (while they run, its layer's texture and the driver's blocks for each
// frame are mapped or not by chance) and deferred deletes done; the lowest of
// a second's readings, as the window may still draw a last frame.
double settledRssMiB(test::QmlWindow& view)
{
    QQuickItem* globe = view.item(QStringLiteral("overviewGlobe"));
    if (globe && globe->isVisible())
        test::waitFor([globe] { return !globe->property("animating").toBool(); });
    settle();
    double lowest = rssMiB();
    for (int i = 0; i < 20; ++i) {
        settle(50);
        lowest = std::min(lowest, rssMiB());
    }
    return lowest;
}

// The least-squares slope of readings taken one step apart: single readings
// still move by a few MiB with whatever the driver holds mapped at the time.
double slopePerStep(const std::vector<double>& readings)
{
    const double n = double(readings.size());
    double sumX = 0, sumY = 0, sumXY = 0, sumXX = 0;
    for (size_t i = 0; i < readings.size(); ++i) {
        const double x = double(i);
        sumX += x;
        sumY += readings[i];
        sumXY += x * readings[i];
        sumXX += x * x;
    }
    return (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
}

QString startFake(QProcess& process, const QString& program, const QString& marker)
{
    process.start(QStringLiteral(TOVIRA_FAKES_DIR "/") + program, {});
    if (!process.waitForStarted(kStartMs) || !process.waitForReadyRead(kStartMs))
        return {};
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    return line.mid(line.indexOf(marker));
}

QString engineState()
{
    return AppState::instance().connectionEngine().status().state();
}

bool waitForState(const QString& state)
{
    return test::waitFor([&] { return engineState() == state; });
}

// Connects as the power button does; false with the reason on a failure.
bool connectNow()
{
    if (const auto error = QCoro::waitFor(AppState::instance().connectOrDisconnect())) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(*error));
        return false;
    }
    return waitForState(QStringLiteral("CONNECTED"));
}

bool disconnectNow()
{
    QCoro::waitFor(AppState::instance().connectOrDisconnect());
    return waitForState(QStringLiteral("DISCONNECTED"));
}

bool cycle()
{
    return connectNow() && disconnectNow();
}

// About as long as a speed test takes against the stand-in service.
constexpr int kIdleTestMs = 15000;

// One test from the card, as its button starts it, while connected; or as
// long connected without a test.
bool cardSpeedTest(test::QmlWindow& view, bool idle, double* upload)
{
    if (!connectNow())
        return false;
    if (idle) {
        settle(kIdleTestMs);
        *upload = 0;
        return disconnectNow();
    }
    QQuickItem* cardItem = view.item(QStringLiteral("speedTestCard"));
    auto* card = cardItem ? cardItem->findChild<SpeedTestCardModel*>() : nullptr;
    if (!card || !test::waitFor([card] { return card->connected(); })) {
        std::fprintf(stderr, "no connected speed-test card\n");
        return false;
    }
    card->triggerAction();
    const SpeedTestEngine& engine = sharedSpeedTestEngine();
    const bool ended = test::waitFor(
        [&] {
            const SpeedPhase phase = engine.snapshot().phase();
            return phase == SpeedPhase::done || phase == SpeedPhase::error;
        },
        60000);
    *upload = engine.snapshot().uploadMbps().value_or(0);
    return disconnectNow() && ended;
}

int argument(const QStringList& arguments, const QString& name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at > 0 ? std::max(1, arguments.value(at + 1).toInt()) : fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    boundHeapArenas();  // as the program does
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int cycles = argument(app.arguments(), QStringLiteral("--cycles"), 200);
    const int tests = argument(app.arguments(), QStringLiteral("--tests"), 10);
    const bool withoutGlobe = app.arguments().contains(QStringLiteral("--without-globe"));
    const bool idleTests = app.arguments().contains(QStringLiteral("--idle-tests"));
    const int warmMinutes = argument(app.arguments(), QStringLiteral("--warm-minutes"), 0);

    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("TOVIRA_FAKES_DIR", TOVIRA_FAKES_DIR);
    qputenv("TOVIRA_XRAY_DIR", TOVIRA_FAKES_DIR "/xray-core");
    test::TempSettings settings;
    FakeCommands commands;
    QProcess panel;
    QProcess service;
    const QString panelBase =
        startFake(panel, QStringLiteral("fake-panel"), QStringLiteral("http"));
    const QString serviceBase = startFake(service, QStringLiteral("fake-speedtest"), {});
    if (panelBase.isEmpty() || serviceBase.isEmpty()) {
        std::fprintf(stderr, "cannot start the stand-in panel or speed-test service\n");
        return 1;
    }
    qputenv("TOVIRA_TEST_PANEL_ADDRESS", panelBase.toUtf8());
    qputenv("TOVIRA_TEST_SPEEDTEST_BASE", serviceBase.toUtf8());
    ProxyHttpOverrides::install();
    QCoro::waitFor(panelClient().setAuthToken(QStringLiteral("token-1")));

    test::QmlWindow view(QSize(1280, 860));
    if (!view.loadRootWindow()) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors()));
        return 1;
    }
    AppState& state = AppState::instance();
    if (!test::waitFor([&] { return state.subscription() && state.selectedNode(); })) {
        std::fprintf(stderr, "the account did not load\n");
        return 1;
    }

    if (withoutGlobe) {
        QQuickItem* globe = view.item(QStringLiteral("overviewGlobe"));
        if (!globe) {
            std::fprintf(stderr, "no overview globe to hide\n");
            return 1;
        }
        globe->setVisible(false);
    }

    // Warm-up: caches, pools, the card's views and the first test's buffers.
    double upload = 0;
    bool ok = true;
    for (int i = 0; i < 10 && ok; ++i) ok = cycle();
    ok = ok && cardSpeedTest(view, idleTests, &upload);
    if (warmMinutes > 0 && ok) {
        ok = connectNow();
        settle(warmMinutes * 60 * 1000);
        ok = ok && disconnectNow();
    }
    const double warm = settledRssMiB(view);
    std::printf(
        "resident after warm-up (10 cycles, 1 speed test, %d minutes connected): %.1f MiB\n",
        warmMinutes, warm);

    double mark = warm;
    for (int i = 1; i <= cycles && ok; ++i) {
        ok = cycle();
        if (i % 100 == 0 || i == cycles) {
            const double now = settledRssMiB(view);
            std::printf(
                "after %d cycles: %.1f MiB (%+.2f MiB for these %d; target < 1 MiB per 100)\n", i,
                now, now - mark, i % 100 == 0 ? 100 : i % 100);
            mark = now;
        }
    }
    std::vector<double> afterTests;
    for (int i = 1; i <= tests && ok; ++i) {
        ok = cardSpeedTest(view, idleTests, &upload);
        const double now = settledRssMiB(view);
        std::printf(
            "after speed test %d: %.1f MiB (%+.2f MiB; upload %.0f Mbit/s; target within 1 MiB)\n",
            i, now, now - mark, upload);
        mark = now;
        afterTests.push_back(now);
    }
    if (afterTests.size() >= 3) {
        const std::vector<double> further(afterTests.begin() + 1, afterTests.end());
        std::printf("speed tests 2-%zu: %+.2f MiB per test (least squares; target within 1 MiB)\n",
                    afterTests.size(), slopePerStep(further));
    }
    std::printf("in all: %+.1f MiB since the warm-up\n", mark - warm);
    if (!ok)
        std::fprintf(stderr, "a cycle or a speed test failed (state %s)\n",
                     qPrintable(engineState()));
    panel.kill();
    service.kill();
    panel.waitForFinished();
    service.waitForFinished();
    return ok ? 0 : 1;
}
