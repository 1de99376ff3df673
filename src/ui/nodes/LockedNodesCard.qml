import QtQuick
import Tovira

// The card of locked nodes, in a warm gold wash.
RoundedBox {
    id: card

    property alias model: rows.model

    implicitHeight: column.implicitHeight
    radius: 20
    borderWidth: 1
    borderColor: "#38FFC857"
    // From the top left to a point right of the centre and well below it.
    gradientAngle: 53

    gradient: Gradient {
        GradientStop {
            position: 0
            color: "#14FFC857"
        }
        GradientStop {
            position: 0.8
            color: "#141B2E"
        }
    }

    Column {
        id: column

        width: card.width

        Repeater {
            id: rows

            LockedNodeRow {
                width: column.width
            }
        }
    }
}
