// A minimal Qt Quick window built the same way as the program (a QML module
// compiled ahead of time), as the yardstick of the start-up benchmark.
#include "app/FirstFrameProbe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/MinimalWindow/minimal/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    tovira::reportFirstFrameIfAsked(engine);
    return app.exec();
}
