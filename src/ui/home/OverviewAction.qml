import QtQuick
import Tovira

// A pill-shaped action of the overview header.
Rectangle {
    id: root

    property string icon
    property string label

    signal tapped

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 18
    radius: height / 2
    color: tap.pressed ? "#FF1B2440" : "#FF141B2E"
    border.color: "#12FFFFFF"

    Row {
        id: row

        anchors.centerIn: parent
        spacing: 6

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 16
            strokeWidth: 2
            color: "#FFC9D2E8"
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            size: 13
            color: "#FFC9D2E8"
        }
    }

    KeyAction.onActivated: root.tapped()

    FocusRing {
        controlRadius: height / 2
    }

    TapHandler {
        id: tap

        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.tapped()
    }
}
