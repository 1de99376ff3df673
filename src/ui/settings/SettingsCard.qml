import QtQuick
import Tovira

// The rows of one settings group in a rounded card.
AppCard {
    default property alias rows: column.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: parent.width
    }
}
