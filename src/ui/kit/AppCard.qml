import QtQuick
import Tovira

// A card: radius 20, the surface colour or a gradient (then no solid fill), a
// 1-pixel border, padding around its content. With `tappable` the whole card
// is one tap target with a press ripple; without it the card reacts to nothing.
Item {
    id: card

    default property alias content: holder.data
    property real padding: 0
    property real topPadding: padding
    property real bottomPadding: padding
    property real leftPadding: padding
    property real rightPadding: padding
    property Gradient gradient: null
    property real gradientAngle: 0
    property color borderColor: "#12FFFFFF"
    property bool tappable: false

    signal tapped

    implicitWidth: holder.childrenRect.width + leftPadding + rightPadding
    implicitHeight: holder.childrenRect.height + topPadding + bottomPadding

    RoundedBox {
        objectName: "cardBox"
        anchors.fill: parent
        radius: 20
        color: card.gradient ? "transparent" : "#141B2E"
        gradient: card.gradient
        gradientAngle: card.gradientAngle
        borderWidth: 1
        borderColor: card.borderColor
    }

    KitRipple {
        anchors.fill: parent
        radius: 20
        pressed: tap.pressed
        pressPoint: tap.point.position
    }

    Item {
        id: holder

        anchors.fill: parent
        anchors.topMargin: card.topPadding
        anchors.bottomMargin: card.bottomPadding
        anchors.leftMargin: card.leftPadding
        anchors.rightMargin: card.rightPadding
    }

    KeyAction.enabled: card.tappable
    KeyAction.onActivated: card.tapped()

    // Inside the card: cards fill the clipped columns they stand in.
    FocusRing {
        anchors.margins: 2
        controlRadius: 15
    }

    TapHandler {
        id: tap

        enabled: card.tappable
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: card.tapped()
    }
}
