import QtQuick

// This row's part of the card around all region groups: rounded and bordered
// on the card's outer edges only, so the rows together draw one card.
Item {
    id: slice

    property bool cardTop: false
    property bool cardBottom: false

    clip: true

    Rectangle {
        readonly property real overhang: 24

        x: 0
        y: slice.cardTop ? 0 : -overhang
        width: slice.width
        height: slice.height + (slice.cardTop ? 0 : overhang) + (slice.cardBottom ? 0 : overhang)
        radius: 20
        color: "#C7141B2E"
        border.width: 1
        border.color: "#1AFFFFFF"
    }
}
