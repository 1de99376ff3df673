import QtQuick
import Tovira

// One half of the route-mode switch.
Item {
    id: half

    property string icon
    property string label
    property string description
    property bool selected: false

    signal tapped

    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checked: selected

    Row {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, half.width - 12)
        spacing: 8

        IconView {
            id: glyph

            anchors.verticalCenter: parent.verticalCenter
            name: half.icon
            size: 17
            strokeWidth: 2
            color: half.selected ? "#6FF0D8" : "#94A0BD"
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(Math.max(title.implicitWidth, note.implicitWidth), half.width - 12 - 17 - 8)

            AppText {
                id: title

                width: parent.width
                text: half.label
                size: 14
                weight: half.selected ? 600 : 500
                color: half.selected ? "#FFFFFF" : "#94A0BD"
                elide: Text.ElideRight

                Behavior on color  {
                    ColorAnimation {
                        duration: 220
                    }
                }
            }

            AppText {
                id: note

                width: parent.width
                text: half.description
                size: 11
                weight: 500
                color: half.selected ? "#C9D2E8" : "#5A6785"
                elide: Text.ElideRight
            }
        }
    }

    KeyAction.onActivated: half.tapped()

    FocusRing {
        controlRadius: 12
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: half.tapped()
    }
}
