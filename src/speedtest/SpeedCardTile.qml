import QtQuick
import Tovira

// One result line of the card: icon, label, value and unit.
Item {
    id: tile

    property speedTileView view
    property bool last: false

    height: 20 + (last ? 0 : 6)

    Row {
        anchors.left: parent.left
        height: 20
        spacing: 5

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: tile.view.icon
            size: 12
            color: "#94A0BD"
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: tile.view.label
            size: 12
            color: "#94A0BD"
        }
    }

    AppText {
        objectName: tile.objectName + "Value"
        anchors.right: unitBox.left
        height: 20
        verticalAlignment: Text.AlignVCenter
        text: tile.view.text
        size: tile.view.hasValue ? 15 : 13
        weight: 600
        color: tile.view.hasValue ? tile.view.color : "#5A6785"
    }

    AppText {
        id: unitBox

        anchors.right: parent.right
        width: 34
        height: 20
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        text: tile.view.unit
        size: 10.5
        color: "#5A6785"
    }
}
