// Globe frame rate and CPU time per frame beside a minimal window running one
// full-window shader effect of the same size; idle frames; land decoding.
//   bench_globe          all figures
#include "ui/globe/GlobeStats.h"
#include "ui/globe/GlobeView.h"
#include "ui/globe/LandOutlines.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

using namespace tovira;

namespace {

constexpr int kWidth = 1180;
constexpr int kHeight = 780;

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

// Frames per second over the given time, once the window has settled.
double measureFps(QQuickWindow* window, int ms)
{
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; });
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    frames = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return frames * 1000.0 / timer.elapsed();
}

QQuickWindow* open(QQmlApplicationEngine& engine, const QString& qml)
{
    engine.loadData(qml.toUtf8());
    if (engine.rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow*>(engine.rootObjects().first());
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);

    // bench_globe --shot FILE [MS]: a picture of the connected globe after MS ms.
    if (argc >= 3 && QByteArray(argv[1]) == "--shot") {
        QQmlApplicationEngine engine;
        QQuickWindow* window = open(
            engine,
            QString::fromLatin1(kGlobeQml).arg(kWidth).arg(kHeight).arg("US", "true", places()));
        if (!window)
            return 1;
        QElapsedTimer wait;
        wait.start();
        const int ms = argc >= 4 ? atoi(argv[3]) : 1500;
        while (wait.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return window->grabWindow().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }

    QElapsedTimer decode;
    decode.start();
    const size_t rings = landOutlines().size();
    const double decodeMs = decode.nsecsElapsed() / 1e6;
    std::printf("land decode at first use: %.2f ms (%zu rings)\n", decodeMs, rings);

    double effectFps = 0;
    {
        QQmlApplicationEngine engine;
        QQuickWindow* window =
            open(engine, QString::fromLatin1(kEffectQml).arg(kWidth).arg(kHeight));
        if (!window)
            return 1;
        effectFps = measureFps(window, 5000);
        std::printf("full-window ShaderEffect %dx%d: %.1f fps\n", kWidth, kHeight, effectFps);
    }
    {
        QQmlApplicationEngine engine;
        QQuickWindow* window = open(
            engine,
            QString::fromLatin1(kGlobeQml).arg(kWidth).arg(kHeight).arg("US", "true", places()));
        if (!window)
            return 1;
        GlobeStats& stats = globeStats();
        const auto reset = [&stats] {
            stats.polishNs = 0;
            stats.overlayNs = 0;
            stats.layerSyncNs = 0;
            stats.overlaySyncNs = 0;
            stats.frames = 0;
        };
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        reset();
        const double fps = measureFps(window, 5000);
        const double frames = std::max<int64_t>(1, stats.frames);
        const auto* view = window->findChild<GlobeView*>("globe");
        std::printf("globe connected %dx%d, %zu markers: %.1f fps (%.2f x the effect)\n", kWidth,
                    kHeight, view ? view->markerGroups().size() : 0, fps, fps / effectFps);
        std::printf(
            "  CPU per frame: GUI %.3f ms (overlay shapes %.3f ms), render-thread sync: globe "
            "%.3f ms, overlay %.3f ms\n",
            stats.polishNs / frames / 1e6, stats.overlayNs / frames / 1e6,
            stats.layerSyncNs / frames / 1e6, stats.overlaySyncNs / frames / 1e6);
        std::printf("  globe (geometry, uniforms, markers): %.3f ms; overlay: %.3f ms\n",
                    (stats.polishNs - stats.overlayNs + stats.layerSyncNs) / frames / 1e6,
                    (stats.overlayNs + stats.overlaySyncNs) / frames / 1e6);
    }
    {
        QQmlApplicationEngine engine;
        QQuickWindow* window = open(
            engine,
            QString::fromLatin1(kGlobeQml).arg(kWidth).arg(kHeight).arg("", "false", places()));
        if (!window)
            return 1;
        const double fps = measureFps(window, 2000);
        std::printf("globe disconnected and untouched: %.1f frames per second\n", fps);
    }
    return 0;
}
