import QtQuick
import Tovira

// The animated backdrop: folds of silk painted by a shader, under a thin dark
// veil. It moves only while it is visible in a shown, unminimised window;
// without shaders it keeps a still gradient.
Item {
    id: root

    property real overlayOpacity: 0.1
    // Where the shader comes from (tests point it elsewhere).
    property url shaderSource: "qrc:/shaders/silk.frag.qsb"
    readonly property bool shaderReady: silk.status === ShaderEffect.Compiled
    // Only a failed shader stops the motion. A shader effect that is not the
    // first of the process to load this shader (a second backdrop, a later
    // window) draws it but may never report it compiled under Qt 6.4.
    readonly property bool shaderFailed: silk.status === ShaderEffect.Error
    readonly property bool animating: !root.shaderFailed && root.visible && root.Window.window !== null && root.Window.window.visible && root.Window.window.visibility !== Window.Minimized
    readonly property alias time: clock.time

    clip: true

    SilkClock {
        id: clock
    }
    FrameAnimation {
        running: root.animating
        onRunningChanged: {
            if (running)
                clock.restart();
        }
        onTriggered: clock.advance(elapsedTime)
    }
    // Only once the shader has failed: before its first draw the shader is
    // merely not built yet, and a stand-in shown then would keep a bitmap of
    // the whole backdrop under a shader that covers it.
    DiagonalGradient {
        objectName: "silkStandIn"
        anchors.fill: parent
        visible: silk.status === ShaderEffect.Error
        colors: ["#0E1630", "#0B1020", "#0B1A2A"]
    }
    ShaderEffect {
        id: silk

        readonly property real time: clock.time

        // Always visible: the scene graph compiles only what it draws.
        anchors.fill: parent
        fragmentShader: root.shaderSource
    }
    Rectangle {
        anchors.fill: parent
        color: "#0B1020"
        opacity: root.overlayOpacity
    }
}
