import QtQuick
import Tovira

// One line of a result sheet's details card: the label left, the value right,
// a faint line below unless it is the last.
Item {
    id: line

    property string label
    property string value
    property bool last: false
    default property alias valueItem: slot.data

    implicitHeight: 42

    AppText {
        id: caption

        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, line.width * 0.45)
        text: line.label
        size: 13.5
        weight: 500
        color: "#94A0BD"
        elide: Text.ElideRight
    }

    AppText {
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        visible: line.value.length > 0
        width: Math.min(implicitWidth, line.width - caption.width - 40)
        horizontalAlignment: Text.AlignRight
        text: line.value
        size: 14
        elide: Text.ElideRight
    }

    Item {
        id: slot

        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#12FFFFFF"
        visible: !line.last
    }
}
