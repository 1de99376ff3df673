import QtQuick
import Tovira

// One tab of the side bar.
Rectangle {
    id: item

    property string label
    property string icon
    property bool selected: false

    signal tapped

    height: 44
    radius: 12
    color: selected ? "#1F4C8DFF" : "transparent"
    border.width: 1
    border.color: selected ? "#474C8DFF" : "transparent"

    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.checked: selected

    Behavior on color  {
        ColorAnimation {
            duration: 200
        }
    }

    Behavior on border.color  {
        ColorAnimation {
            duration: 200
        }
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        IconView {
            anchors.verticalCenter: parent.verticalCenter
            name: item.icon
            size: 19
            color: item.selected ? "#7FB0FF" : "#94A0BD"
            strokeWidth: item.selected ? 2.1 : 1.8
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: item.width - 14 - 19 - 12 - 8
            text: item.label
            size: 14.5
            color: item.selected ? "#FFFFFF" : "#94A0BD"
            weight: item.selected ? 600 : 400
            elide: Text.ElideRight
        }
    }

    KeyAction.onActivated: item.tapped()

    FocusRing {
        controlRadius: 12
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: item.tapped()
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
