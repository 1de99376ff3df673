import QtQuick
import Tovira

// The outlined sign-out button in the warning colour.
Item {
    id: button

    property bool busy: false

    signal clicked

    objectName: "signOutButton"
    implicitHeight: 50

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "transparent"
        border.width: 1
        border.color: "#66FF8A65"
    }

    KitRipple {
        anchors.fill: parent
        radius: 16
        pressed: tap.pressed
        pressPoint: tap.point.position
    }

    AppText {
        anchors.centerIn: parent
        visible: !button.busy
        text: qsTr("退出登录")
        size: 16
        color: "#FF8A65"
    }

    Spinner {
        anchors.centerIn: parent
        visible: button.busy
        running: visible
        color: "#FF8A65"
    }

    KeyAction.enabled: !button.busy
    KeyAction.onActivated: button.clicked()

    FocusRing {
        controlRadius: 16
    }

    TapHandler {
        id: tap

        enabled: !button.busy
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.clicked()
    }
}
