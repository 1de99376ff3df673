// Globe frame rate and CPU time per frame beside a minimal window running one
// full-window shader effect of the same size; idle frames; land decoding.
//   bench_globe          all figures
#include "ui/globe/GlobeStats.h"
#include "ui/globe/GlobeView.h"
#include "ui/globe/LandMask.h"
#include "ui/globe/LandOutlines.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

using namespace tovira;

namespace {

// Both the effect's and the globe's windows take this size, so their rates compare the same number
// of pixels.
constexpr int kWidth = 1180;
constexpr int kHeight = 780;

// The animation advances time by 1 per second for 1,000 seconds, far longer than a measurement, so
// the effect changes and redraws throughout.
const char* kEffectQml = R"(
import QtQuick
import QtQuick.Window
Window {
    width: %1; height: %2; visible: true; color: "black"
    ShaderEffect {
        anchors.fill: parent
        property real time: 0
        fragmentShader: "qrc:/bench/globe/effect.frag.qsb"
        NumberAnimation on time { from: 0; to: 1000; duration: 1000000 }
    }
})";

// The home page's globe while connected, with every place of the demo data marked.
const char* kGlobeQml = R"(
import QtQuick
import QtQuick.Window
import Tovira
Window {
    width: %1; height: %2; visible: true; color: "black"
    GlobeView {
        objectName: "globe"
        anchors.fill: parent
        topInset: 150; bottomInset: 0.4 * height
        userCode: "CN"; nodeCode: "%3"; nodeName: "x"
        connected: %4
        places: [%5]
    }
})";

// The inside of the QML array for %5 in the globe's template, which supplies the square brackets:
// 30 object literals joined by commas.
QString places()
{
    QStringList list;
    for (const char* code :
         {"HK", "TW", "JP", "KR", "SG", "MY", "TH", "VN", "PH", "ID", "IN", "AE", "TR", "US", "CA",
          "BR", "MX", "AR", "GB", "DE", "FR", "NL", "IT", "ES", "CH", "SE", "PL", "RU", "AU", "NZ"})
        list << QStringLiteral("{code: \"%1\", name: \"%1\", nodeCount: 2, locked: false}")
                    .arg(code);
    return list.join(',');
}

// The whole process's CPU time: the software rasteriser draws on threads of its own.
double processCpuMs()
{
    // This clock adds up all threads, so over one second of real time the difference can exceed
    // 1,000 ms. A reading of 2 s and 500,000,000 ns becomes 2,500 ms.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Rate {
    double fps = 0;
    double cpuMsPerSecond = 0;  // the whole process's
};

// Frames and CPU time per second over the given time, once the window has settled.
Rate measureRate(QQuickWindow* window, int ms)
{
    int frames = 0;
    // With the window as context, a signal from a render thread is queued to the window's own
    // thread, so frames is counted while events are processed and needs no lock.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Drops the frames of the settling second; the CPU reading follows at once so that both
    // figures cover the same span.
    frames = 0;
    const double cpuBefore = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The time that really passed, since the last round of events can overrun ms: 303 frames in
    // 5.05 s are 60 fps.
    const double seconds = timer.elapsed() / 1000.0;
    return {frames / seconds, (processCpuMs() - cpuBefore) / seconds};
}

