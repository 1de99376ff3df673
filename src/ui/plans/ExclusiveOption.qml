import QtQuick
import Tovira

// A choice on the exclusive-lines tab: green when chosen, dimmed and inert
// when not available.
PressScale {
    id: option

    default property alias body: holder.data
    property bool selected: false
    property real padding: 12

    signal tapped

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding
    pressedScale: enabled ? 0.97 : 1
    opacity: enabled ? 1 : 0.4

    Rectangle {
        width: option.width
        height: option.height
        radius: 14
        color: option.selected ? "#1F34E1C4" : "#141B2E"
        border.width: option.selected ? 1.5 : 1
        border.color: option.selected ? "#CC34E1C4" : "#12FFFFFF"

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

        Item {
            id: holder

            x: option.padding
            y: option.padding
            width: parent.width - 2 * option.padding
            height: parent.height - 2 * option.padding
        }

        KeyAction.enabled: option.enabled
        KeyAction.onActivated: option.tapped()

        FocusRing {
            controlRadius: 14
        }

        TapHandler {
            enabled: option.enabled
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: option.tapped()
        }
    }
}
