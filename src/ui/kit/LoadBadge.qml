import QtQuick
import Tovira

// A node's load as a coloured dot and its label.
Row {
    id: root

    property int load: 0

    spacing: 4

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 6
        height: 6
        radius: 3
        color: Badges.loadColor(root.load)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr(Badges.loadLabel(root.load))
        color: "#94A0BD"
        font.family: "Sora"
        font.pixelSize: 11
        font.weight: 600
        lineHeightMode: Text.FixedHeight
        lineHeight: 13.2
        textFormat: Text.PlainText
    }
}
