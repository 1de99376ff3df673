import QtQuick
import Tovira

// The pill that confirms an arrival, over the top of the globe while its
// arrival animation runs. The globe sets every property on each frame.
Item {
    id: root

    property real progress: 0
    property real time: 0
    property string nodeCode: ""
    property string nodeName: ""
    property real pillOpacity: 0
    property real pillShift: 0

    objectName: "connectSuccessOverlay"
    height: pill.height
    enabled: false

    Item {
        id: pill

        objectName: "successPill"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.pillShift
        width: row.width + 24
        height: row.height + 16
        opacity: root.pillOpacity

        // A soft teal glow around the pill.
        Repeater {
            model: 5

            Rectangle {
                required property int index

                anchors.centerIn: parent
                width: pill.width + 2 + index * 4
                height: pill.height + 2 + index * 4
                radius: height / 2
                color: "transparent"
                border.width: 4
                border.color: Qt.rgba(0.204, 0.882, 0.769, 0.4 * (0.5 - index * 0.09))
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: "#f20a2e2c"
            border.width: 1
            border.color: "#cc34e1c4"
        }

        Row {
            id: row

            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            ArrivalBoatPainter {
                width: 30
                height: 30
                anchors.verticalCenter: parent.verticalCenter
                time: root.time
            }

            Item {
                width: 8
                height: 1
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter

                Text {
                    text: qsTr("连接成功")
                    textFormat: Text.PlainText
                    color: "#8ff5e0"
                    font.family: "Sora"
                    font.pixelSize: 14
                    font.weight: 800
                    lineHeight: 1.2
                }

                Text {
                    text: Tr.fill(qsTr("已安全抵达 {0}"), [root.nodeName])
                    textFormat: Text.PlainText
                    color: "#cfefe8"
                    font.family: "Sora"
                    font.pixelSize: 12
                    font.weight: 600
                    lineHeight: 1.3
                }
            }

            Item {
                width: 10
                height: 1
            }

            ArrivalFlagPainter {
                visible: root.nodeCode.length > 0
                width: visible ? 34 : 0
                height: 26
                anchors.verticalCenter: parent.verticalCenter
                code: root.nodeCode
                time: root.time
            }
        }
    }
}
