import QtQuick
import Tovira

// The card's semicircle gauge with its number and caption.
Item {
    id: gauge

    property var value
    property string caption
    property color color: "#34E1C4"

    readonly property bool hasValue: value !== undefined && value !== null
    property real shown: hasValue ? value : 0

    width: 124
    height: 80

    Behavior on shown {
        NumberAnimation {
            duration: 300
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    MiniGaugePainter {
        anchors.fill: parent
        fraction: SpeedFormat.miniFraction(gauge.shown)
        color: gauge.color
    }

    AppText {
        objectName: "speedMiniGaugeNumber"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        text: gauge.hasValue ? SpeedFormat.speedNumber(gauge.shown) : "--"
        size: 24
        weight: 700
        color: gauge.hasValue ? "#EEF2FF" : "#5A6785"
    }

    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        text: gauge.caption
        size: 10.5
        color: "#94A0BD"
    }
}
