// The speed-test page in a real window during a whole test against the
// stand-in service (a separate process): the window's frame intervals, how
// late the 250 ms sampling tick comes, and what one gauge paint costs.
// Needs a display (xvfb-run -a -s "-screen 0 1400x1000x24").
#include "app/CredentialStore.h"
#include "app/SettingsStore.h"
#include "speedtest/SpeedGaugePainter.h"
#include "speedtest/SpeedTestEngine.h"
#include "speedtest/SpeedTestPageModel.h"
#include "ui/kit/KitFonts.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QElapsedTimer>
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

    QProcess service;
    service.start(QStringLiteral(TOVIRA_FAKES_DIR "/fake-speedtest"), {});
    if (!service.waitForStarted(5000) || !service.waitForReadyRead(5000))
        return 1;
    qputenv("TOVIRA_TEST_SPEEDTEST_BASE", service.readLine().trimmed());

    QQuickWindow window;
    window.resize(1280, 860);
    window.show();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tovira\nSpeedTestPage {}\n",
                      QUrl(QStringLiteral("qrc:/bench/SpeedTestPageBench.qml")));
    // Qt crashes creating from a component that failed to load.
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* page = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("autoRun"), true}}));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    auto* model = page->findChild<SpeedTestPageModel*>();
    model->engine().setDownloadSeconds(6);
    model->engine().setUploadSeconds(4);

    std::vector<double> frames;
    std::vector<double> ticks;
    QElapsedTimer frameClock;
    QElapsedTimer tickClock;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (frameClock.isValid() && isSpeedTestRunning(model->snapshot().phase()))
            frames.push_back(double(frameClock.nsecsElapsed()) / 1e6);
        frameClock.start();
    });
    // The time between two new samples of one transfer phase, less the 250 ms.
    SpeedPhase tickPhase = SpeedPhase::idle;
    qsizetype samples = 0;
    QObject::connect(&model->engine(), &SpeedTestEngine::snapshotChanged, &window,
                     [&](const SpeedTestSnapshot& s) {
                         const qsizetype n = s.phase() == SpeedPhase::upload
                                                 ? s.uploadSamples().size()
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
    QObject::connect(model, &SpeedTestPageModel::changed, &app, [&] {
        if (model->snapshot().phase() == SpeedPhase::done ||
            model->snapshot().phase() == SpeedPhase::error)
            app.quit();
    });
    app.exec();
    std::printf("result: %s, download %.0f Mbit/s, upload %.0f Mbit/s\n",
                qPrintable(model->caption()), model->snapshot().downloadMbps().value_or(0),
                model->snapshot().uploadMbps().value_or(0));
    std::printf(
        "frame intervals during the test: %zu frames, median %.1f ms, p99 %.1f ms "
        "(target <= 50 ms)\n",
        frames.size(), percentile(frames, 50), percentile(frames, 99));
    std::printf(
        "sampling tick lateness: %zu ticks, median %.1f ms, p95 %.1f ms (target <= 30 ms)\n",
        ticks.size(), percentile(ticks, 50), percentile(ticks, 95));
    delete page;
    service.kill();
    service.waitForFinished();
    return 0;
}
