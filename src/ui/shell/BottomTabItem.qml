import QtQuick
import Tovira

// One tab of the bottom bar: the icon in a pill over the label.
Item {
    id: item

    property string label
    property string icon
    property bool selected: false

    signal tapped

    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.checked: selected

    Column {
        anchors.centerIn: parent
        spacing: 3

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 28
            radius: 14
            color: item.selected ? "#264C8DFF" : "transparent"

            Behavior on color  {
                ColorAnimation {
                    duration: 220
                    easing.type: Easing.OutCubic
                }
            }

            IconView {
                anchors.centerIn: parent
                name: item.icon
                size: 22
                color: item.selected ? "#7FB0FF" : "#94A0BD"
                strokeWidth: item.selected ? 2.0 : 1.8
            }
        }

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, item.width - 4)
            horizontalAlignment: Text.AlignHCenter
            text: item.label
            size: 11
            color: item.selected ? "#7FB0FF" : "#94A0BD"
            weight: item.selected ? 600 : 400
            elide: Text.ElideRight
        }
    }

    KeyAction.onActivated: item.tapped()

    // Inside the item, which reaches the window's bottom edge.
    FocusRing {
        anchors.margins: 2
        controlRadius: 9
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: item.tapped()
    }
}
