// The speed-test page in a real window during a whole test against the
// stand-in service (a separate process): the window's frame intervals, how
// late the 250 ms sampling tick comes, what one gauge paint costs, and how
// close the result comes to a link of 1 and of 2.5 Gbit/s while the gauge
// animates.
// Needs a display (xvfb-run -a -s "-screen 0 1400x1000x24").
#include "app/base/CredentialStore.h"
#include "app/base/SettingsStore.h"
#include "speedtest/SpeedGaugePainter.h"
#include "speedtest/SpeedTestEngine.h"
#include "speedtest/SpeedTestPageModel.h"
#include "ui/kit/KitFonts.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(ToviraPlugin)

using namespace tovira;

namespace {

// A stand-in process starts in milliseconds on a quiet machine; this only ends a hang.
constexpr int kStartMs = 60'000;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, std::size_t(p / 100 * double(values.size())));
    return values[index];
}

void gaugePaintCost()
{
    SpeedGaugePainter gauge;
    gauge.setSize(QSizeF(420, 389));
    gauge.setIdle(false);
    QImage target(840, 778, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int i = 0; i < 400; ++i) {
        gauge.setValue(0.5 + i * 2.3);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.scale(2, 2);
        QElapsedTimer timer;
        timer.start();
        gauge.paint(&painter);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double first = ms.front();
    ms.erase(ms.begin());
    std::printf(
        "gauge paint (420 x 389 at 2x): first %.2f ms (caches), then median %.3f ms, "
        "p99 %.3f ms (target <= 2 ms)\n",
        first, percentile(ms, 50), percentile(ms, 99));
}

// One whole test on a fresh page against a service capped at `capMbps` for
// all transfers together (0: uncapped), with the page's own phase lengths.
bool runPage(QQuickWindow& window, QQmlEngine& engine, int capMbps)
{
    QProcess service;
    service.start(
        QStringLiteral(TOVIRA_FAKES_DIR "/fake-speedtest"),
        {QStringLiteral("--total-cap"), QString::number(qint64(capMbps) * 1'000'000 / 8)});
    if (!service.waitForStarted(kStartMs) || !service.waitForReadyRead(kStartMs))
        return false;
    qputenv("TOVIRA_TEST_SPEEDTEST_BASE", service.readLine().trimmed());

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tovira\nSpeedTestPage {}\n",
                      QUrl(QStringLiteral("qrc:/bench/SpeedTestPageBench.qml")));
    // Qt crashes creating from a component that failed to load.
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    auto* page = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("autoRun"), true}}));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    auto* model = page->findChild<SpeedTestPageModel*>();

    std::vector<double> frames;
    std::vector<double> ticks;
    QElapsedTimer frameClock;
    QElapsedTimer tickClock;
    const QMetaObject::Connection frameWatch =
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            if (frameClock.isValid() && isSpeedTestRunning(model->snapshot().phase()))
                frames.push_back(double(frameClock.nsecsElapsed()) / 1e6);
            frameClock.start();
        });
    // The time between two new samples of one transfer phase, less the 250 ms.
    SpeedPhase tickPhase = SpeedPhase::idle;
    qsizetype samples = 0;
    QObject::connect(
        &model->engine(), &SpeedTestEngine::snapshotChanged, page, [&](const SpeedTestSnapshot& s) {
            const qsizetype n = s.phase() == SpeedPhase::upload ? s.uploadSamples().size()
                                                                : s.downloadSamples().size();
            if (s.phase() != tickPhase) {
                tickPhase = s.phase();
                samples = n;
                tickClock.invalidate();
                return;
            }
            if (n == samples)
                return;
            if (tickClock.isValid())
                ticks.push_back(double(tickClock.nsecsElapsed()) / 1e6 - 250);
            samples = n;
            tickClock.start();
        });
    QEventLoop loop;
    QObject::connect(model, &SpeedTestPageModel::changed, &loop, [&] {
        if (model->snapshot().phase() == SpeedPhase::done ||
            model->snapshot().phase() == SpeedPhase::error)
            loop.quit();
    });
    loop.exec();
    QObject::disconnect(frameWatch);
    const double down = model->snapshot().downloadMbps().value_or(0);
    const double up = model->snapshot().uploadMbps().value_or(0);
    if (capMbps == 0) {
        std::printf("uncapped: %s, download %.0f Mbit/s, upload %.0f Mbit/s\n",
                    qPrintable(model->caption()), down, up);
    } else {
        std::printf(
            "capped at %d Mbit/s: download %.0f Mbit/s (%+.1f %%), upload %.0f Mbit/s "
            "(%+.1f %%) (target within 5 %%)\n",
            capMbps, down, (down / capMbps - 1) * 100, up, (up / capMbps - 1) * 100);
    }
    std::printf(
        "  frame intervals during the test: %zu frames, median %.1f ms, p99 %.1f ms "
        "(target <= 50 ms)\n",
        frames.size(), percentile(frames, 50), percentile(frames, 99));
    std::printf(
        "  sampling tick lateness: %zu ticks, median %.1f ms, p95 %.1f ms (target <= 30 ms)\n",
        ticks.size(), percentile(ticks, 50), percentile(ticks, 95));
    delete page;
    service.kill();
    service.waitForFinished();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Figures go out as they come, not lost in a buffer if the run fails.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    QStandardPaths::setTestModeEnabled(true);
    SettingsStore::setInstance(std::make_unique<SettingsStore>(
        dir.filePath(QStringLiteral("settings.json")), std::make_unique<MemoryCredentialStore>()));
    loadKitFonts();
    gaugePaintCost();

    QQuickWindow window;
    window.resize(1280, 860);
    window.show();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Uncapped first (how smooth the window stays), then a link of 1 and of
    // 2.5 Gbit/s shared by all connections: the result must be the link's.
    bool ok = runPage(window, engine, 0);
    ok = runPage(window, engine, 1000) && ok;
    ok = runPage(window, engine, 2500) && ok;
    return ok ? 0 : 1;
}
