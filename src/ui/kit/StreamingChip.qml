import QtQuick

// One chip of StreamingChips: the label in its colour on a faint pill.
Item {
    id: root

    property string label
    property color color: "#C9D2E8"
    default property alias trailing: content.data

    implicitWidth: content.implicitWidth + 12
    implicitHeight: content.implicitHeight + 2

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.09)
        border.width: 1
        border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.4)
    }
    Row {
        id: content

        anchors.centerIn: parent
        spacing: 2

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.color
            font.family: "Sora"
            font.pixelSize: 11
            font.weight: 600
            lineHeightMode: Text.FixedHeight
            lineHeight: 10.5 * 1.35
            textFormat: Text.PlainText
        }
    }
}
