import QtQuick

// The press feedback of the kit's tap targets: a light wash that spreads from
// the press point, clipped to the target's rounded shape. It animates only
// while a press starts or ends.
Item {
    id: ripple

    property real radius: 0
    property bool pressed: false
    property point pressPoint: Qt.point(width / 2, height / 2)
    property color color: Qt.rgba(1, 1, 1, 0.10)

    clip: true

    Rectangle {
        id: wash

        readonly property real reach: 2 * Math.max(Math.hypot(ripple.pressPoint.x, ripple.pressPoint.y), Math.hypot(ripple.width - ripple.pressPoint.x, ripple.height - ripple.pressPoint.y), Math.hypot(ripple.pressPoint.x, ripple.height - ripple.pressPoint.y), Math.hypot(ripple.width - ripple.pressPoint.x, ripple.pressPoint.y))

        x: ripple.pressPoint.x - width / 2
        y: ripple.pressPoint.y - height / 2
        width: ripple.pressed ? reach : 0
        height: width
        radius: width / 2
        color: ripple.color
        opacity: ripple.pressed ? 1 : 0
        visible: opacity > 0

        Behavior on width  {
            NumberAnimation {
                duration: 280
                easing.type: Easing.OutCubic
            }
        }

        Behavior on opacity  {
            NumberAnimation {
                duration: 200
            }
        }
    }

    // The wash is kept inside the rounded shape by a rounded mask of the
    // same radius around the square clip.
    layer.enabled: ripple.radius > 0 && wash.visible
    layer.effect: ShaderEffect {
        readonly property real radius: ripple.radius
        readonly property size size: Qt.size(ripple.width, ripple.height)

        fragmentShader: "qrc:/shaders/roundmask.frag.qsb"
    }
}
