import QtQuick
import Tovira

// A dialog's text button; `filled` for the main action.
Item {
    id: button

    property string label
    property color color: "#94A0BD"
    property bool filled: false

    signal clicked

    implicitWidth: caption.implicitWidth + 32
    implicitHeight: 42
    KeyAction.onActivated: button.clicked()

    Accessible.role: Accessible.Button
    Accessible.name: label

    FocusRing {
        controlRadius: 12
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: button.filled ? "#3B82F6" : "transparent"
        border.width: button.filled ? 0 : 1
        border.color: "#1FFFFFFF"
    }

    KitRipple {
        anchors.fill: parent
        radius: 12
        pressed: tap.pressed
        pressPoint: tap.point.position
    }

    AppText {
        id: caption

        anchors.centerIn: parent
        text: button.label
        size: 15
        weight: 600
        color: button.filled ? "#FFFFFF" : button.color
    }

    TapHandler {
        id: tap

        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.clicked()
    }
}
