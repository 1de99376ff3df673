import QtQuick
import Tovira

// A small coloured label beside a node's name.
Rectangle {
    id: root

    property string label
    property color tint: "#FF6FF0D8"

    implicitWidth: chipText.implicitWidth + 12
    implicitHeight: chipText.implicitHeight + 3
    radius: 6
    color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.12)

    AppText {
        id: chipText

        anchors.centerIn: parent
        text: root.label
        size: 10.5
        weight: 600
        color: root.tint
    }
}
