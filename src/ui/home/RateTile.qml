import QtQuick
import Tovira

// A live rate with its last minute drawn behind it.
Rectangle {
    id: root

    property string caption
    property string icon
    property color tint: "#FF4C8DFF"
    property var history: []
    property bool connected: false
    property var rate: null
    readonly property var parts: ByteFormat.split(root.connected && root.rate !== null && root.rate !== undefined ? root.rate : 0)

    height: 150
    radius: 20
    color: "#FF141B2E"
    border.color: "#12FFFFFF"
    clip: true

    RateChart {
        y: 70
        width: root.width
        height: root.height - 70
        samples: root.history
        color: root.tint
        bottomRadius: root.radius
    }

    Column {
        x: 16
        y: 14
        width: root.width - 32
        spacing: 6

        Row {
            spacing: 6

            IconView {
                anchors.verticalCenter: parent.verticalCenter
                name: root.icon
                size: 14
                strokeWidth: 2
                color: "#FF94A0BD"
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.caption
                size: 12.5
                color: "#FF94A0BD"
            }
        }

        Row {
            width: parent.width
            clip: true

            EqualDigitsText {
                id: number

                objectName: "rateNumber"
                text: root.parts[0]
                size: 26
                weight: 700
            }

            AppText {
                anchors.baseline: number.baseline
                text: " " + root.parts[1] + "/s"
                size: 13
                color: "#FF94A0BD"
            }
        }
    }
}
