import QtQuick

// The buttons at the foot of a dialog, at its right end.
Item {
    default property alias buttons: row.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row

        anchors.right: parent.right
        spacing: 10
    }
}
