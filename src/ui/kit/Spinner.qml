import QtQuick
import QtQuick.Shapes

// A circular progress spinner; it turns only while `running`.
Item {
    id: spinner

    property color color: "#EEF2FF"
    property real strokeWidth: 2
    property bool running: true

    implicitWidth: 22
    implicitHeight: 22

    Shape {
        id: arc

        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: (spinner.width - spinner.strokeWidth) / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation  {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running && spinner.visible
        }
    }
}
