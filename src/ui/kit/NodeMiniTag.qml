import QtQuick

// A small pill tag in one colour: tinted fill, stronger border, the text.
Item {
    id: root

    property string text
    property color color: "#A9B6D3"

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 3

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.4)
    }
    Text {
        id: label

        anchors.centerIn: parent
        text: root.text
        color: root.color
        font.family: "Sora"
        font.pixelSize: 11
        font.weight: 600
        lineHeightMode: Text.FixedHeight
        lineHeight: 12.6
        textFormat: Text.PlainText
    }
}
