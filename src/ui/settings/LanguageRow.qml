import QtQuick
import Tovira

// One language of the language sheet, with a green check when current.
Item {
    id: row

    property string name
    property bool current: false

    signal tapped

    implicitHeight: 52

    KitRipple {
        anchors.fill: parent
        radius: 12
        pressed: tap.pressed
        pressPoint: tap.point.position
    }

    AppText {
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: row.name
        size: 16
    }

    IconView {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: row.current
        name: "check"
        size: 20
        color: "#34E1C4"
        strokeWidth: 2.4
    }

    KeyAction.onActivated: row.tapped()

    FocusRing {
        controlRadius: 12
    }

    TapHandler {
        id: tap

        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: row.tapped()
    }
}
