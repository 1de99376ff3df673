import QtQuick
import Tovira

// A region picker's content: the title over rows that scroll once they no
// longer fit the sheet.
Item {
    id: frame

    property string title
    default property alias content: column.data

    signal closeRequested

    function close() {
        closeRequested();
    }

    implicitHeight: 14 + heading.implicitHeight + 10 + column.implicitHeight + 12

    AppText {
        id: heading

        x: 16
        y: 14
        width: frame.width - 32
        text: frame.title
        size: 16
        weight: 700
        elide: Text.ElideRight
    }

    Flickable {
        id: list

        // Room inside the clip for the focus ring that stands round a row.
        readonly property real ringRoom: 4

        objectName: "pickerList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: heading.bottom
        anchors.topMargin: 10 - list.ringRoom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12 - list.ringRoom
        anchors.leftMargin: 16 - list.ringRoom
        anchors.rightMargin: 16 - list.ringRoom
        topMargin: list.ringRoom
        bottomMargin: list.ringRoom
        leftMargin: list.ringRoom
        rightMargin: list.ringRoom
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            width: list.width - 2 * list.ringRoom
        }
    }
}
