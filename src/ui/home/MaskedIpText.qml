import QtQuick
import Tovira

// An address whose digits stay hidden until tapped; a second tap hides them.
Item {
    id: view

    property string text
    property real size: 14
    property bool revealed: false

    objectName: "maskedIp"
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row

        spacing: 6

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: view.revealed ? view.text : HomeHandlers.maskAddress(view.text)
            size: view.size
        }

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: view.revealed ? "lockOpen" : "lock"
            size: 12
            strokeWidth: 2
            color: "#94A0BD"
        }
    }

    KeyAction.onActivated: view.revealed = !view.revealed

    FocusRing {
        controlRadius: 6
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: view.revealed = !view.revealed
    }
}
