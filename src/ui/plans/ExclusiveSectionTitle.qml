import QtQuick
import Tovira

// A section title of the exclusive-lines tab, with an optional view at its end.
Item {
    id: title

    property string text
    default property alias end: endHolder.data

    implicitWidth: 320
    implicitHeight: label.implicitHeight + 28

    AppText {
        id: label

        y: 18
        text: title.text
        size: 13.5
        color: "#94A0BD"
    }

    Item {
        id: endHolder

        anchors.right: parent.right
        anchors.verticalCenter: label.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