// Loads the QML text and returns its root window, or null when loading fails or the root is not a
// window. The engine owns the window, so the caller must keep the engine alive while using it.
QQuickWindow* open(QQmlApplicationEngine& engine, const QString& qml)
{
    engine.loadData(qml.toUtf8());
    if (engine.rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow*>(engine.rootObjects().first());
}

// The yardstick's rate: one full-window shader effect in a window of its own.
std::optional<Rate> measureEffect()
{
    // Local on purpose: the window goes with the engine on return, so the effect no longer draws
    // while the globe is measured.
    QQmlApplicationEngine engine;
    QQuickWindow* window = open(engine, QString::fromLatin1(kEffectQml).arg(kWidth).arg(kHeight));
    if (!window)
        return std::nullopt;
    return measureRate(window, 5000);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);

    // bench_globe --effect: only the yardstick, as one line (bench/idle_frames.py
    // prints it beside the program's pages).
    if (argc >= 2 && QByteArray(argv[1]) == "--effect") {
        const std::optional<Rate> rate = measureEffect();
        if (!rate)
            return 1;
        std::printf("effect fps=%.1f process-cpu-ms-per-s=%.1f\n", rate->fps, rate->cpuMsPerSecond);
        return 0;
    }

    // bench_globe --shot FILE [MS] [ZOOM] [connected|idle]: a picture of the globe
    // after MS ms, zoomed in ZOOM times by the mouse wheel (after 500 ms).
    if (argc >= 3 && QByteArray(argv[1]) == "--shot") {
        const int ms = argc >= 4 ? atoi(argv[3]) : 1500;
        const double zoom = argc >= 5 ? atof(argv[4]) : 1;
        // Connected unless the last word is exactly idle; leaving it out also means connected.
        const bool connected = argc < 6 || QByteArray(argv[5]) != "idle";
        QQmlApplicationEngine engine;
        // Each arg call fills the lowest markers still open, so the order is fixed: width, height,
        // then node code, connected flag and places.
        QQuickWindow* window =
            open(engine, QString::fromLatin1(kGlobeQml).arg(kWidth).arg(kHeight).arg(
                             connected ? "US" : "", connected ? "true" : "false", places()));
        if (!window)
            return 1;
        QElapsedTimer wait;
        wait.start();
        // A picture asked for earlier than 500 ms must not wait longer than ms.
        while (wait.elapsed() < std::min(ms, 500))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (zoom > 1) {
            // One notch of the wheel zooms by e^0.16.
            const QPointF at(kWidth / 2.0, kHeight / 2.0);
            // The number of notches is rounded, so the zoom is approximate: for 2, ln 2 / 0.16 =
            // 4.33 gives 4 notches, or about 1.9 times. A zoom of 1 or less sends none.
            for (int i = 0; i < int(std::lround(std::log(zoom) / 0.16)); ++i) {
                // An angle delta of 120 is one notch of a standard wheel; the pointer sits at the
                // window's centre.
                QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(window, &event);
            }
        }
        while (wait.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return window->grabWindow().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }

    // Must stay ahead of anything that opens a globe window in this run, or the figure would no
    // longer be that of the first use.
    QElapsedTimer decode;
    decode.start();
    const size_t rings = landOutlines().size();
    const double decodeMs = decode.nsecsElapsed() / 1e6;
    std::printf("land decode at first use: %.2f ms (%zu rings)\n", decodeMs, rings);
    QElapsedTimer maskTimer;
    maskTimer.start();
    const QImage mask = decodeLandMask();
    std::printf("land mask read (worker thread): %.2f ms, %dx%d, %lld KiB, 8-bit: %s\n",
                maskTimer.nsecsElapsed() / 1e6, mask.width(), mask.height(),
                qlonglong(mask.sizeInBytes() / 1024), mask.depth() == 8 ? "yes" : "no");

    // Measured before the globe because its frame rate is the divisor of the ratio printed below;
    // without it the run ends with exit code 1.
    const std::optional<Rate> effect = measureEffect();
    if (!effect)
        return 1;
    const double effectFps = effect->fps;
    std::printf("full-window ShaderEffect %dx%d: %.1f fps, process CPU %.0f ms/s\n", kWidth,
                kHeight, effectFps, effect->cpuMsPerSecond);
    {
        QQmlApplicationEngine engine;
        QQuickWindow* window = open(
            engine,
            QString::fromLatin1(kGlobeQml).arg(kWidth).arg(kHeight).arg("US", "true", places()));
        if (!window)
            return 1;
        GlobeStats& stats = globeStats();
        stats.enabled = true;
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Leaves the globe's first 500 ms out of the counters. They then run on through
        // measureRate's own settling second as well, so the averages below divide by stats.frames
        // and not by the measured rate.
        stats.reset();
        const Rate rate = measureRate(window, 5000);
        const double fps = rate.fps;
        // At least 1, so that no drawn frame does not lead to a division by zero; a double, so
        // that the nanosecond totals are not cut to whole numbers.
        const double frames = std::max<int64_t>(1, stats.frames);
        const auto* view = window->findChild<GlobeView*>("globe");
        std::printf(
            "globe connected %dx%d, %zu markers: %.1f fps (%.2f x the effect), process CPU %.0f "
            "ms/s\n",
            kWidth, kHeight, view ? view->markerGroups().size() : 0, fps, fps / effectFps,
            rate.cpuMsPerSecond);
        // Totals in nanoseconds become milliseconds per frame: 600,000,000 ns over 300 frames
        // print as 2.000 ms.
        std::printf(
            "  CPU per frame: GUI %.3f ms (overlay shapes %.3f ms), render-thread sync: globe "
            "%.3f ms, overlay %.3f ms\n",
            stats.polishNs / frames / 1e6, stats.overlayNs / frames / 1e6,
            stats.layerSyncNs / frames / 1e6, stats.overlaySyncNs / frames / 1e6);
        // The polish time includes the overlay's, which is taken out here so that it counts only
        // once. With polish 3 ms, overlay 1 ms, layer sync 0.5 ms and overlay sync 0.2 ms, the
        // globe gets 2.5 ms and the overlay 1.2 ms.
        std::printf("  globe (geometry, uniforms, markers): %.3f ms; overlay: %.3f ms\n",
                    (stats.polishNs - stats.overlayNs + stats.layerSyncNs) / frames / 1e6,
                    (stats.overlayNs + stats.overlaySyncNs) / frames / 1e6);
    }
    {
        // The connected globe's engine and window ended with the block above, so only this window
        // draws now.
        QQmlApplicationEngine engine;
        QQuickWindow* window = open(
            engine,
            QString::fromLatin1(kGlobeQml).arg(kWidth).arg(kHeight).arg("", "false", places()));
        if (!window)
            return 1;
        // No input is sent, so frames counted here are ones the idle globe or its window asked for
        // by itself.
        const double fps = measureRate(window, 2000).fps;
        std::printf("globe disconnected and untouched: %.1f frames per second\n", fps);
    }
    return 0;
}
