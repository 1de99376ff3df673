import QtQuick
import Tovira

// The animated backdrop: folds of silk painted by a shader, under a thin dark
// veil. It moves only while it is visible in a shown, unminimised window;
// without shaders it keeps a still gradient.

// The folds are soft and slow, so the shader paints a small picture a few
// times a second and the scene graph stretches it over the area: the window
// redraws for the backdrop at that rate, and each redraw runs the shader over
// a sixteenth of the pixels.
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
    // How often the picture moves on, and how much smaller than the area the
    // shader paints it.
    readonly property int stepMs: 250
    readonly property int downscale: 4

    clip: true

    SilkClock {
        id: clock
    }
    // A timer, not a per-frame animation: a running animation makes the window
    // draw every frame the display offers, even the frames in which nothing
    // moved. The time counts the steps taken, so a busy machine slows the
    // folds down rather than making them leap.
    Timer {
        id: ticker

        property int ticks: 0

        interval: root.stepMs
        repeat: true
        running: root.animating
        onRunningChanged: {
            if (running) {
                clock.restart();
                ticks = 0;
            }
        }
        onTriggered: {
            ticks += 1;
            clock.advance(ticks * interval / 1000);
        }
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
    // The shader and the veil drawn small into a texture of their own, which
    // the pages above do not repaint and which is stretched smoothly to fill.
    Item {
        objectName: "silkLayer"
        width: root.width / root.downscale
        height: root.height / root.downscale
        scale: root.downscale
        transformOrigin: Item.TopLeft
        layer.enabled: true
        layer.smooth: true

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
}
