import QtQuick
import Tovira

// Menu rows in one rounded card.
AppCard {
    default property alias rows: column.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: parent.width
    }
}
