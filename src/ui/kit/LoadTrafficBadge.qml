import QtQuick
import Tovira

// "Traffic", a bar filled to the load, and the load's label in its colour.
Row {
    id: root

    property int load: 0
    readonly property int clamped: Badges.clampLoad(root.load)
    readonly property color tint: Badges.loadColor(root.clamped)

    spacing: 6

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("流量")
        color: "#5A6785"
        font.family: "Sora"
        font.pixelSize: 11
        font.weight: 600
        lineHeightMode: Text.FixedHeight
        lineHeight: 13.2
        textFormat: Text.PlainText
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 72
        height: 4
        radius: 2
        color: "#22304F"

        Rectangle {
            objectName: "loadTrafficFill"
            width: parent.width * root.clamped / 100
            height: parent.height
            radius: 2
            color: root.tint
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr(Badges.loadLabel(root.clamped))
        color: root.tint
        font.family: "Sora"
        font.pixelSize: 11
        font.weight: 600
        lineHeightMode: Text.FixedHeight
        lineHeight: 13.2
        textFormat: Text.PlainText
    }
}
