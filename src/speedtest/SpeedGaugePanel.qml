import QtQuick
import Tovira

// The large gauge with, in its middle, the start button while idle and the
// live number with its caption otherwise.
Item {
    id: panel

    required property SpeedTestPageModel pageModel

    // The value the needle shows: it eases towards every new target.
    property real shown: pageModel.gaugeTarget

    signal start

    objectName: "speedGaugePanel"

    Behavior on shown {
        NumberAnimation {
            duration: 420
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.215, 0.61, 0.355, 1.0, 1, 1]
        }
    }

    SpeedGaugePainter {
        objectName: "speedGauge"
        anchors.fill: parent
        value: panel.shown
        color: panel.pageModel.phaseColor
        idle: panel.pageModel.idle
    }

    SpeedGaugeFace {
        anchors.fill: parent
        shown: panel.pageModel.idle

        SpeedStartButton {
            anchors.centerIn: parent
            onStart: panel.start()
        }
    }

    SpeedGaugeFace {
        anchors.fill: parent
        shown: !panel.pageModel.idle

        SpeedGaugeReadout {
            anchors.centerIn: parent
            pageModel: panel.pageModel
            shownValue: panel.shown
        }
    }
}
