import QtQuick
import Tovira

// A text button with an optional icon before its label.
Item {
    id: action

    property string label
    property string icon
    property color color: "#7FB0FF"
    property real size: 14

    signal clicked

    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(36, row.implicitHeight + 12)
    opacity: !enabled ? 0.4 : (tap.pressed ? 0.6 : 1)

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 6

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            visible: action.icon.length > 0
            name: action.icon
            size: action.size + 2
            color: action.color
            strokeWidth: 1.8
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: action.label
            size: action.size
            color: action.color
        }
    }

    KeyAction.onActivated: action.clicked()

    FocusRing {
        controlRadius: 8
    }

    TapHandler {
        id: tap

        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: action.clicked()
    }
}
