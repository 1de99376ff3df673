import QtQuick
import QtQuick.Controls
import Tovira

// The header's support tile.
Rectangle {
    id: button

    objectName: "supportButton"
    width: 44
    height: 44
    radius: 14
    color: hover.hovered ? "#F2141B2E" : "#D9141B2E"
    border.width: 1
    border.color: "#12FFFFFF"

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("联系客服")
    ToolTip.visible: hover.hovered
    ToolTip.text: qsTr("联系客服")

    Behavior on color  {
        ColorAnimation {
            duration: 200
        }
    }

    IconView {
        anchors.centerIn: parent
        name: "headset"
        size: 20
        color: "#FFFFFF"
        strokeWidth: 1.8
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }

    KeyAction.onActivated: HomeHandlers.showSupportSheet()

    FocusRing {
        controlRadius: 14
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: HomeHandlers.showSupportSheet()
    }
}
