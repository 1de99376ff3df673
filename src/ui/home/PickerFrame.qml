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
        objectName: "pickerList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: heading.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            width: parent.width
        }
    }
}
