import QtQuick
import Tovira

// One line of the page's facts: icon, label and a right-aligned value.
Item {
    id: row

    property string icon
    property string label
    property string value

    implicitHeight: Math.max(labelText.implicitHeight, 15) + 10
    height: implicitHeight

    IconView {
        id: iconView

        anchors.verticalCenter: parent.verticalCenter
        name: row.icon
        size: 15
        color: "#94A0BD"
    }

    AppText {
        id: labelText

        anchors.left: iconView.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        size: 13
        color: "#94A0BD"
    }

    AppText {
        objectName: row.objectName + "Value"
        anchors.left: labelText.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        text: row.value
        size: 13
        weight: 500
        color: "#C9D2E8"
    }
}
