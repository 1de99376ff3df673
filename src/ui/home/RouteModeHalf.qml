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
            width: Math.min(Math.max(title.implicitWidth, noteLine.advanceWidth), half.width - 12 - 17 - 8)

            // The note's width on one line; the note itself wraps to the
            // column, so it cannot size the column.
            TextMetrics {
                id: noteLine

                font: note.font
                text: half.description
            }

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
                objectName: "routeModeNote"
                text: half.description
                size: 11
                weight: 500
                color: half.selected ? "#C9D2E8" : "#5A6785"
                // A longer translation takes a second line rather than
                // losing its end.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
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
