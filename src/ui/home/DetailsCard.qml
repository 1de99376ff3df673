import QtQuick

// The details card of the result sheets.
Rectangle {
    default property alias lines: column.data

    implicitHeight: column.implicitHeight
    radius: 14
    color: "#0B1020"
    border.width: 1
    border.color: "#12FFFFFF"

    Column {
        id: column

        width: parent.width
    }
}
