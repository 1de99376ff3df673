import QtQuick
import Tovira

// A small text button of the rewards page, with an optional icon in front; at
// half strength when disabled.
Item {
    id: button

    property string text
    property string icon
    property color color: "#7FB0FF"
    property real size: 13

    signal clicked

    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(32, row.implicitHeight + 12)
    opacity: enabled ? 1 : 0.4
    KeyAction.onActivated: button.clicked()

    Accessible.role: Accessible.Button
    Accessible.name: text

    FocusRing {
        controlRadius: 8
    }

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 4

        IconView {
            visible: button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: button.size + 2
            color: button.color
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            size: button.size
            color: button.color
        }
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.clicked()
    }
}
