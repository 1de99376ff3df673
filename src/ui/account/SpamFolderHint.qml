import QtQuick
import Tovira

// The hint under the code field after a code was sent: pops in, pulses its
// border, fades out and folds away, once, over 14 s. A new hint replays it.
Item {
    id: hint

    implicitWidth: box.implicitWidth
    implicitHeight: (box.implicitHeight + 8) * motion.heightFactor
    clip: true

    SpamHintMotion {
        id: motion
    }

    NumberAnimation {
        target: motion
        property: "elapsed"
        from: 0
        to: 14
        duration: 14000
        // Once per hint: hiding the code row (another mode) only pauses it.
        // Only a running motion can pause: once it has ended, hiding is quiet.
        running: true
        paused: running && !hint.visible
    }

    Rectangle {
        id: box

        objectName: "spamFolderHint"
        y: 8
        width: parent.width
        implicitWidth: row.implicitWidth + 28
        implicitHeight: row.implicitHeight + 20
        radius: 12
        color: "#24FFC857"
        border.width: 1.2
        border.color: Qt.rgba(1, 0.784, 0.341, motion.borderOpacity)
        opacity: motion.opacity
        transform: Scale {
            origin.x: box.width / 2
            origin.y: 0
            xScale: motion.scale
            yScale: motion.scale
        }

        Row {
            id: row

            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            IconView {
                anchors.verticalCenter: parent.verticalCenter
                name: "mail"
                size: 16
                color: "#FFC857"
                strokeWidth: 1.8
            }

            AppText {
                width: row.width - 24
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("没收到验证码？请到「垃圾邮件」里找一找")
                size: 12.5
                color: "#FFC857"
                wrapMode: Text.WordWrap
            }
        }
    }
}
