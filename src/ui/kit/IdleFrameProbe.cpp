#include "ui/kit/IdleFrameProbe.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace tovira {

void reportIdleFramesIfAsked(QQmlApplicationEngine& engine)
{
    if (!qEnvironmentVariableIsSet("TOVIRA_REPORT_IDLE_FRAMES") || engine.rootObjects().isEmpty())
        return;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return;
    auto frames = std::make_shared<int>(-1);  // -1: still settling
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] {
        if (*frames >= 0)
            ++*frames;
    });
    QTimer::singleShot(3000, window, [frames] { *frames = 0; });
    QTimer::singleShot(8000, window, [frames] {
        std::fprintf(stderr, "idle-frames=%d\n", *frames);
        std::fflush(stderr);
        QCoreApplication::exit(0);
    });
}

}  // namespace tovira
