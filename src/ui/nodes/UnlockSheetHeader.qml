import QtQuick
import Tovira

// The locked node's flag with a lock badge, its name and what unlocks it.
Item {
    id: header

    property var country: null
    property string title
    property string subtitle
    property bool exclusive: false

    implicitHeight: Math.max(flag.height, texts.implicitHeight)

    FlagTile {
        id: flag

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        country: header.country
        size: 46

        RoundedBox {
            x: flag.width - width + 4
            y: flag.height - height + 4
            width: 22
            height: 22
            radius: 11
            borderWidth: 2
            borderColor: "#141B2E"
            gradientAngle: 45

            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: header.exclusive ? "#C6A8FF" : "#FFD27A"
                }
                GradientStop {
                    position: 1
                    color: header.exclusive ? "#7C5CE0" : "#FF8A65"
                }
            }

            IconView {
                anchors.centerIn: parent
                name: "lock"
                size: 11
                color: "#1A1206"
                strokeWidth: 2.6
            }
        }
    }
    Column {
        id: texts

        anchors.left: flag.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        AppText {
            objectName: "unlockTitle"
            width: parent.width
            text: header.title
            size: 19
            weight: 700
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        AppText {
            width: parent.width
            text: header.subtitle
            size: 13
            weight: 400
            color: "#A9B6D3"
            wrapMode: Text.Wrap
        }
    }
}
